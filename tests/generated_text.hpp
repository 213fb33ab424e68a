// Reads a generated source file back into the strings its table leads to, independently of the
// tool's writer: the brace form and the literals by their own rules, a packed table through the C
// decoder. For the tests and the fuzzer; a malformed text throws TextError.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "strtab2c_unpack.h"

namespace testing_support {

struct TextError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline void require(bool ok, const char* what) {
  if (!ok) throw TextError(what);
}

inline bool skip(std::string_view* text, std::string_view prefix) {
  if (text->substr(0, prefix.size()) != prefix) return false;
  text->remove_prefix(prefix.size());
  return true;
}

inline unsigned hex_digit(char c) {
  require((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'), "lower-case hex digit");
  return static_cast<unsigned>(c <= '9' ? c - '0' : c - 'a' + 10);
}

// "0x41, 0x0, ..." up to the closing brace: one or two digits, no leading zero.
inline std::string parse_items(std::string_view* text) {
  std::string bytes;
  while (!text->empty() && text->front() != '}') {
    require(skip(text, "0x"), "item prefix");
    const std::size_t digits = std::min<std::size_t>(text->find_first_of(",}"), 3);
    require(digits == 1 || (digits == 2 && text->front() != '0'), "item digits");
    unsigned value = 0;
    for (std::size_t i = 0; i < digits; ++i) value = value * 16 + hex_digit((*text)[i]);
    text->remove_prefix(digits);
    bytes.push_back(static_cast<char>(value));
    if (!text->empty() && text->front() == ',') require(skip(text, ", "), "separator");
  }
  return bytes;
}

// A literal's pieces after its array's " =", through its closing "; \n\n": one piece on the
// array's line, or pieces of 64 bytes on lines of their own; printable ASCII as itself, escapes
// only for '"', '\\', '?' and the bytes that are not printable, those in three octal digits.
inline std::string parse_literal(std::string_view* text, std::size_t length) {
  require(skip(text, length > 64 ? " \n" : " "), "literal start");
  std::string bytes;
  for (;;) {
    require(skip(text, "\""), "piece open");
    const std::size_t start = bytes.size();
    while (!text->empty() && text->front() != '"') {
      const char c = text->front();
      text->remove_prefix(1);
      require(c >= 0x20 && c < 0x7f && c != '?', "printable source, '?' escaped");
      if (c != '\\') {
        bytes.push_back(c);
      } else if (!text->empty() &&
                 std::string_view("\"\\?").find(text->front()) != std::string_view::npos) {
        bytes.push_back(text->front());
        text->remove_prefix(1);
      } else {
        require(text->size() >= 3, "octal escape");
        unsigned value = 0;
        for (int i = 0; i < 3; ++i) {
          require((*text)[i] >= '0' && (*text)[i] <= '7', "three octal digits");
          value = value * 8 + static_cast<unsigned>((*text)[i] - '0');
        }
        require(value < 0x20 || value >= 0x7f, "escaped only where not printable");
        bytes.push_back(static_cast<char>(value));
        text->remove_prefix(3);
      }
    }
    require(skip(text, "\""), "piece close");
    if (skip(text, "; \n\n")) return bytes;
    require(bytes.size() - start == 64, "pieces of 64 bytes");
    require(skip(text, " \n"), "piece break");
  }
}

// The strings the pointer table leads to, in its order: each STR_<n> read in the brace form or
// as a literal, then the table's initializer.
inline std::vector<std::string> table_strings(std::string_view text) {
  std::map<std::string, std::string> arrays;
  for (std::size_t at = text.find("uint8_t STR_"); at != std::string_view::npos;
       at = text.find("uint8_t STR_", at + 1)) {
    std::string_view rest = text.substr(at + 8);
    const std::string name(rest.substr(0, rest.find('[')));
    rest.remove_prefix(name.size());
    if (skip(&rest, "[] = {")) {
      arrays[name] = parse_items(&rest);
    } else if (rest[0] == '[' && rest[1] != ']') {
      const std::size_t length = std::strtoul(std::string(rest.substr(1)).c_str(), nullptr, 10);
      rest.remove_prefix(rest.find(']') + 1);
      require(skip(&rest, " STRTAB2C_NONSTRING ="), "literal array");
      arrays[name] = parse_literal(&rest, length);
      require(arrays[name].size() == length, "literal length");
    }
  }
  const std::size_t table = text.find(" RES_STRING_");
  require(table != std::string_view::npos, "the table");
  std::string_view init = text.substr(text.find("= {", table) + 3);
  init = init.substr(0, init.find('}'));
  std::vector<std::string> strings;
  if (init == "0") return strings;  // one null pointer in place of none
  while (!init.empty()) {
    const std::string name(init.substr(0, init.find(',')));
    require(arrays.count(name) == 1, "the table names an array");
    strings.push_back(arrays[name]);
    init.remove_prefix(std::min(init.size(), name.size() + 2));
  }
  return strings;
}

// The numbers of array name's initializer (decimal or 0x hex).
template <typename Number>
std::vector<Number> numbers(std::string_view text, const std::string& name) {
  const std::size_t at = text.find(" " + name + "[");
  require(at != std::string_view::npos, "a packed array");
  std::string init(text.substr(text.find("= {", at) + 3));
  init.resize(init.find('}'));
  std::vector<Number> values;
  for (const char* p = init.c_str(); *p;) {
    char* end = nullptr;
    values.push_back(static_cast<Number>(std::strtoul(p, &end, 0)));
    require(end != p, "a number");
    p = *end ? end + 2 : end;
  }
  return values;
}

// The strings of a packed table, each read through the reader (and a copy of it taken after the
// first byte, read in turns with it), and strtab2c_unpack() checked against it: the same length,
// asked and written.
inline std::vector<std::string> packed_strings(std::string_view text) {
  const auto counts = numbers<std::uint16_t>(text, "PACKED_COUNTS");
  // Two counts per code length, 16 at most (decoders on small chips count in 16 bits), and a stop.
  require(counts.size() % 2 == 0 && counts.size() <= 2 * 16 + 2, "codes of 16 bits at most");
  const auto literals = numbers<std::uint8_t>(text, "PACKED_LITERALS");
  const auto pairs = numbers<std::uint8_t>(text, "PACKED_PAIRS");
  const auto blocks = numbers<std::uint32_t>(text, "PACKED_BLOCKS");
  const auto bits = numbers<std::uint8_t>(text, "PACKED_BITS");
  const std::size_t table = text.find(" RES_STRING_");
  require(table != std::string_view::npos, "the table");
  const auto count = static_cast<std::uint32_t>(
      std::strtoul(std::string(text.substr(text.find("= {", table) + 3)).c_str(), nullptr, 10));
  const strtab2c_packed packed = {count,        counts.data(), literals.data(),
                                  pairs.data(), blocks.data(), bits.data()};
  std::vector<std::string> strings;
  for (std::uint32_t i = 0; i <= count; ++i) {
    strtab2c_reader reader, copy;
    strtab2c_open(&reader, &packed, i);
    std::string s;
    const int first = strtab2c_next(&reader);
    if (first >= 0) s.push_back(static_cast<char>(first));
    std::memcpy(&copy, &reader, sizeof copy);  // plain state: the copy reads on from here
    std::string t = s;
    for (bool more = first >= 0; more;) {  // the two in turns
      const int x = strtab2c_next(&reader), y = strtab2c_next(&copy);
      if (x >= 0) s.push_back(static_cast<char>(x));
      if (y >= 0) t.push_back(static_cast<char>(y));
      more = x >= 0 || y >= 0;
    }
    require(t == s, "a reader copied in mid-string reads on from there, beside the first");
    require(strtab2c_next(&reader) == -1, "the end stays the end");
    std::string out(s.size() + 1, '\x55');
    require(strtab2c_unpack(&packed, i, nullptr, 0) == s.size() &&
                strtab2c_unpack(&packed, i, reinterpret_cast<std::uint8_t*>(&out[0]), s.size()) ==
                    s.size() &&
                out.compare(0, s.size(), s) == 0 && out.back() == '\x55',
            "strtab2c_unpack() agrees with the reader");
    if (i < count) strings.push_back(s);
    require(i < count || s.empty(), "past the count: empty");
  }
  return strings;
}

}  // namespace testing_support
