#include "source_writer.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace strtab2c {

namespace {

constexpr char kInclude[] = "#include <res_manager_api.h> \n";  // then an empty line
constexpr char kStringAttribute[] = "STRTAB2C_STRING_ATTRIBUTE";
constexpr char kTableAttribute[] = "STRTAB2C_TABLE_ATTRIBUTE";
constexpr char kCountAttribute[] = "STRTAB2C_COUNT_ATTRIBUTE";
constexpr char kLengthsAttribute[] = "STRTAB2C_LENGTHS_ATTRIBUTE";
// A literal fills its array exactly: GCC 15 and the newest Clang warn of it under -Wextra unless
// the array is marked nonstring; sdcc warns "excess elements" (147) and MSVC of no room for the
// terminator (C4295). Each is told, guarded for the compilers that know nothing of it.
constexpr char kLiteralGuards[] =
    "#if defined(__has_attribute)\n"
    "#if __has_attribute(__nonstring__)\n"
    "#define STRTAB2C_NONSTRING __attribute__((__nonstring__))\n"
    "#endif\n"
    "#endif\n"
    "#ifndef STRTAB2C_NONSTRING\n"
    "#define STRTAB2C_NONSTRING\n"
    "#endif\n"
    "#ifdef __SDCC\n"
    "#pragma disable_warning 147\n"
    "#endif\n"
    "#if defined(_MSC_VER) && !defined(__clang__)\n"
    "#pragma warning(disable : 4295)\n"
    "#endif\n";
constexpr char kLiteralMiddle[] = "] STRTAB2C_NONSTRING =";
constexpr char kLiteralClose[] = "; \n\n";
constexpr std::size_t kPieceBytes = 64;  // string bytes per piece of a long literal
constexpr char kArrayMiddle[] = "[] = {";
constexpr char kArrayClose[] = "}; \n\n";
constexpr char kExtern[] = "extern ";
constexpr char kAddressSpace[] = "STRTAB2C_ADDRESS_SPACE";
constexpr char kUnpackInclude[] = "#include <strtab2c_unpack.h>\n";
// The packed format changes with the decoder: a table read by another version's decoder would
// read wrong, so it does not compile beside one.
constexpr char kFormatCheck[] =
    "#if STRTAB2C_PACKED_FORMAT != 2\n"
    "#error \"strtab2c: this packed table needs the decoder (strtab2c_unpack.h and .c) of the "
    "strtab2c that made it\"\n"
    "#endif\n";
static_assert(STRTAB2C_PACKED_FORMAT == 2, "kFormatCheck names the decoder's format");
// Placed in flash by the attribute macros (PROGMEM), a packed table would be read as RAM.
constexpr char kFlashCheck[] =
    "#if defined(__AVR__) && STRTAB2C_NO_ADDRESS_SPACE && \\\n"
    "    (defined(STRTAB2C_STRING_ATTRIBUTE) || defined(STRTAB2C_TABLE_ATTRIBUTE))\n"
    "#error \"strtab2c: the decoder would read this packed table as RAM: on AVR place it in flash "
    "with --address-space and STRTAB2C_ADDRESS_SPACE defined as __flash (in C), not with the "
    "attribute macros (PROGMEM)\"\n"
    "#endif\n";
// C linkage for C++, around declarations and definitions alike.
constexpr char kLinkageOpen[] = "#ifdef __cplusplus\nextern \"C\" {\n#endif\n";
constexpr char kLinkageClose[] = "#ifdef __cplusplus\n}\n#endif\n";

// A macro the project may define first, defined empty otherwise.
std::string empty_unless_defined(const char* macro) {
  return std::string("#ifndef ") + macro + "\n#define " + macro + "\n#endif\n";
}

// The types of the table's data, each followed by a blank: "const uint8_t" for the strings'
// bytes, "const uint8_t* " [const] for the table, "const uint32_t " and "const uint16_t " for
// the count and the lengths; with address_space each qualified where a named address space
// goes.
struct Types {
  std::string space, bytes, table, count, lengths;
};
Types types(const SourceOptions& options) {
  Types t;
  t.space = options.address_space ? std::string(kAddressSpace) + " " : "";
  const std::string& space = t.space;
  t.bytes = "const " + space + "uint8_t";
  t.table = t.bytes + "* ";
  if (options.const_table) t.table += "const " + space;
  if (options.compress) t.table = "const " + space + "strtab2c_packed ";
  t.count = "const " + space + "uint32_t ";
  t.lengths = "const " + space + "uint16_t ";
  return t;
}

// The declarations, without the line feed that comes before them in the include file; the
// arrays sized with size, or unsized when it is empty.
std::string declaration_lines(const Identifiers& ids, const SourceOptions& options, bool linkage,
                              const std::string& size = {}) {
  const Types t = types(options);
  std::string text;
  if (options.compress) text += kUnpackInclude;
  if (options.address_space) text += empty_unless_defined(kAddressSpace);
  if (linkage) text += kLinkageOpen;
  text.append(kExtern).append(t.table).append(ids.table);
  text.append(options.compress ? ";\n" : "[" + size + "];\n");
  text.append(kExtern).append(t.count).append(ids.count).append(";\n");
  if (options.lengths) {
    text.append(kExtern).append(t.lengths).append(ids.lengths).append("[" + size + "];\n");
  }
  if (linkage) text += kLinkageClose;
  return text;
}

// How each byte value stands in the text, for the brace form and for the literals: its
// characters, padded so that the loop copies a fixed width, and in the last byte how many there
// are.
constexpr std::size_t kTextWidth = 8;
constexpr std::size_t kSizeAt = kTextWidth - 1;
using ByteTexts = std::array<std::array<char, kTextWidth>, 256>;

template <typename Form>
ByteTexts byte_texts(Form form) {
  ByteTexts texts{};
  for (unsigned b = 0; b < 256; ++b) {
    const int size = form(b, texts[b].data());
    texts[b][kSizeAt] = static_cast<char>(size);
  }
  return texts;
}

// "0x%x, ": the last item's separator is cut.
constexpr std::size_t kItemMax = 6;  // "0xff, "
constexpr std::size_t kSeparator = 2;
const ByteTexts& hex_texts() {
  static const ByteTexts texts = byte_texts([](unsigned b, char* out) {
    constexpr char kDigits[] = "0123456789abcdef";
    char* at = out;
    *at++ = '0';
    *at++ = 'x';
    if (b >= 16) *at++ = kDigits[b >> 4];
    *at++ = kDigits[b & 15];
    *at++ = ',';
    *at++ = ' ';
    return static_cast<int>(at - out);
  });
  return texts;
}

// Printable ASCII as itself, but '"', '\\' and '?' (gcc -std=c99 reads trigraphs) escaped; every
// other byte as three octal digits, which no following character can join.
const ByteTexts& literal_texts() {
  static const ByteTexts texts = byte_texts([](unsigned b, char* out) {
    const char c = static_cast<char>(b);
    const bool escaped = c == '"' || c == '\\' || c == '?';
    if (!escaped && printable_ascii(static_cast<unsigned char>(b))) {
      out[0] = c;
      return 1;
    }
    out[0] = '\\';
    if (escaped) {
      out[1] = c;
      return 2;
    }
    out[1] = static_cast<char>('0' + (b >> 6));
    out[2] = static_cast<char>('0' + ((b >> 3) & 7));
    out[3] = static_cast<char>('0' + (b & 7));
    return 4;
  });
  return texts;
}

// Copies the texts of bytes, each at its fixed width, advancing by its size; out has room for
// the last one's full width.
char* render(const ByteTexts& texts, const char* bytes, std::size_t size, char* out) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  constexpr unsigned kSizeShift = 0;
#else
  constexpr unsigned kSizeShift = 8 * kSizeAt;
#endif
  // Each text loaded once, as one number that holds both its characters and its size.
  const auto put = [&texts, &out](char c) {
    std::uint64_t text;
    std::memcpy(&text, texts[static_cast<unsigned char>(c)].data(), kTextWidth);
    std::memcpy(out, &text, kTextWidth);
    out += (text >> kSizeShift) & 0xff;
  };
  std::size_t i = 0;
  for (; i + 4 <= size; i += 4) {  // unrolled: the loads of four texts overlap
    put(bytes[i]);
    put(bytes[i + 1]);
    put(bytes[i + 2]);
    put(bytes[i + 3]);
  }
  for (; i < size; ++i) put(bytes[i]);
  return out;
}

}  // namespace

