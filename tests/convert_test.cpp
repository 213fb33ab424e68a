#include "convert.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <regex>

#include "generated_text.hpp"
#include "sinks.hpp"
#include "table_builder.hpp"

using namespace strtab2c;
using namespace testing_support;

namespace {

bool generate(const std::string& file, const std::string& upper_stem, TextOutput& out,
              Diagnostics& diag, const SourceOptions& options = {}, std::string* err = nullptr,
              const std::string& header_name = {}) {
  std::string ignored;
  const InputBytes input(file);
  const Conversion conversion(input, upper_stem, options, header_name);
  return conversion.status() == Conversion::Status::kOk &&
         conversion.write_source(out, diag, err ? err : &ignored);
}

// Every option; --compress last, as the mixes that leave it out take the first seven.
bool SourceOptions::*const kAllOptions[] = {
    &SourceOptions::portable_c,       &SourceOptions::const_table,     &SourceOptions::lengths,
    &SourceOptions::attribute_macros, &SourceOptions::string_literals, &SourceOptions::table_header,
    &SourceOptions::address_space,    &SourceOptions::compress};

// The options named, each on.
SourceOptions with(std::initializer_list<bool SourceOptions::*> options) {
  SourceOptions o;
  for (bool SourceOptions::*option : options) o.*option = true;
  return o;
}

// The texts besides the generated source that one conversion of file gives.
struct Texts {
  std::string header, declarations;
};
Texts texts(const std::string& file, SourceOptions options) {
  options.table_header = true;  // which changes nothing of the declarations
  const InputBytes input(file);
  const Conversion conversion(input, "P", options, "p_bin.h");
  return {conversion.table_header(), conversion.declarations()};
}

// The whole text for each mix of options, of two strings ("Hi" and an empty one) and of none.
TEST(Convert, EachOptionAddsItsLinesAndChangesNoOther) {
  const struct {
    SourceOptions options;
    const char* two;
    const char* none;
    const char* declarations;
  } cases[] = {
      {{},
       "#include <res_manager_api.h> \n\n"
       "static const uint8_t STR_1[] = {0x48, 0x69}; \n\n"
       "static const uint8_t STR_2[] = {}; \n\n"
       "const uint8_t* RES_STRING_P[2] = {STR_1, STR_2}; \n"
       "const uint32_t RES_STRING_P_CNT = 2; \n",
       "#include <res_manager_api.h> \n\n"
       "const uint8_t* RES_STRING_P[0] = {}; \n"
       "const uint32_t RES_STRING_P_CNT = 0; \n",
       "\nextern const uint8_t* RES_STRING_P[];\n"
       "extern const uint32_t RES_STRING_P_CNT;\n"},
      {with({&SourceOptions::portable_c}),
       "#include <res_manager_api.h> \n\n"
       "static const uint8_t STR_1[] = {0x48, 0x69}; \n\n"
       "static const uint8_t STR_2[] = {0x0}; \n\n"
       "#ifdef __cplusplus\nextern \"C\" {\n#endif\n"
       "extern const uint8_t* RES_STRING_P[];\n"
       "extern const uint32_t RES_STRING_P_CNT;\n"
       "#ifdef __cplusplus\n}\n#endif\n"
       "const uint8_t* RES_STRING_P[2] = {STR_1, STR_2}; \n"
       "const uint32_t RES_STRING_P_CNT = 2; \n",
       "#include <res_manager_api.h> \n\n"
       "#ifdef __cplusplus\nextern \"C\" {\n#endif\n"
       "extern const uint8_t* RES_STRING_P[];\n"
       "extern const uint32_t RES_STRING_P_CNT;\n"
       "#ifdef __cplusplus\n}\n#endif\n"
       "const uint8_t* RES_STRING_P[1] = {0}; \n"
       "const uint32_t RES_STRING_P_CNT = 0; \n",
       "\n#ifdef __cplusplus\nextern \"C\" {\n#endif\n"
       "extern const uint8_t* RES_STRING_P[];\n"
       "extern const uint32_t RES_STRING_P_CNT;\n"
       "#ifdef __cplusplus\n}\n#endif\n"},
      {with({&SourceOptions::const_table}),
       "#include <res_manager_api.h> \n\n"
       "static const uint8_t STR_1[] = {0x48, 0x69}; \n\n"
       "static const uint8_t STR_2[] = {}; \n\n"
       "const uint8_t* const RES_STRING_P[2] = {STR_1, STR_2}; \n"
       "const uint32_t RES_STRING_P_CNT = 2; \n",
       "#include <res_manager_api.h> \n\n"
       "const uint8_t* const RES_STRING_P[0] = {}; \n"
       "const uint32_t RES_STRING_P_CNT = 0; \n",
       "\nextern const uint8_t* const RES_STRING_P[];\n"
       "extern const uint32_t RES_STRING_P_CNT;\n"},
      {with({&SourceOptions::lengths}),
       "#include <res_manager_api.h> \n\n"
       "static const uint8_t STR_1[] = {0x48, 0x69}; \n\n"
       "static const uint8_t STR_2[] = {}; \n\n"
       "const uint8_t* RES_STRING_P[2] = {STR_1, STR_2}; \n"
       "const uint32_t RES_STRING_P_CNT = 2; \n"
       "const uint16_t RES_STRING_P_LEN[2] = {2, 0}; \n",
       "#include <res_manager_api.h> \n\n"
       "const uint8_t* RES_STRING_P[0] = {}; \n"
       "const uint32_t RES_STRING_P_CNT = 0; \n"
       "const uint16_t RES_STRING_P_LEN[0] = {}; \n",
       "\nextern const uint8_t* RES_STRING_P[];\n"
       "extern const uint32_t RES_STRING_P_CNT;\n"
       "extern const uint16_t RES_STRING_P_LEN[];\n"},
      {with({&SourceOptions::portable_c, &SourceOptions::const_table, &SourceOptions::lengths}),
       "#include <res_manager_api.h> \n\n"
       "static const uint8_t STR_1[] = {0x48, 0x69}; \n\n"
       "static const uint8_t STR_2[] = {0x0}; \n\n"
       "#ifdef __cplusplus\nextern \"C\" {\n#endif\n"
       "extern const uint8_t* const RES_STRING_P[];\n"
       "extern const uint32_t RES_STRING_P_CNT;\n"
       "extern const uint16_t RES_STRING_P_LEN[];\n"
       "#ifdef __cplusplus\n}\n#endif\n"
       "const uint8_t* const RES_STRING_P[2] = {STR_1, STR_2}; \n"
       "const uint32_t RES_STRING_P_CNT = 2; \n"
       "const uint16_t RES_STRING_P_LEN[2] = {2, 0}; \n",
       "#include <res_manager_api.h> \n\n"
       "#ifdef __cplusplus\nextern \"C\" {\n#endif\n"
       "extern const uint8_t* const RES_STRING_P[];\n"
       "extern const uint32_t RES_STRING_P_CNT;\n"
       "extern const uint16_t RES_STRING_P_LEN[];\n"
       "#ifdef __cplusplus\n}\n#endif\n"
       "const uint8_t* const RES_STRING_P[1] = {0}; \n"
       "const uint32_t RES_STRING_P_CNT = 0; \n"
       "const uint16_t RES_STRING_P_LEN[1] = {0}; \n",
       "\n#ifdef __cplusplus\nextern \"C\" {\n#endif\n"
       "extern const uint8_t* const RES_STRING_P[];\n"
       "extern const uint32_t RES_STRING_P_CNT;\n"
       "extern const uint16_t RES_STRING_P_LEN[];\n"
       "#ifdef __cplusplus\n}\n#endif\n"},
      {with({&SourceOptions::portable_c, &SourceOptions::const_table, &SourceOptions::lengths,
             &SourceOptions::attribute_macros}),
       "#include <res_manager_api.h> \n"
       "#ifndef STRTAB2C_STRING_ATTRIBUTE\n#define STRTAB2C_STRING_ATTRIBUTE\n#endif\n"
       "#ifndef STRTAB2C_TABLE_ATTRIBUTE\n#define STRTAB2C_TABLE_ATTRIBUTE\n#endif\n"
       "#ifndef STRTAB2C_COUNT_ATTRIBUTE\n#define STRTAB2C_COUNT_ATTRIBUTE\n#endif\n"
       "#ifndef STRTAB2C_LENGTHS_ATTRIBUTE\n#define STRTAB2C_LENGTHS_ATTRIBUTE\n#endif\n"
       "\n"
       "STRTAB2C_STRING_ATTRIBUTE static const uint8_t STR_1[] = {0x48, 0x69}; \n\n"
       "STRTAB2C_STRING_ATTRIBUTE static const uint8_t STR_2[] = {0x0}; \n\n"
       "#ifdef __cplusplus\nextern \"C\" {\n#endif\n"
       "extern const uint8_t* const RES_STRING_P[];\n"
       "extern const uint32_t RES_STRING_P_CNT;\n"
       "extern const uint16_t RES_STRING_P_LEN[];\n"
       "#ifdef __cplusplus\n}\n#endif\n"
       "STRTAB2C_TABLE_ATTRIBUTE const uint8_t* const RES_STRING_P[2] = {STR_1, STR_2}; \n"
       "STRTAB2C_COUNT_ATTRIBUTE const uint32_t RES_STRING_P_CNT = 2; \n"
       "STRTAB2C_LENGTHS_ATTRIBUTE const uint16_t RES_STRING_P_LEN[2] = {2, 0}; \n",
       "#include <res_manager_api.h> \n"
       "#ifndef STRTAB2C_STRING_ATTRIBUTE\n#define STRTAB2C_STRING_ATTRIBUTE\n#endif\n"
       "#ifndef STRTAB2C_TABLE_ATTRIBUTE\n#define STRTAB2C_TABLE_ATTRIBUTE\n#endif\n"
       "#ifndef STRTAB2C_COUNT_ATTRIBUTE\n#define STRTAB2C_COUNT_ATTRIBUTE\n#endif\n"
       "#ifndef STRTAB2C_LENGTHS_ATTRIBUTE\n#define STRTAB2C_LENGTHS_ATTRIBUTE\n#endif\n"
       "\n"
       "#ifdef __cplusplus\nextern \"C\" {\n#endif\n"
       "extern const uint8_t* const RES_STRING_P[];\n"
       "extern const uint32_t RES_STRING_P_CNT;\n"
       "extern const uint16_t RES_STRING_P_LEN[];\n"
       "#ifdef __cplusplus\n}\n#endif\n"
       "STRTAB2C_TABLE_ATTRIBUTE const uint8_t* const RES_STRING_P[1] = {0}; \n"
       "STRTAB2C_COUNT_ATTRIBUTE const uint32_t RES_STRING_P_CNT = 0; \n"
       "STRTAB2C_LENGTHS_ATTRIBUTE const uint16_t RES_STRING_P_LEN[1] = {0}; \n",
       "\n#ifdef __cplusplus\nextern \"C\" {\n#endif\n"
       "extern const uint8_t* const RES_STRING_P[];\n"
       "extern const uint32_t RES_STRING_P_CNT;\n"
       "extern const uint16_t RES_STRING_P_LEN[];\n"
       "#ifdef __cplusplus\n}\n#endif\n"},
  };
  for (const auto& c : cases) {
    const SourceOptions& o = c.options;
    const std::string what = std::to_string(o.portable_c) + std::to_string(o.const_table) +
                             std::to_string(o.lengths) + std::to_string(o.attribute_macros);
    StringOutput two, none;
    RecordingDiagnostics diag;
    ASSERT_TRUE(generate(table({"Hi", ""}), "P", two, diag, o));
    ASSERT_TRUE(generate(header(0), "P", none, diag, o));
    EXPECT_EQ(two.text, c.two) << what;
    EXPECT_EQ(none.text, c.none) << what;
    EXPECT_EQ(texts(header(0), o).declarations, c.declarations) << what;
    EXPECT_EQ(diag.lines, (std::vector<std::string>{"len 10", o.portable_c ? "len 3" : "len 0"}));
  }
  // Lengths count the bytes the entry gives, missing bytes included; a missing entry has none.
  StringOutput out;
  RecordingDiagnostics diag;
  ASSERT_TRUE(generate(header(4) + entry(64, 300) + entry(0, 0) + entry(0, 65535) + "xy", "L", out,
                       diag, with({&SourceOptions::lengths})));
  EXPECT_NE(out.text.find("const uint16_t RES_STRING_L_LEN[4] = {300, 0, 65535, 0}; \n"),
            std::string::npos);
}

// The table's own header and the address space, as texts: the count a constant, the arrays
// sized by it (unsized when empty), every type of the data qualified, identical strings once.
TEST(Convert, TableHeaderAndAddressSpace) {
  SourceOptions o;
  o.table_header = o.address_space = o.lengths = true;
  StringOutput out;
  RecordingDiagnostics diag;
  ASSERT_TRUE(generate(table({"Hi", "", "Hi"}), "P", out, diag, o, nullptr, "p_bin.h"));
  const std::string space =
      "#ifndef STRTAB2C_ADDRESS_SPACE\n#define STRTAB2C_ADDRESS_SPACE\n#endif\n";
  EXPECT_EQ(
      out.text,
      "#include <res_manager_api.h> \n#include \"p_bin.h\"\n" + space +
          "\n"
          "static const STRTAB2C_ADDRESS_SPACE uint8_t STR_1[] = {0x48, 0x69}; \n\n"
          "static const STRTAB2C_ADDRESS_SPACE uint8_t STR_2[] = {}; \n\n"
          "const STRTAB2C_ADDRESS_SPACE uint8_t* const STRTAB2C_ADDRESS_SPACE RES_STRING_P[3] = "
          "{STR_1, STR_2, STR_1}; \n"
          "const STRTAB2C_ADDRESS_SPACE uint32_t RES_STRING_P_CNT = 3; \n"
          "const STRTAB2C_ADDRESS_SPACE uint16_t RES_STRING_P_LEN[3] = {2, 0, 2}; \n");
  EXPECT_EQ(diag.lines, (std::vector<std::string>{"len 10", "len 0", "len 10"}));
  const std::string linkage_open = "#ifdef __cplusplus\nextern \"C\" {\n#endif\n";
  const std::string linkage_close = "#ifdef __cplusplus\n}\n#endif\n";
  EXPECT_EQ(
      texts(table({"Hi", "", "Hi"}), o).header,
      "/* Made by strtab2c; do not edit. */\n#ifndef STRTAB2C_P_H\n#define STRTAB2C_P_H\n"
      "#include <res_manager_api.h>\n#define RES_STRING_P_COUNT 3u\n" +
          space + linkage_open +
          "extern const STRTAB2C_ADDRESS_SPACE uint8_t* const STRTAB2C_ADDRESS_SPACE "
          "RES_STRING_P[RES_STRING_P_COUNT];\n"
          "extern const STRTAB2C_ADDRESS_SPACE uint32_t RES_STRING_P_CNT;\n"
          "extern const STRTAB2C_ADDRESS_SPACE uint16_t RES_STRING_P_LEN[RES_STRING_P_COUNT];\n" +
          linkage_close + "#endif\n");
  EXPECT_EQ(texts(header(0), o).declarations,
            "\n" + space +
                "extern const STRTAB2C_ADDRESS_SPACE uint8_t* const "
                "STRTAB2C_ADDRESS_SPACE RES_STRING_P[];\n"
                "extern const STRTAB2C_ADDRESS_SPACE uint32_t RES_STRING_P_CNT;\n"
                "extern const STRTAB2C_ADDRESS_SPACE uint16_t RES_STRING_P_LEN[];\n");
  // Without the address space: the appended lines as ever; an empty table's arrays unsized; the
  // forward declarations of --portable-c left to the header.
  SourceOptions h;
  h.table_header = h.portable_c = true;
  EXPECT_EQ(texts(header(0), h).declarations,
            texts(header(0), with({&SourceOptions::portable_c})).declarations);
  EXPECT_EQ(texts(header(0), h).header,
            "/* Made by strtab2c; do not edit. */\n#ifndef STRTAB2C_P_H\n#define STRTAB2C_P_H\n"
            "#include <res_manager_api.h>\n#define RES_STRING_P_COUNT 0u\n" +
                linkage_open +
                "extern const uint8_t* RES_STRING_P[];\nextern const uint32_t RES_STRING_P_CNT;\n" +
                linkage_close + "#endif\n");
  StringOutput empty;
  ASSERT_TRUE(generate(header(0), "P", empty, diag, h, nullptr, "p_bin.h"));
  EXPECT_EQ(empty.text,
            "#include <res_manager_api.h> \n#include \"p_bin.h\"\n\n"
            "const uint8_t* RES_STRING_P[1] = {0}; \nconst uint32_t RES_STRING_P_CNT = 0; \n");
}

// A packed table worked out by hand: "ab", "" and "ab" use a and b twice and the end three times
// (too few uses for a pair): the end's code is 0, a's 10, b's 11 (no literal of length 1 and the
// end, the first pair-class code; two literals of length 2; 65535 twice ends the counts), so the
// strings' codes are 10110, 0 and 10110,
// eleven bits from 0xb2 0xc0; one block of strings, from byte 0; text len is each string's bits.
TEST(Convert, PackedByHand) {
  SourceOptions o;
  o.compress = true;
  StringOutput out;
  RecordingDiagnostics diag;
  ASSERT_TRUE(generate(table({"ab", "", "ab"}), "P", out, diag, o));
  EXPECT_EQ(out.text,
            "#include <res_manager_api.h> \n#include <strtab2c_unpack.h>\n"
            "#if STRTAB2C_PACKED_FORMAT != 2\n"
            "#error \"strtab2c: this packed table needs the decoder (strtab2c_unpack.h and .c) of "
            "the strtab2c that made it\"\n"
            "#endif\n\n"
            "static const uint16_t PACKED_COUNTS[6] = {0, 1, 2, 0, 65535, 65535}; \n"
            "static const uint8_t PACKED_LITERALS[2] = {0x61, 0x62}; \n"
            "static const uint8_t PACKED_PAIRS[3] = {0x0, 0x0, 0x0}; \n"
            "static const uint32_t PACKED_BLOCKS[1] = {0}; \n"
            "static const uint8_t PACKED_BITS[2] = {0xb2, 0xc0}; \n\n"
            "const strtab2c_packed RES_STRING_P = {3, PACKED_COUNTS, PACKED_LITERALS, "
            "PACKED_PAIRS, PACKED_BLOCKS, PACKED_BITS}; \n"
            "const uint32_t RES_STRING_P_CNT = 3; \n");
  EXPECT_EQ(diag.lines, (std::vector<std::string>{"len 5", "len 1", "len 5"}));
  EXPECT_EQ(texts(header(0), o).declarations,
            "\n#include <strtab2c_unpack.h>\nextern const strtab2c_packed RES_STRING_P;\n"
            "extern const uint32_t RES_STRING_P_CNT;\n");
  EXPECT_NE(texts(table({"ab", "", "ab"}), o).header.find("\n#define RES_STRING_P_LONGEST 2u\n"),
            std::string::npos);
}

// The literals' guards: the preprocessor lines between the include line and the empty line.
std::string literal_guards(const std::string& text) {
  const std::size_t start = text.find('\n') + 1;
  return text.substr(start, text.find("\n\n", start) + 1 - start);
}

// String literals: printable ASCII as itself, '"', '\\' and '?' escaped, every other byte in
// three octal digits; long strings in pieces of 64 bytes on lines of their own; the empty string
// and strings past 4095 bytes in the brace form.
TEST(Convert, StringLiteralsHoldExactlyTheBytes) {
  std::string seventy;
  for (int i = 0; i < 70; ++i) seventy.push_back(static_cast<char>('A' + i % 26));
  const std::vector<std::string> strings = {"Open file",
                                            "",
                                            "say \"hi\" \\ ?\?=",
                                            std::string("\x01"
                                                        "7\x00"
                                                        "0\x80\xff\n",
                                                        7),
                                            seventy,
                                            std::string(4095, '?'),
                                            std::string(4096, 'x')};
  StringOutput out;
  RecordingDiagnostics diag;
  SourceOptions o;
  o.string_literals = true;
  ASSERT_TRUE(generate(table(strings), "L", out, diag, o));
  // The guards: preprocessor lines only, that define STRTAB2C_NONSTRING (GCC's and Clang's
  // nonstring where they know it, else nothing); the compilers' own tests run them.
  const std::string guards = literal_guards(out.text);
  EXPECT_NE(guards.find("#define STRTAB2C_NONSTRING __attribute__((__nonstring__))\n"),
            std::string::npos);
  EXPECT_NE(guards.find("#define STRTAB2C_NONSTRING\n"), std::string::npos);
  EXPECT_EQ(std::regex_replace(guards, std::regex("#[^\n]*\n"), ""), "");
  const std::string head =
      "#include <res_manager_api.h> \n" + literal_guards(out.text) + "\n" +
      "static const uint8_t STR_1[9] STRTAB2C_NONSTRING = \"Open file\"; \n\n"
      "static const uint8_t STR_2[] = {}; \n\n"
      "static const uint8_t STR_3[14] STRTAB2C_NONSTRING = \"say \\\"hi\\\" \\\\ \\?\\?=\"; \n\n"
      "static const uint8_t STR_4[7] STRTAB2C_NONSTRING = \"\\0017\\0000\\200\\377\\012\"; \n\n"
      "static const uint8_t STR_5[70] STRTAB2C_NONSTRING = \n"
      "\"" +
      seventy.substr(0, 64) +
      "\" \n"
      "\"" +
      seventy.substr(64) +
      "\"; \n\n"
      "static const uint8_t STR_6[4095] STRTAB2C_NONSTRING = \n";
  ASSERT_EQ(out.text.substr(0, head.size()), head);
  std::string question_piece = "\"";
  for (int i = 0; i < 64; ++i) question_piece += "\\?";
  EXPECT_EQ(out.text.substr(head.size(), question_piece.size() + 3), question_piece + "\" \n");
  const std::size_t braces = out.text.find("static const uint8_t STR_7[] = {0x78, 0x78, ");
  ASSERT_NE(braces, std::string::npos);
  EXPECT_EQ(out.text.substr(braces - 5, 5), "\"; \n\n");  // the 4095 bytes' last piece
  EXPECT_EQ(diag.lines, (std::vector<std::string>{"len 9", "len 0", "len 19", "len 22", "len 70",
                                                  "len 8190", "len 24574"}));
  const std::string tail =
      "}; \n\nconst uint8_t* RES_STRING_L[7] = {STR_1, STR_2, STR_3, STR_4, STR_5, STR_6, STR_7}; "
      "\n"
      "const uint32_t RES_STRING_L_CNT = 7; \n";
  EXPECT_TRUE(out.text.size() > tail.size() &&
              out.text.compare(out.text.size() - tail.size(), tail.size(), tail) == 0);
}

// The text without the lines of strings 1 and 4 (those literals hold), and without the pieces of
// long literals.
std::string without_short_strings(const std::string& text) {
  std::string kept;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at) + 1;
    const std::string line = text.substr(at, end - at);
    at = end;
    const bool array =
        line.find("STR_1[") != std::string::npos || line.find("STR_4[") != std::string::npos;
    if (!array && line[0] != '"') kept += line;
  }
  return kept;
}

