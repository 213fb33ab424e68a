// The texts of the generated source file and of the declarations appended to the include file.
//
// Generated file, front to back:
//   #include <res_manager_api.h> \n\n
//   static const uint8_t STR_<n>[] = {<bytes>}; \n\n          once per string, n = 1 .. N
//   const uint8_t* RES_STRING_<STEM>[<N>] = {STR_1, ...}; \n
//   const uint32_t RES_STRING_<STEM>_CNT = <N>; \n
// Options (options.hpp) add to that; the plain form is the default.
// Every line ends in a blank before its line feed; callers' build scripts may diff against it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "naming.hpp"
#include "options.hpp"
#include "packer.hpp"
#include "res_file.hpp"
#include "text_output.hpp"

namespace strtab2c {

// The longest literal every target compiler takes: the least ISO C promises. Longer strings keep
// the brace form.
inline constexpr std::size_t kLiteralMax = 4095;

// The lines appended to the include file: a line feed, then the declarations (of the table and
// the count, and of the lengths with options.lengths; with options.portable_c inside
// #ifdef __cplusplus guards that give them C linkage).
std::string declarations(const std::string& upper_stem, const SourceOptions& options = {});

// The text of the table's own header (with options.table_header): an include guard, the count
// as RES_STRING_<STEM>_COUNT, the declarations with C linkage for C++, the arrays sized with the
// count (unsized for an empty table: a zero-size array is no ISO C); with options.compress also
// RES_STRING_<STEM>_LONGEST, the longest string's bytes.
std::string table_header(const std::string& upper_stem, unsigned count,
                         const SourceOptions& options, std::size_t longest = 0);

// A string's number, counted up in place as the table's entries and the arrays' names need it:
// formatting each anew was a quarter of the work on tables of short strings.
struct Decimal {
  static constexpr std::size_t kDigitsMax = 10;  // 4294967295
  char digits[kDigitsMax + 1] = "0";
  std::size_t size = 1;
  unsigned value = 0;
  void next() {
    std::size_t last = size;
    while (last > 0 && digits[last - 1] == '9') digits[--last] = '0';
    if (last > 0) {
      ++digits[last - 1];
    } else {  // 9..9 + 1: a digit more
      digits[0] = '1';
      digits[size++] = '0';
    }
    ++value;
  }
};

// Renders the generated source of one table into a TextOutput, front to back.
class SourceWriter {
 public:
  // upper_stem: the stem already upper case; header_name: the file name of the table's header;
  // options resolved (resolved()).
  SourceWriter(TextOutput& out, const std::string& upper_stem, const SourceOptions& options = {},
               const std::string& header_name = {});

  void preamble();
  // The array of string n; returns the length of its initializer text ("0x%x" items joined by
  // ", ", or a literal's characters between its quotes, pieces joined). With portable_c an
  // empty string is one zero byte, so that code reading the strings as zero-terminated still
  // sees "". With a const table, a string equal to an earlier one is not written again: its
  // entry points at that one's array; a string with a finding keeps an array of its own.
  // bytes stay valid until tables().
  std::size_t array(unsigned n, const StringRead& s);
  // The pointer table, the count, and what the options add (see SourceOptions), for strings
  // 1..count. With portable_c an empty table is one null pointer (the count stays 0): a
  // zero-size array is no ISO C or C++.
  void tables(unsigned count);
  // With options.compress, in place of the arrays and tables: the packed table, the count and
  // the lengths of strings.
  void packed(const PackedTable& table, const std::vector<std::string_view>& strings);

 private:
  template <typename Number>
  void numbers(const char* type, const char* name, const std::vector<Number>& values);
  void number(unsigned value);
  // Values in decimal, joined by ", ".
  template <typename Number>
  void decimals(const std::vector<Number>& values);
  // The table's definition up to its name, after its declarations where they come first.
  void table_name();
  void entries(unsigned count);
  void count_and_lengths(unsigned count);
  // "[N] = {" of a table of count items, or "[1] = {0" for one null item in place of none.
  void array_size(unsigned count, bool one_null);
  // The attribute macro a definition begins with, and its blank (nothing without the option).
  void attribute(std::string_view macro);
  std::size_t items(std::string_view bytes);
  std::size_t literal(std::string_view bytes);

  TextOutput& out_;
  const SourceOptions options_;
  const Identifiers ids_;
  const std::string header_name_;
  const std::string array_open_;        // "static const uint8_t STR_", as the options qualify it
  std::vector<std::uint16_t> lengths_;  // of each array so far, with options_.lengths
  Decimal name_;                        // the number of the last array
  // With a const table: each text's first string and its text length, and the array each
  // entry uses.
  struct Array {
    unsigned n;
    std::size_t text;
  };
  std::unordered_map<std::string_view, Array> first_;
  std::vector<unsigned> arrays_;
};

}  // namespace strtab2c