std::string declarations(const std::string& upper_stem, const SourceOptions& options) {
  return "\n" + declaration_lines(identifiers(upper_stem), options, options.portable_c);
}

std::string table_header(const std::string& upper_stem, unsigned count,
                         const SourceOptions& options, std::size_t longest) {
  const Identifiers ids = identifiers(upper_stem);
  const std::string guard = "STRTAB2C_" + upper_stem + "_H";
  std::string text = "/* Made by strtab2c; do not edit. */\n";
  text += "#ifndef " + guard + "\n#define " + guard + "\n";
  text += "#include <res_manager_api.h>\n";
  text += "#define " + ids.count_macro + " " + std::to_string(count) + "u\n";
  if (options.compress) {
    text += "#define " + ids.table + "_LONGEST " + std::to_string(longest) + "u\n";
  }
  text += declaration_lines(ids, options, true, count > 0 ? ids.count_macro : "");
  return text + "#endif\n";
}

SourceWriter::SourceWriter(TextOutput& out, const std::string& upper_stem,
                           const SourceOptions& options, const std::string& header_name)
    : out_(out),
      options_(options),
      ids_(identifiers(upper_stem)),
      header_name_(header_name),
      array_open_("static " + types(options).bytes + " STR_") {}

void SourceWriter::number(unsigned value) {
  char* at = out_.room(Decimal::kDigitsMax);
  out_.done(std::to_chars(at, at + Decimal::kDigitsMax, value).ptr);
}