// Under every mix of the other options, the attribute macros add their guards and a macro before
// each definition, and literals their guards and the arrays of the strings they hold: nothing
// else changes, the declarations included.
TEST(Convert, AnOptionChangesOnlyItsOwnLines) {
  const std::regex guard("#ifndef (STRTAB2C_[A-Z]+_ATTRIBUTE)\n#define \\1\n#endif\n");
  const std::regex macro("STRTAB2C_(STRING|TABLE|COUNT|LENGTHS)_ATTRIBUTE ");
  const struct {
    bool SourceOptions::*option;
    std::function<std::string(const std::string&)> with, without;  // the lines left to compare
  } cases[] = {
      {&SourceOptions::attribute_macros,
       [&](const std::string& text) {
         return std::regex_replace(std::regex_replace(text, guard, ""), macro, "");
       },
       [](const std::string& text) { return text; }},
      {&SourceOptions::string_literals,
       [](std::string text) {
         // The guards as the literals alone bring them (the other options add their own).
         static const std::string guards = [] {
           StringOutput alone;
           RecordingDiagnostics diag;
           generate(table({"a"}), "G", alone, diag, with({&SourceOptions::string_literals}));
           return literal_guards(alone.text);
         }();
         const std::size_t at = text.find(guards);
         if (at != std::string::npos) text.erase(at, guards.size());
         return without_short_strings(text);
       },
       without_short_strings},
  };
  const std::string file = table({"ab", "", std::string(4096, 'z'), "c"});
  for (const auto& c : cases) {
    for (unsigned mix = 0; mix < 128; ++mix) {
      SourceOptions without;
      for (unsigned k = 0; k < 7; ++k) without.*kAllOptions[k] = (mix >> k) & 1;
      without.*c.option = false;
      SourceOptions with = without;
      with.*c.option = true;
      StringOutput a, b;
      RecordingDiagnostics diag;
      ASSERT_TRUE(generate(file, "P", a, diag, without));
      ASSERT_TRUE(generate(file, "P", b, diag, with));
      EXPECT_TRUE(c.with(b.text) == c.without(a.text)) << mix;
      EXPECT_EQ(texts(header(0), with).declarations, texts(header(0), without).declarations) << mix;
    }
  }
}

