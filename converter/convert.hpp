// The conversion of one table, the one entry that the tool, the tests, the fuzzer and the
// benchmark share: strings 1..N of a checked file, read and rendered as the generated source, with
// the reader's findings and each string's text length told as they come.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "source_writer.hpp"
#include "text_output.hpp"

namespace strtab2c {

// What happens per string. The tool prints these; tests and the fuzzer record them.
class Diagnostics {
 public:
  virtual ~Diagnostics() = default;
  virtual void missing_entry(unsigned n) = 0;
  virtual void unfit_length(std::size_t got, unsigned length) = 0;
  virtual void text_len(std::size_t length) = 0;
};

// table: the whole string resource file, its header already checked (check_res_head);
// upper_stem: the stem already upper case; header_name: the file name of the table's header,
// with options.table_header. Writes the generated source to out, flushed; false at the first
// failed write, which ends the conversion, with *err saying why.
bool convert(std::string_view table, const std::string& upper_stem, const SourceOptions& options,
             TextOutput& out, Diagnostics& diag, std::string* err,
             const std::string& header_name = {});

}  // namespace strtab2c