void SourceWriter::preamble() {
  out_.append(kInclude);
  if (options_.compress) {
    out_.append(kUnpackInclude);
    out_.append(kFormatCheck);
  }
  if (options_.table_header) out_.append("#include \"" + header_name_ + "\"\n");
  if (options_.address_space) out_.append(empty_unless_defined(kAddressSpace));
  if (options_.attribute_macros && options_.compress) out_.append(kFlashCheck);
  if (options_.attribute_macros) {
    // Defined empty unless the project defined them (in res_manager_api.h or with -D).
    for (const char* macro : {kStringAttribute, kTableAttribute, kCountAttribute,
                              options_.lengths ? kLengthsAttribute : nullptr}) {
      if (macro) out_.append(empty_unless_defined(macro));
    }
  }
  if (options_.string_literals && !options_.compress) out_.append(kLiteralGuards);  // packed: none
  out_.append("\n");
}

void SourceWriter::attribute(std::string_view macro) {
  if (!options_.attribute_macros) return;
  out_.append(macro);
  out_.append(" ");
}

std::size_t SourceWriter::array(unsigned n, const StringRead& s) {
  std::string_view bytes = s.bytes;
  if (options_.lengths) lengths_.push_back(static_cast<std::uint16_t>(bytes.size()));
  // Identical strings once where the table is const: gcc's merging of identical constants takes
  // time quadratic in their number there.
  Array* same = nullptr;
  if (options_.const_table && s.status == StringRead::Status::kOk) {
    const auto found = first_.try_emplace(bytes, Array{n, 0});
    if (!found.second) {
      arrays_.push_back(found.first->second.n);
      return found.first->second.text;
    }
    same = &found.first->second;
  }
  if (options_.const_table) arrays_.push_back(n);
  attribute(kStringAttribute);
  out_.append(array_open_);
  if (n < name_.value) name_ = Decimal();
  while (name_.value < n) name_.next();
  char* at = out_.room(Decimal::kDigitsMax);
  std::memcpy(at, name_.digits, Decimal::kDigitsMax);
  out_.done(at + name_.size);
  std::size_t text = 0;
  // The empty string keeps its form (with portable_c one zero byte), as do the longest.
  if (options_.string_literals && !bytes.empty() && bytes.size() <= kLiteralMax) {
    text = literal(bytes);
  } else {
    if (options_.portable_c && bytes.empty()) bytes = std::string_view("", 1);
    out_.append(kArrayMiddle);
    text = items(bytes);
    out_.append(kArrayClose);
  }
  if (same) same->text = text;
  return text;
}

std::size_t SourceWriter::items(std::string_view bytes) {
  const ByteTexts& texts = hex_texts();
  std::size_t text = 0;
  while (!bytes.empty()) {
    // As many items as fit, each copied at its full width.
    char* const start = out_.room(kItemMax + kTextWidth);
    const std::size_t fit = std::min(bytes.size(), (out_.room_left() - kTextWidth) / kItemMax);
    char* end = render(texts, bytes.data(), fit, start);
    bytes.remove_prefix(fit);
    text += static_cast<std::size_t>(end - start);
    if (bytes.empty()) end -= kSeparator;
    out_.done(end);
  }
  return text >= kSeparator ? text - kSeparator : 0;
}

std::size_t SourceWriter::literal(std::string_view bytes) {
  out_.append("[");
  number(static_cast<unsigned>(bytes.size()));
  out_.append(kLiteralMiddle);
  // Short strings on the array's line; longer ones in pieces, each on a line of its own.
  const bool pieces = bytes.size() > kPieceBytes;
  out_.append(pieces ? " \n" : " ");
  std::size_t text = 0;
  char piece[kPieceBytes * 4 + kTextWidth];
  for (std::size_t at = 0; at < bytes.size(); at += kPieceBytes) {
    piece[0] = '"';
    const std::string_view part = bytes.substr(at, kPieceBytes);
    char* end = render(literal_texts(), part.data(), part.size(), piece + 1);
    text += static_cast<std::size_t>(end - piece - 1);
    *end++ = '"';
    out_.append(std::string_view(piece, static_cast<std::size_t>(end - piece)));
    if (pieces && at + kPieceBytes < bytes.size()) out_.append(" \n");
  }
  out_.append(kLiteralClose);
  return text;
}