// Every byte value renders like printf's "0x%x", and the output does not depend on where the
// buffer happens to be written out.
TEST(Convert, SameBytesForEveryBufferSize) {
  std::vector<std::string> strings;
  for (int n = 0; n < 40; ++n)
    strings.push_back(std::string(n * 37 % 300, static_cast<char>(n * 11)));
  strings.push_back(std::string(65535, '\x01'));
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  strings.push_back(all);
  const std::string file = table(strings);
  const std::string expect = reference_source(std::string(300, 'S'), strings);
  SourceOptions literals;
  literals.string_literals = true;
  StringOutput whole;
  RecordingDiagnostics diag;
  ASSERT_TRUE(generate(file, std::string(300, 'S'), whole, diag, literals));
  for (std::size_t size : {1, 64, 65, 71, 100, 1000, 4096, 1 << 20}) {
    StringOutput out(size), literal_out(size);
    ASSERT_TRUE(generate(file, std::string(300, 'S'), out, diag));
    ASSERT_EQ(out.text, expect) << "buffer " << size;
    ASSERT_TRUE(generate(file, std::string(300, 'S'), literal_out, diag, literals));
    ASSERT_TRUE(literal_out.text == whole.text) << "literals, buffer " << size;
  }
}

TEST(Convert, ReportsReaderFindingsInOrder) {
  StringOutput out;
  RecordingDiagnostics diag;
  ASSERT_TRUE(generate(findings_table(), "T", out, diag));
  EXPECT_EQ(diag.lines, (std::vector<std::string>{"len 4", "unfit 2: 2 of 5", "len 25", "missing 3",
                                                  "len 0", "missing 4", "len 0"}));
  EXPECT_EQ(out.text, reference_source("T", findings_strings()));
}

