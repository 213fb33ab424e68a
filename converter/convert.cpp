#include "convert.hpp"

#include <deque>
#include <vector>

#include "packer.hpp"
#include "res_file.hpp"

namespace strtab2c {

namespace {

// All strings first (the code is made from all of them), then each one's lines in order: its
// finding, and its code's length in bits as its text len.
bool convert_packed(unsigned count, ResReader& reader, SourceWriter& writer, TextOutput& out,
                    Diagnostics& diag, std::string* err) {
  std::vector<StringRead> reads;
  std::deque<std::string> cut_short;  // their bytes, which the reader reuses
  std::vector<std::string_view> strings;
  for (unsigned n = 1; n <= count; ++n) {
    reads.push_back(reader.read(n));
    if (reads.back().status == StringRead::Status::kShortString) {
      cut_short.emplace_back(reads.back().bytes);
      reads.back().bytes = cut_short.back();
    }
    strings.push_back(reads.back().bytes);
  }
  const PackedTable packed = pack(strings);
  for (unsigned n = 1; n <= count; ++n) {
    const StringRead& s = reads[n - 1];
    if (s.status == StringRead::Status::kMissingEntry) diag.missing_entry(n);
    if (s.status == StringRead::Status::kShortString) {
      diag.unfit_length(s.got, static_cast<unsigned>(s.bytes.size()));
    }
    diag.text_len(packed.string_bits[n - 1]);
  }
  writer.packed(packed, strings);
  return out.flush(err);
}

}  // namespace

bool convert(std::string_view table, const std::string& upper_stem, const SourceOptions& options,
             TextOutput& out, Diagnostics& diag, std::string* err, const std::string& header_name) {
  res_head head;
  check_res_head(table, &head);
  ResReader reader(table);
  SourceWriter writer(out, upper_stem, options, header_name);
  writer.preamble();
  if (options.compress) return convert_packed(head.count(), reader, writer, out, diag, err);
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