void SourceWriter::array_size(unsigned count, bool one_null) {
  if (one_null) {
    out_.append("[1] = {0");
    return;
  }
  out_.append("[");
  number(count);
  out_.append("] = {");
}

void SourceWriter::table_name() {
  // Declared before defined: silent under -Wmissing-variable-declarations (MISRA C rule 8.4),
  // and in C++ the definitions take the declarations' external C linkage.
  if (options_.portable_c && !options_.table_header) {
    out_.append(declaration_lines(ids_, options_, true));
  }
  attribute(kTableAttribute);
  out_.append(types(options_).table);
  out_.append(ids_.table);
}

template <typename Number>
void SourceWriter::decimals(const std::vector<Number>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out_.append(", ");
    number(values[i]);
  }
}

void SourceWriter::tables(unsigned count) {
  table_name();
  // An empty table as one null pointer (or length): a zero-size array is no ISO C or C++.
  array_size(count, options_.portable_c && count == 0);
  if (arrays_.empty()) {
    entries(count);
  } else {
    for (unsigned n = 1; n <= count; ++n) {
      out_.append(std::string_view(", STR_").substr(n > 1 ? 0 : 2));
      number(arrays_[n - 1]);
    }
  }
  out_.append("}; \n");
  count_and_lengths(count);
}

void SourceWriter::entries(unsigned count) {
  // STR_1 to STR_<count>, each copied at its full width.
  constexpr char kEntry[8] = ", STR_";
  constexpr std::size_t kOpen = 6;
  Decimal name;
  for (name.next(); name.value <= count; name.next()) {
    const std::size_t skip = name.value > 1 ? 0 : 2;  // the first without its ", "
    char* at = out_.room(kOpen + Decimal::kDigitsMax);
    std::memcpy(at, kEntry + skip, kOpen);
    std::memcpy(at + kOpen - skip, name.digits, Decimal::kDigitsMax);
    out_.done(at + kOpen - skip + name.size);
  }
}

void SourceWriter::count_and_lengths(unsigned count) {
  const bool one_null = options_.portable_c && count == 0;
  attribute(kCountAttribute);
  out_.append(types(options_).count);
  out_.append(ids_.count);
  out_.append(" = ");
  number(count);
  out_.append("; \n");
  if (options_.lengths) {
    attribute(kLengthsAttribute);
    out_.append(types(options_).lengths);
    out_.append(ids_.lengths);
    array_size(count, one_null);
    decimals(lengths_);
    out_.append("}; \n");
  }
}

// A packed array, never empty (a zero-size array is no ISO C): bytes as the brace form's items,
// wider numbers in decimal.
template <typename Number>
void SourceWriter::numbers(const char* type, const char* name, const std::vector<Number>& values) {
  attribute(kStringAttribute);
  out_.append("static const ");
  out_.append(types(options_).space);
  out_.append(type);
  out_.append(name);
  out_.append("[");
  number(static_cast<unsigned>(std::max<std::size_t>(values.size(), 1)));
  out_.append("] = {");
  if constexpr (sizeof(Number) == 1) {
    items(values.empty()
              ? std::string_view("", 1)
              : std::string_view(reinterpret_cast<const char*>(values.data()), values.size()));
  } else {
    if (values.empty()) out_.append("0");
    decimals(values);
  }
  out_.append("}; \n");
}

void SourceWriter::packed(const PackedTable& p, const std::vector<std::string_view>& strings) {
  numbers("uint16_t ", "PACKED_COUNTS", p.counts);
  numbers("uint8_t ", "PACKED_LITERALS", p.literals);
  numbers("uint8_t ", "PACKED_PAIRS", p.pairs);
  numbers("uint32_t ", "PACKED_BLOCKS", p.blocks);
  numbers("uint8_t ", "PACKED_BITS", p.bits);
  out_.append("\n");
  table_name();
  out_.append(" = {");
  number(p.count);
  out_.append(", PACKED_COUNTS, PACKED_LITERALS, PACKED_PAIRS, PACKED_BLOCKS, PACKED_BITS}; \n");
  for (std::string_view s : strings) lengths_.push_back(static_cast<std::uint16_t>(s.size()));
  count_and_lengths(p.count);
}

}  // namespace strtab2c