TEST(Convert, StopsAtTheFirstFailedWrite) {
  // Claims 65535 strings of 65535 bytes, all pointing at the same few bytes.
  std::string file = header(65535);
  for (unsigned n = 1; n <= 65535; ++n) file += entry(0, 65535);
  BudgetOutput out(3 << 20);
  RecordingDiagnostics diag;
  std::string err;
  EXPECT_FALSE(generate(file, "BIG", out, diag, {}, &err));
  EXPECT_EQ(err, "sink: No space left on device");
  EXPECT_GT(out.failed_at, 1);
  EXPECT_EQ(out.calls, out.failed_at);  // nothing written after the failed write
  EXPECT_LT(diag.lines.size(), 20u);    // and the run stopped soon after it
}

// Tables that drive the packer to its limits, and one with findings: every string read back
// through the reader (and strtab2c_unpack()) exactly as its entry gives it, from the text.
TEST(Convert, PackedTablesReadBackExactly) {
  std::mt19937 rng(5);
  std::vector<std::vector<std::string>> cases(6);
  // Counts that grow like Fibonacci numbers: a code 23 deep unless the lengths are limited.
  for (unsigned k = 1, a = 1, b = 1; k <= 22; ++k, b += a, a = b - a) {
    cases[0].insert(cases[0].end(), a, std::string(1, static_cast<char>(k)));
  }
  // One byte, over and over: pairs of pairs, as deep as the text allows.
  cases[1] = {std::string(65535, 'a'), std::string(4097, 'a'), ""};
  // Sentences of random words: pairs to the last one a 12-bit field holds.
  std::vector<std::string> words(3000);
  for (auto& w : words)
    for (unsigned k = 3 + rng() % 7; k > 0; --k) w.push_back(static_cast<char>('a' + rng() % 26));
  cases[2].assign(1000, "");
  for (auto& s : cases[2])
    for (int k = 0; k < 60; ++k) s += words[rng() % words.size()] + " ";
  // A byte more frequent than the end, in no pair: its code would be shorter than the end's.
  for (int n = 0; n < 100; ++n) {
    cases[3].push_back("x" + std::string(1, static_cast<char>(rng())) + "x" +
                       std::string(1, static_cast<char>(rng())) + "x");
  }
  // Every byte value; and strings all empty, a code of one symbol.
  for (int b = 0; b < 256; ++b) cases[4].push_back(std::string(1 + b % 5, static_cast<char>(b)));
  cases[5].assign(9, "");
  SourceOptions packed;
  packed.compress = true;
  for (std::size_t i = 0; i <= cases.size(); ++i) {
    const bool findings = i == cases.size();
    const std::string file = findings ? findings_table() : table(cases[i]);
    const std::vector<std::string> want = findings ? findings_strings() : cases[i];
    StringOutput out;
    RecordingDiagnostics diag;
    ASSERT_TRUE(generate(file, "P", out, diag, packed)) << i;
    EXPECT_TRUE(testing_support::packed_strings(out.text) == want) << i;
  }
  StringOutput empty;
  RecordingDiagnostics diag;
  ASSERT_TRUE(generate(header(0), "P", empty, diag, packed));
  EXPECT_TRUE(testing_support::packed_strings(empty.text).empty());
}

