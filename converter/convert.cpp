#include "convert.hpp"

#include "res_file.hpp"

namespace strtab2c {

bool convert(std::string_view table, const std::string& upper_stem, const SourceOptions& options,
             TextOutput& out, Diagnostics& diag, std::string* err, const std::string& header_name) {
  res_head head;
  check_res_head(table, &head);
  ResReader reader(table);
  SourceWriter writer(out, upper_stem, options, header_name);
  writer.preamble();
  for (unsigned n = 1; n <= head.count() && out.ok(); ++n) {
    const StringRead s = reader.read(n);
    if (s.status == StringRead::Status::kMissingEntry) diag.missing_entry(n);
    if (s.status == StringRead::Status::kShortString) {
      diag.unfit_length(s.got, static_cast<unsigned>(s.bytes.size()));
    }
    diag.text_len(writer.array(n, s.bytes, s.status == StringRead::Status::kOk));
  }
  writer.tables(head.count());
  return out.flush(err);
}

}  // namespace strtab2c
