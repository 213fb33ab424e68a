// The conversion of one table, the one entry that the tool, the tests, the fuzzer and the
// benchmark share: the table read once, and from it every text a run writes (the generated
// source, the table's own header, the declarations), with the reader's findings and each
// string's text length told as they come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "options.hpp"
#include "res_file.hpp"
#include "text_output.hpp"

namespace strtab2c {

// What happens per string. The tool prints these; tests and the fuzzer record them.
class Diagnostics {
 public:
  virtual ~Diagnostics() = default;
  virtual void missing_entry(unsigned n) = 0;
  virtual void unfit_length(unsigned n, std::size_t got, unsigned length) = 0;
  virtual void text_len(std::size_t length) = 0;
  // With compress, when the packed table saves less than kPackPays bytes against the strings
  // unpacked: about what the decoder's code takes, so that packing may not pay.
  virtual void small_saving(std::size_t /*unpacked*/, std::size_t /*packed*/) {}
};

inline constexpr std::size_t kPackPays = 1024;

// The most string bytes --compress packs: the packed table is made in memory whole, and its code
// stays well within 32-bit bit positions.
inline constexpr std::uint64_t kPackMaxBytes = std::uint64_t{64} << 20;

class Conversion {
 public:
  enum class Status {
    kOk,
    kNotATable,  // the header fails the check
    kTooLarge,   // with compress: the strings claim more than kPackMaxBytes
  };

  // input: the whole string resource file, which must outlive this; upper_stem: the stem
  // already upper case; header_name: the file name of the table's own header, with
  // options.table_header. The options are taken with what they imply.
  Conversion(const InputBytes& input, const std::string& upper_stem, const SourceOptions& options,
             const std::string& header_name = {});

  // Whether a conversion with these options keeps strings for the whole run (to pack them, or
  // to store a const table's identical strings once): its input is then read whole.
  static bool keeps_strings(const SourceOptions& options) {
    const SourceOptions o = resolved(options);
    return o.compress || o.const_table;
  }

  Status status() const { return status_; }
  const ResTable& table() const { return table_; }
  // With options.table_header, the text of the table's own header; else empty.
  const std::string& table_header() const { return table_header_; }
  // The lines appended to the include file.
  const std::string& declarations() const { return declarations_; }
  // The generated source, written to out and flushed; per string its finding and text length
  // to diag. False at the first failed write, which ends it, with *err saying why. Only with
  // status() kOk.
  bool write_source(TextOutput& out, Diagnostics& diag, std::string* err) const;

 private:
  const InputBytes& input_;
  const SourceOptions options_;
  const std::string upper_stem_;
  const std::string header_name_;
  ResTable table_;
  Status status_ = Status::kOk;
  std::string table_header_;
  std::string declarations_;
};

}  // namespace strtab2c
