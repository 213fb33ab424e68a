/*
 * Builds every text a run writes from one table. The constructor reads the table once, applies the
 * compress size limit, and prepares the table header and declaration texts. write_source then
 * streams the generated source through a SourceWriter and reports each string's findings and text
 * length to the Diagnostics. With compress, all strings are packed first and emitted together
 * after the per-string pass; otherwise each array is written as its string is read, and the tables
 * follow.
 */
#include "convert.hpp"

#include <string_view>
#include <vector>

#include "packer.hpp"
#include "source_writer.hpp"

namespace strtab2c {

Conversion::Conversion(const InputBytes& input, const std::string& upper_stem,
                       const SourceOptions& options, const std::string& header_name)
    : input_(input),
      options_(resolved(options)),
      upper_stem_(upper_stem),
      header_name_(header_name) {
  // A failed check only sets status_ and leaves the texts empty; write_source is meant for kOk
  // only.
  if (!table_.read(input)) {
    status_ = Status::kNotATable;
    return;
  }
  if (options_.compress && table_.total() > kPackMaxBytes) {
    status_ = Status::kTooLarge;
    return;
  }
  if (options_.table_header) {
    // The longest string's length is passed only with compress, and 0 otherwise.
    table_header_ = strtab2c::table_header(upper_stem_, table_.head().count(), options_,
                                           options_.compress ? table_.longest() : 0);
  }
  declarations_ = strtab2c::declarations(upper_stem_, options_);
}

bool Conversion::write_source(TextOutput& out, Diagnostics& diag, std::string* err) const {
  SourceWriter writer(out, upper_stem_, options_, header_name_);
  writer.preamble();
  const unsigned count = table_.head().count();
  // A packed table is made from all strings at once; its text len is each string's code in bits.
  PackedTable packed;
  // These views point into the table's bytes, which is why such runs load the input whole.
  std::vector<std::string_view> strings;
  if (options_.compress) {
    for (unsigned n = 1; n <= count; ++n) strings.push_back(table_.string(n).bytes);
    packed = pack(strings);
  }
  // The loop stops once out reports a failure, so later strings get no findings.
  for (unsigned n = 1; n <= count && out.ok(); ++n) {
    const StringRead s = table_.string(n);
    if (input_.failed()) break;  // no finding: the run fails at intact(), committing nothing
    if (s.status == StringRead::Status::kMissingEntry) diag.missing_entry(n);
    if (s.status == StringRead::Status::kShortString) {
      diag.unfit_length(n, s.got, static_cast<unsigned>(s.bytes.size()));
    }
    // With compress, no array is written per string and the length is the string's packed size in
    // bits, indexed n - 1 because strings are numbered from 1. Otherwise writer.array writes the
    // string and returns its length.
    diag.text_len(options_.compress ? packed.string_bits[n - 1] : writer.array(n, s));
  }
  if (options_.compress) {
    // The packed size counts two bytes per count, four per block, and one per element of the other
    // parts. For example, with 100000 unpacked bytes and a size of 99500, 99500 + 1024 > 100000,
    // so small_saving is reported.
    const std::size_t size = packed.counts.size() * 2 + packed.literals.size() +
                             packed.pairs.size() + packed.blocks.size() * 4 + packed.bits.size();
    const std::uint64_t unpacked = table_.total();
    if (size + kPackPays > unpacked) diag.small_saving(static_cast<std::size_t>(unpacked), size);
    writer.packed(packed, strings);
  } else {
    writer.tables(count);
  }
  return out.flush(err);
}

}  // namespace strtab2c
