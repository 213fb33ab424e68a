// Fuzz target: the fuzzer's bytes as a string resource file, through the tool's own conversion
// path (header check, reader, writer), with the output parsed back and checked against the bytes
// taken straight from the input.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "convert.hpp"
#include "generated_text.hpp"
#include "res_file.hpp"

namespace {

using namespace strtab2c;
using testing_support::parse_items;
using testing_support::parse_literal;
using testing_support::skip;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

void check(bool ok, const char* what) {
  if (!ok) fail(what);
}

// Fails writes beyond a budget: keeps each run small and exercises the stop-on-failure path.
class BudgetOutput final : public TextOutput {
 public:
  BudgetOutput() : TextOutput(4096) {}
  static constexpr std::size_t kBudget = 256 << 10;
  std::string text;
  bool failed = false;

 private:
  bool write(const char* data, std::size_t size, std::string* err) override {
    check(!failed, "write after a failed write");
    if (text.size() + size > kBudget) {
      failed = true;
      *err = "budget";
      return false;
    }
    text.append(data, size);
    return true;
  }
};

class CountingDiagnostics final : public Diagnostics {
 public:
  void missing_entry(unsigned) override { ++missing; }
  void unfit_length(unsigned n, std::size_t got, unsigned length) override {
    check(got < length, "unfit length reported for a whole string");
    check(n >= 1, "strings count from 1");
  }
  void text_len(std::size_t) override { ++strings; }
  unsigned missing = 0;
  unsigned strings = 0;
};

std::uint32_t le(std::string_view d, std::size_t at, std::size_t bytes) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < bytes; ++i)
    v |= static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + i])) << (8 * i);
  return v;
}

// String n as the file defines it, independently of the reader: missing bytes are 0.
std::string expected_string(std::string_view d, unsigned n, bool* missing) {
  // The format in its own numbers: entry n at 16 * n, offset at 0 (4 bytes), length at 4 (2).
  const std::size_t slot = std::size_t{16} * n;
  *missing = slot + 16 > d.size();
  if (*missing) return "";
  const std::uint64_t offset = le(d, slot, 4);
  const std::size_t length = le(d, slot + 4, 2);
  std::string s(length, '\0');
  for (std::size_t i = 0; i < length && offset + i < d.size(); ++i) s[i] = d[offset + i];
  return s;
}

// The one conversion, every text it makes: the generated source into sink, and the table's own
// header and the declarations checked for the count and the stem.
bool convert(std::string_view file, SourceOptions options, TextOutput& sink, Diagnostics& diag,
             std::string* err) {
  options.table_header = true;
  const InputBytes input(file);
  const Conversion conversion(input, "FUZZ", options, "fuzz_bin.h");
  check(conversion.status() == Conversion::Status::kOk, "a checked header converts");
  const std::string count =
      "#define RES_STRING_FUZZ_COUNT " + std::to_string(conversion.table().head().count()) + "u\n";
  check(conversion.table_header().find(count) != std::string::npos, "header's count");
  check(conversion.declarations().find("RES_STRING_FUZZ_CNT;\n") != std::string::npos,
        "declarations");
  return conversion.write_source(sink, diag, err);
}

// Header bit 1: the strings packed, each read back from the text through the C decoder and
// compared with the entry's bytes.
void check_packed(std::string_view file, unsigned count) {
  std::vector<std::string> want(count);
  std::size_t total = 0;
  for (unsigned n = 1; n <= count; ++n) {
    bool missing = false;
    want[n - 1] = expected_string(file, n, &missing);
    total += want[n - 1].size();
  }
  // Entries may claim up to 4 GiB of zeros past the end: kept small, so that each run is quick.
  if (total > (64 << 10)) return;
  SourceOptions options;
  options.compress = true;
  BudgetOutput sink;
  CountingDiagnostics diag;
  std::string err;
  const bool ok = convert(file, options, sink, diag, &err);
  check(ok == !sink.failed, "packed result");
  if (!ok) return;
  check(diag.strings == count, "one text len per packed string");
  try {
    check(testing_support::packed_strings(sink.text) == want, "reads back the entries' bytes");
  } catch (const testing_support::TextError& e) {
    fail(e.what());
  }
}

// The brace form or the literals, read back and compared with the entries' bytes.
void check_plain(std::string_view text, std::string_view file, unsigned count,
                 const SourceOptions& options, unsigned reported_missing) {
  check(skip(&text, "#include <res_manager_api.h> \n#include \"fuzz_bin.h\"\n"), "preamble");
  // The literals' guards, which hold no empty line, then the empty line.
  const bool guards = !text.empty() && text.front() != '\n';
  check(guards == options.string_literals, "guards with the literals only");
  const std::size_t empty_line = guards ? text.find("\n\n") + 1 : 0;
  check(empty_line < text.size() && text[empty_line] == '\n', "preamble's empty line");
  text.remove_prefix(empty_line + 1);
  unsigned missing = 0;
  for (unsigned n = 1; n <= count; ++n) {
    bool is_missing = false;
    const std::string want = expected_string(file, n, &is_missing);
    missing += is_missing;
    const std::string head = "static const uint8_t STR_" + std::to_string(n);
    if (options.string_literals && !want.empty() && want.size() <= 4095) {
      check(skip(&text, head + "[" + std::to_string(want.size()) + "] STRTAB2C_NONSTRING ="),
            "literal head");
      check(parse_literal(&text, want.size()) == want, "literal holds the entry's bytes");
      continue;
    }
    check(skip(&text, head + "[] = {"), "array head");
    check(parse_items(&text) == want, "array holds the entry's bytes");
    check(skip(&text, "}; \n\n"), "array close");
  }
  check(missing == reported_missing, "missing entries reported");
  std::string names;
  for (unsigned n = 1; n <= count; ++n) names += (n > 1 ? ", STR_" : "STR_") + std::to_string(n);
  const std::string tail =
      "const uint8_t* RES_STRING_FUZZ[" + std::to_string(count) + "] = {" + names +
      "}; \nconst uint32_t RES_STRING_FUZZ_CNT = " + std::to_string(count) + "; \n";
  check(text == tail, "table and count");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  res_head head;
  if (!check_res_head(InputBytes(file), &head)) {
    check(size < 16 || static_cast<unsigned char>(file[9]) != 2, "header refused");
    return 0;
  }
  const unsigned count = le(file, 4, 2);  // the count as the format defines it
  check(head.count() == count, "count read at bytes 4-5");
  // Header bytes 0-3 are not interpreted: bit 0 picks the form of the arrays, bit 1 packs.
  if (data[0] & 2) {
    check_packed(file, count);
    return 0;
  }
  SourceOptions options;
  options.string_literals = (data[0] & 1) != 0;
  BudgetOutput sink;
  CountingDiagnostics diag;
  std::string err;
  const bool ok = convert(file, options, sink, diag, &err);
  check(ok == !sink.failed, "result matches the sink");
  check(ok == err.empty(), "a failure tells its reason");
  if (!ok) return 0;
  check(diag.strings == count, "one text len per string");

  try {
    check_plain(sink.text, file, count, options, diag.missing);
  } catch (const testing_support::TextError& e) {
    fail(e.what());
  }
  return 0;
}