// Every mix of the options, on a table with identical strings, an empty one, one cut short and a
// missing entry: each entry of the table leads to its own string's bytes (identical strings
// stored once or not, packed or not), and the findings are the same whatever the options, so
// that --strict decides alike.
TEST(Convert, EveryOptionMixKeepsEachStringAndFinding) {
  // Entries 1 and 2 share "Hi"; 3 is empty; 4 claims 5 bytes of which 2 are there; 5 is missing.
  const std::string file = testing_support::header(5) + testing_support::entry(80, 2) +
                           testing_support::entry(80, 2) + testing_support::entry(80, 0) +
                           testing_support::entry(82, 5) + "Hiab";
  const std::vector<std::string> findings = {"unfit 4: 2 of 5", "missing 5"};
  for (unsigned mix = 0; mix < 256; ++mix) {
    SourceOptions o;
    for (unsigned k = 0; k < 8; ++k) o.*kAllOptions[k] = (mix >> k) & 1;
    // With --portable-c an empty string is one zero byte, except packed.
    const std::string empty = o.portable_c && !o.compress ? std::string(1, '\0') : "";
    const std::vector<std::string> want = {"Hi", "Hi", empty, std::string("ab\0\0\0", 5), empty};
    StringOutput out;
    RecordingDiagnostics diag;
    ASSERT_TRUE(generate(file, "P", out, diag, o, nullptr, "p_bin.h")) << mix;
    std::vector<std::string> found;
    for (const std::string& line : diag.lines) {
      if (line.compare(0, 4, "len ") != 0) found.push_back(line);
    }
    EXPECT_EQ(found, findings) << mix;
    const auto strings = o.compress ? testing_support::packed_strings(out.text)
                                    : testing_support::table_strings(out.text);
    EXPECT_TRUE(strings == want) << mix;
  }
}

}  // namespace
