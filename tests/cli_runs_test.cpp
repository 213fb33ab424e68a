// End-to-end runs that succeed: the built tool on real files in a scratch directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <regex>

#include "cli_support.hpp"

using namespace testing_support;

namespace {

TEST(Cli, ConvertsATable) {
  ToolDir s;
  s.mkdir("data");
  s.mkdir("gen");
  // The length 8 is passed explicitly because a plain literal would stop at the embedded '\0',
  // losing it and the two high bytes after it.
  const std::vector<std::string> strings = {"Hi", "", std::string("Hello\0\x80\xff", 8)};
  s.write("data/strings_en.bin", table(strings));
  const RunResult r = s.run({"data/strings_en.bin", "gen/res_strings.h"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // The flag is true here, matching the rule the placement test applies: true when the input path
  // holds a '/', as "data/strings_en.bin" does.
  expect_run_lines(r, "data/strings_en.bin", "gen/strings_en_bin.c", "strings_en_bin", true,
                   {"text len 10", "text len 0", "text len 45"});
  EXPECT_EQ(s.read("gen/strings_en_bin.c"), reference_source("STRINGS_EN_BIN", strings));
  EXPECT_EQ(s.read("gen/res_strings.h"), reference_declarations("STRINGS_EN_BIN", kEol));
}

// One placement case: the input and include paths as typed, the output path and variable name the
// run's lines must show, and the upper-case stem the generated identifiers use.
struct PlaceCase {
  const char* input;
  const char* include;
  const char* out_path;
  const char* vname;
  const char* stem;
};

TEST(Cli, PlacesAndNamesTheOutput) {
  // In the second case the include is typed with backslashes; the expected output path keeps that
  // directory as typed, adds '/', keeps the input's case and turns its last '.' into '_'.
  const PlaceCase cases[] = {
      {"menu.str", "res_str.h", "menu_str.c", "menu_str", "MENU_STR"},
      {"Mixed-Case.Str", "gen\\inc\\r.h", "gen\\inc/Mixed-Case_Str.c", "Mixed-Case_Str",
       "MIXED-CASE_STR"},
  };
  for (const auto& c : cases) {
    ToolDir s;
    const std::string include = on_disk(c.include);
    // The last separator of either kind marks the include's directory, which must exist before the
    // run; "res_str.h" has none, so npos skips the mkdir.
    const std::size_t dir = include.find_last_of("\\/");
    if (dir != std::string::npos) s.mkdir(include.substr(0, dir));
    s.write(c.input, table({"x"}));
    const RunResult r = s.run({c.input, c.include});
    EXPECT_EQ(r.status, 0) << c.input;
    // Neither input here holds a '/', so the flag is false for both cases.
    expect_run_lines(r, c.input, c.out_path, c.vname,
                     std::string(c.input).find('/') != std::string::npos, {"text len 4"});
    EXPECT_EQ(s.read(on_disk(c.out_path)), reference_source(c.stem, {"x"})) << c.out_path;
    EXPECT_EQ(s.read(include), reference_declarations(c.stem, kEol));
  }
}

// Options anywhere, "--" to end them, paths after the second ignored: each run leaves stdout,
// status and files exactly as the plain two-path run does, and says on stderr what it ignored.
TEST(Cli, ArgumentsAsPeopleTypeThem) {
  const std::string warning = "strtab2c: warning: only two paths are taken; ignored:";
  const std::string hint = " (a path with a blank needs quotes)" + std::string(kEol);
  // Each case pairs a variant command line with the plain two-path run it must match, and the
  // exact stderr the variant alone produces.
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> plain;  // the two-path run it must equal
    std::string err;
  } cases[] = {
      {{"t.bin", "t.h", "extra"}, {"t.bin", "t.h"}, warning + " \"extra\"" + hint},
      {{"t.bin", "t.h", "--verbose"},
       {"t.bin", "t.h"},
       "strtab2c: warning: unknown option --verbose ignored" + std::string(kEol)},
      {{"t.bin", "t.h", "--compres", "x"},
       {"t.bin", "t.h"},
       "strtab2c: warning: unknown option --compres ignored; did you mean --compress?" +
           std::string(kEol) + warning + " \"x\"" + hint},
      {{"t.bin", "t.h", "My", "Strings.bin"},
       {"t.bin", "t.h"},
       warning + " \"My\" \"Strings.bin\"" + hint},
      {{"--portable-c", "t.bin", "t.h"}, {"--portable-c", "t.bin", "t.h"}, ""},
      {{"t.bin", "--portable-c", "t.h"}, {"--portable-c", "t.bin", "t.h"}, ""},
      {{"t.bin", "t.h", "--portable-c"}, {"--portable-c", "t.bin", "t.h"}, ""},
      {{"--compress", "t.bin", "t.h"},
       {"--compress", "t.bin", "t.h"},
       "strtab2c: warning: t.bin: --compress saves nothing: the strings take 22 bytes packed "
       "against 2 unpacked" +
           std::string(kEol)},
      {{"--", "--odd.bin", "t.h"},
       {"--", "--odd.bin", "t.h"},
       "strtab2c: warning: table --odd.bin gives the identifier RES_STRING_--ODD_BIN, which is "
       "not a valid C identifier: '-' cannot stand in one. Rename the file so that its name, "
       "with its last '.' taken as '_', holds only letters, digits and '_'." +
           std::string(kEol)},
  };
  // Two fresh directories with identical inputs per case, so any difference in stdout, file list
  // or file bytes can only come from the variant arguments.
  for (const auto& c : cases) {
    ToolDir s, plain;
    for (const ToolDir* d : {&s, &plain}) {
      d->write("t.bin", table({"", "ab"}));
      d->write("--odd.bin", table({"x"}));
    }
    const RunResult r = s.run(c.args);
    const RunResult p = plain.run(c.plain);
    // Every case has at least three arguments, so index 2 is always in range.
    const std::string what = c.args[0] + " " + c.args[1] + " " + c.args[2];
    EXPECT_EQ(r.status, 0) << what;
    EXPECT_EQ(r.out, p.out) << what;
    EXPECT_EQ(r.err, c.err) << what;
    EXPECT_EQ(s.list(), plain.list()) << what;
    for (const std::string& name : plain.list()) EXPECT_EQ(s.read(name), plain.read(name)) << name;
  }
  // The option counts in last place too (not a header named --portable-c).
  ToolDir s;
  s.write("t.bin", table({""}));
  ASSERT_EQ(s.run({"t.bin", "t.h", "--portable-c"}).status, 0);
  // An empty string becomes STR_1[] = {0x0} only under --portable-c, so finding it shows the
  // option took effect in last place.
  EXPECT_NE(s.read("t_bin.c").find("STR_1[] = {0x0}; "), std::string::npos);
  // Exactly three files: no file named --portable-c was made, so it was not taken as the include
  // path.
  EXPECT_EQ(s.list(), (std::vector<std::string>{"t.bin", "t.h", "t_bin.c"}));
  ToolDir odd;
  odd.write("--odd.bin", table({"x"}));
  // Without "--" the leading dashes would make "--odd.bin" an option; after it, the name still
  // yields "--odd_bin.c" and the stem "--ODD_BIN".
  ASSERT_EQ(odd.run({"--", "--odd.bin", "t.h"}).status, 0);
  EXPECT_EQ(odd.read("--odd_bin.c"), reference_source("--ODD_BIN", {"x"}));
}

TEST(Cli, VersionAndHelpAnswerOnStdout) {
  ToolDir s;
  const std::string usage = "usage: strtab2c [options] [--] <string resource file> <include file>";
  const std::string eol = kEol;
  const std::string hint =
      "strtab2c: " + usage + eol + "strtab2c: try 'strtab2c --help' (or -h) for the options" + eol;
  const std::string unknown =
      "strtab2c: unknown option --bogus (a path that begins with \"--\" goes after \"--\")" + eol +
      hint;
  // The version cases compare the last line, the help cases the first; err is the whole expected
  // stderr.
  const struct {
    std::vector<std::string> args;
    int status;
    std::string line;  // the first line of help, else the last line
    std::string err;
  } cases[] = {
      {{"--version"}, 0, std::string("strtab2c ") + STRTAB2C_VERSION, ""},
      {{"t.bin", "t.h", "--version"}, 0, std::string("strtab2c ") + STRTAB2C_VERSION, ""},
      {{"--help"}, 0, usage, ""},
      {{"/?"}, kWindows ? 0 : kFailed, kWindows ? usage : "illegal params", kWindows ? "" : hint},
      {{}, kFailed, "illegal params", hint},
      {{"--bogus"}, kFailed, "illegal params", unknown},
      {{"t.bin", "--bogus", "t.h"}, kFailed, "illegal params", unknown},
      {{"--compres", "t.bin", "t.h"},
       kFailed,
       "illegal params",
       "strtab2c: unknown option --compres; did you mean --compress? (a path that begins with "
       "\"--\" goes after \"--\")" +
           eol + hint},
      {{"--log", "t.bin", "t.h"},
       kFailed,
       "illegal params",
       "strtab2c: --log took t.bin for its file, which leaves fewer than two paths (give --log a "
       "file of its own, or write --log=<file>)" +
           eol + hint},
      // Asked before two paths, help and the version answer, and the paths are not touched.
      {{"-h", "t.bin", "t.h"}, 0, usage, ""},
      {{"--help", "t.bin", "t.h"}, 0, usage, ""},
      {{"--version", "t.bin", "t.h"}, 0, std::string("strtab2c ") + STRTAB2C_VERSION, ""},
      {{"-h"}, 0, usage, ""},
      {{"t.bin", "-h"}, 0, usage, ""},
      {{"--portable-c", "t.bin"}, kFailed, "illegal params", hint},
      {{"t.bin", "--", "--portable-c"},
       kFailed,
       "open input t.bin failed",
       "strtab2c: t.bin: No such file or directory" + std::string(kEol)},
  };
  // One directory serves every case, so the emptiness check after the loop covers all the runs
  // together.
  for (const auto& c : cases) {
    const RunResult r = s.run(c.args);
    const std::string what = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(r.status, c.status) << what;
    ASSERT_FALSE(r.lines.empty()) << what;
    // rfind at position 0 is a prefix test: a first line beginning "usage" is compared, otherwise
    // the last line is.
    EXPECT_EQ(r.lines[0].rfind("usage", 0) == 0 ? r.lines[0] : r.lines.back(), c.line) << what;
    EXPECT_EQ(r.err, c.err) << what;
  }
  // Nothing is left: "--" ended the options, so the include file --portable-c was made, and the
  // failed run removed it again.
  EXPECT_TRUE(s.list().empty());
}

// Strings stored out of order or shared between entries, and a table that arrives through a pipe,
// give the same bytes as the plain table.
TEST(Cli, AnyLayoutAndAPipeGiveTheSameOutput) {
  ToolDir s;
  const std::vector<std::string> pool = {"zero", "one", "", std::string("\0\x80\xff", 3)};
  // Indices repeat (0, 1 and 3 twice each), so the pooled table has entries sharing the same
  // stored bytes.
  const std::vector<std::size_t> order = {3, 0, 2, 1, 1, 3, 0};
  std::vector<std::string> strings;
  for (std::size_t r : order) strings.push_back(pool[r]);
  s.write("t.bin", table(strings));
  s.write("shared.bin", pooled_table(pool, order));
  // Read the way strings is built from pool and order, entry i takes backwards[n-1-i], which is
  // strings[i]; with n = 7, entry 0 takes backwards[6] = strings[0]. Same entries, pool stored
  // back to front.
  std::vector<std::size_t> reversed(strings.size());
  for (std::size_t i = 0; i < reversed.size(); ++i) reversed[i] = reversed.size() - 1 - i;
  std::vector<std::string> backwards(strings.rbegin(), strings.rend());
  s.write("reversed.bin", pooled_table(backwards, reversed));
  ASSERT_EQ(s.run({"t.bin", "t.h"}).status, 0);
  const std::string expected = s.read("t_bin.c");
  EXPECT_EQ(expected, reference_source("T_BIN", strings));
  for (const char* name : {"shared", "reversed"}) {
    const std::string input = std::string(name) + ".bin";
    const RunResult r = s.run({input, "t.h"});
    EXPECT_EQ(r.status, 0) << name;
    std::string source = s.read(std::string(name) + "_bin.c");
    const std::string stem = upper(name) + "_BIN";
    // Each find reaches the next unrenamed occurrence, because the one before it already reads
    // T_BIN; after two renames the source must equal t.bin's output byte for byte.
    source.replace(source.find(stem), stem.size(), "T_BIN");
    source.replace(source.find(stem), stem.size(), "T_BIN");
    EXPECT_EQ(source, expected) << name;
  }
  // Named pipes are a POSIX fixture here; the rest of the test needs one.
  if (kWindows) return;
  // A FIFO: the tool reads what a writer feeds it.
  ASSERT_TRUE(make_fifo(s.path("t_bin")));
  // The tool is started before anything writes, because opening a FIFO for writing blocks until a
  // reader opens it. The input name "t_bin" has no '.', so the output is t_bin.c with the stem
  // T_BIN, and expected compares directly.
  Process tool(s, {"t_bin", "fifo.h"}, RunOptions{});
  s.write("t_bin", s.read("t.bin"));
  const RunResult r = tool.wait();
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(s.read("t_bin.c"), expected);
}

// The reader's findings in words on stderr, in every run: what a build shows.
std::string findings_on_stderr(const std::string& table) {
  // The byte ranges follow the 16-byte header and 16-byte entries: entry k spans 16 + 16*(k-1)
  // onward, so entry 3 is bytes 48 to 63 and entry 4 bytes 64 to 79.
  const std::string eol = kEol;
  return "strtab2c: " + table +
         ": string 2 is cut short: 2 of its 5 bytes are in the file (the rest are written as 0)" +
         eol + "strtab2c: " + table +
         ": string 3 is missing: the file ends before its entry (bytes 48 to 63)" + eol +
         "strtab2c: " + table +
         ": string 4 is missing: the file ends before its entry (bytes 64 to 79)" + eol;
}

// Status stays 0 despite the findings; the run lines put an "error:" line before the text length
// of each affected string.
TEST(Cli, ReaderFindingsDoNotFailTheRun) {
  ToolDir s;
  s.write("r.bin", findings_table());
  const RunResult r = s.run({"r.bin", "r.h"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, findings_on_stderr("r.bin"));
  expect_run_lines(r, "r.bin", "r_bin.c", "r_bin", false,
                   {"text len 4", "error: unfit string length 2 vs 5", "text len 25",
                    "error: cannot find string resource for id 3", "text len 0",
                    "error: cannot find string resource for id 4", "text len 0"});
  EXPECT_EQ(s.read("r_bin.c"), reference_source("R_BIN", findings_strings()));
  EXPECT_EQ(s.read("r.h"), reference_declarations("R_BIN", kEol));
}

// What build systems use: a fragment of its own per table, replaced whole; the progress in a log,
// with failures and findings on stderr naming the table; findings that fail the run.
TEST(Cli, BuildSystemOptions) {
  const std::string eol = kEol;
  const std::string findings = findings_on_stderr("r.bin");
  // log_lines 8 + 7 is the eight lines before the strings plus the seven per-string lines of the
  // findings table; --strict adds one closing error line, 16 in all.
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
    bool committed;         // r_bin.c written and the fragment replaced
    std::size_t log_lines;  // in r.log, 0: no log
    std::string log_last;   // the log's last line
  } cases[] = {
      {{"--replace-include", "r.bin", "r.decl"}, 0, findings, true, 0, ""},
      {{"--replace-include", "--log", "r.log", "r.bin", "r.decl"},
       0,
       findings,
       true,
       8 + 7,
       "text len 0"},
      {{"--log=r.log", "--strict", "--replace-include", "r.bin", "r.decl"},
       kFailed,
       findings +
           "strtab2c: r.bin: error: findings in r.bin fail the run (--strict) (full "
           "output: r.log)" +
           eol,
       false,
       8 + 7 + 1,
       "error: findings in r.bin fail the run (--strict)"},
      {{"--log", "r.log", "bad.bin", "r.decl"},
       kFailed,
       "strtab2c: bad.bin: error: unsupported encoding 0 (full output: r.log)" + eol +
           "strtab2c: bad.bin: not a string resource file: it holds 0 bytes, fewer than the 16 "
           "of its header" +
           eol +
           "strtab2c: a string resource file begins with a 16-byte header (the string count in "
           "bytes 4-5, the encoding in byte 9), then a 16-byte entry per string (its offset in "
           "bytes 0-3, its length in bytes 4-5), then the strings' bytes" +
           eol,
       false,
       3,
       "error: unsupported encoding 0"},
      {{"--log", "gone/r.log", "r.bin", "r.decl"},
       kFailed,
       "strtab2c: error: open log gone/r.log failed: No such file or directory" + eol,
       false,
       0,
       ""},
      // A log that is one of the run's files would cut it to nothing: the input, the include.
      {{"--log", "r.bin", "r.bin", "r.decl"},
       kFailed,
       "strtab2c: error: log r.bin would overwrite r.bin" + eol,
       false,
       0,
       ""},
      {{"--log", "new.h", "r.bin", "new.h"},  // not there yet: the same path
       kFailed,
       "strtab2c: error: log new.h would overwrite new.h" + eol,
       false,
       0,
       ""},
      {{"--log=./r.decl", "r.bin", "r.decl"},
       kFailed,
       "strtab2c: error: log ./r.decl would overwrite r.decl" + eol,
       false,
       0,
       ""},
      {{"--log", "r.log", "dir.bin", "r.decl"},  // a directory where the output goes
       kFailed,
       "strtab2c: dir.bin: open output dir_bin.c failed (full output: r.log)" + eol +
           "strtab2c: dir_bin.c: Is a directory" + eol,
       false,
       8,
       "open output dir_bin.c failed"},
  };
  // Every case gets every fixture: bad.bin is empty, dir_bin.c is a directory so dir.bin cannot
  // open its output, and r.decl holds old text a committed run replaces.
  for (const auto& c : cases) {
    ToolDir s;
    s.write("r.bin", findings_table());
    s.write("bad.bin", "");
    s.write("dir.bin", findings_table());
    s.mkdir("dir_bin.c");
    s.write("r.decl", "// old\n");
    const RunResult r = s.run(c.args);
    const std::string what = c.args[0] + " " + c.args[1];
    EXPECT_EQ(r.status, c.status) << what;
    EXPECT_EQ(r.err, c.err) << what;
    // r.log exists exactly when a log is expected; refused or unopenable logs leave none behind.
    EXPECT_EQ(s.exists("r.log"), c.log_lines > 0) << what;
    const std::vector<std::string> log = split_lines(s.read("r.log"));
    EXPECT_EQ(log.size(), c.log_lines) << what;
    EXPECT_EQ(log.empty() ? "" : log.back(), c.log_last) << what;
    // With a log, stdout stays empty: the log takes it all.
    const bool logged = std::any_of(c.args.begin(), c.args.end(), [](const std::string& a) {
      return a.compare(0, 5, "--log") == 0;
    });
    EXPECT_EQ(r.out.empty(), logged) << what;
    EXPECT_EQ(s.read("r.decl"), c.committed ? reference_declarations("R_BIN", kEol) : "// old\n")
        << what;
    EXPECT_EQ(s.exists("r_bin.c"), c.committed) << what;
    // The input is unchanged in every case, including the one whose --log named r.bin itself.
    EXPECT_EQ(s.read("r.bin"), findings_table()) << what;
    // new.h never appears, so the refusal comes before the include is created.
    EXPECT_FALSE(s.exists("new.h")) << what;
  }
}

// The table's own header: written beside the generated file, left untouched (its time stamp
// too) while its text stays the same, rewritten when the count changes; never over an input.
TEST(Cli, TableHeaderChangesOnlyWithItsText) {
  namespace fs = std::filesystem;
  ToolDir s;
  const std::vector<std::string> args = {"--table-header", "t.bin", "inc.h"};
  s.write("t.bin", table({"a", "b"}));
  ASSERT_EQ(s.run(args).status, 0);
  // The first 56 characters cover both include lines and the start of the next declaration,
  // showing that the table header is included right after the API header.
  EXPECT_EQ(s.read("t_bin.c").substr(0, 56),
            "#include <res_manager_api.h> \n#include \"t_bin.h\"\n\nstatic");
  EXPECT_NE(s.read("t_bin.h").find("\n#define RES_STRING_T_BIN_COUNT 2u\n"), std::string::npos);
  // Backdating by an hour makes any rewrite visible as a changed time stamp, even within the
  // clock's resolution.
  const auto old = fs::last_write_time(s.path("t_bin.h")) - std::chrono::hours(1);
  fs::last_write_time(s.path("t_bin.h"), old);
  // New strings but the same count of two: the header's text is unchanged, so its time stamp must
  // stay while t_bin.c takes the new bytes.
  s.write("t.bin", table({"x", "yz"}));
  ASSERT_EQ(s.run(args).status, 0);
  EXPECT_EQ(fs::last_write_time(s.path("t_bin.h")), old);
  EXPECT_NE(s.read("t_bin.c").find("0x79, 0x7a"), std::string::npos);
  // A third string changes the count to 3, which changes the header's text and forces a rewrite.
  s.write("t.bin", table({"x", "yz", ""}));
  ASSERT_EQ(s.run(args).status, 0);
  EXPECT_NE(fs::last_write_time(s.path("t_bin.h")), old);
  EXPECT_NE(s.read("t_bin.h").find("\n#define RES_STRING_T_BIN_COUNT 3u\n"), std::string::npos);
  EXPECT_EQ(s.list(), (std::vector<std::string>{"inc.h", "t.bin", "t_bin.c", "t_bin.h"}));
  // An include path equal to the table header's own path is refused rather than written over.
  const RunResult r = s.run({"--table-header", "t.bin", "t_bin.h"});
  EXPECT_EQ(r.status, kFailed);
  EXPECT_EQ(r.lines.back(), "error: output t_bin.h would overwrite t_bin.h");
}

TEST(Cli, EmptyTable) {
  ToolDir s;
  // A header with a count of zero and nothing after it: the run lines hold no per-string entries.
  s.write("e.bin", header(0));
  const RunResult r = s.run({"e.bin", "e.h"});
  EXPECT_EQ(r.status, 0);
  expect_run_lines(r, "e.bin", "e_bin.c", "e_bin", false, {});
  EXPECT_EQ(s.read("e_bin.c"), reference_source("E_BIN", {}));
}

TEST(Cli, RunsTwiceAndAcrossTables) {
  ToolDir s;
  s.write("en.bin", table({"Yes"}));
  s.write("de.bin", table({"Ja", "Nein"}));
  s.write("res.h", "// shared\n");
  // The same table run twice appends its declarations twice: the include grows by one block per
  // successful run, with no check for repeats.
  ASSERT_EQ(s.run({"en.bin", "res.h"}).status, 0);
  ASSERT_EQ(s.run({"en.bin", "res.h"}).status, 0);
  ASSERT_EQ(s.run({"de.bin", "res.h"}).status, 0);
  EXPECT_EQ(s.read("en_bin.c"), reference_source("EN_BIN", {"Yes"}));
  EXPECT_EQ(s.read("de_bin.c"), reference_source("DE_BIN", {"Ja", "Nein"}));
  const std::string eol = kEol;
  EXPECT_EQ(s.read("res.h"), "// shared\n" + reference_declarations("EN_BIN", eol.c_str()) +
                                 reference_declarations("EN_BIN", eol.c_str()) +
                                 reference_declarations("DE_BIN", eol.c_str()));
}

TEST(Cli, ExtremeSizes) {
  ToolDir s;
  std::vector<std::string> many(65535);
  // Lengths cycle 1, 2, 3 and each byte is the low byte of i, giving the maximum count of 65535
  // with varied content.
  for (std::size_t i = 0; i < many.size(); ++i)
    many[i] = std::string(1 + i % 3, static_cast<char>(i));
  std::string big(65535, '\0');
  // i * 7 truncated to a char runs through every byte value, including 0, across the maximum
  // string length of 65535.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  s.write("many.bin", table(many));
  s.write("big.bin", table({big, "z"}));
  const RunResult r = s.run({"many.bin", "x.h"});
  EXPECT_EQ(r.status, 0);
  // Eight lines come before the strings, then one "text len" line per string.
  EXPECT_EQ(r.lines.size(), 8u + 65535u);
  EXPECT_EQ(s.read("many_bin.c"), reference_source("MANY_BIN", many));
  const RunResult b = s.run({"big.bin", "x.h"});
  EXPECT_EQ(b.status, 0);
  // Index 8 is the first per-string line, here the 65535-byte string's hex text length.
  EXPECT_EQ(b.lines[8], "text len " + std::to_string(reference_hex(big).size()));
  EXPECT_EQ(s.read("big_bin.c"), reference_source("BIG_BIN", {big, "z"}));
}

TEST(Cli, LongPathsAndNames) {
  ToolDir s;
  const std::string name(200, 'n');
  const std::string dir = std::string(120, 'd') + "/" + std::string(120, 'e');
  s.mkdir(dir);
  s.write(dir + "/" + name + ".bin", table({"q"}));
  const std::string input = dir + "/" + name + ".bin";
  const std::string include = dir + "/" + std::string(180, 'h') + ".h";
  const RunResult r = s.run({input, include});
  EXPECT_EQ(r.status, 0) << r.out;
  // The stem is the input name upper-cased, so 200 'n' become 200 'N'.
  std::string stem(200, 'N');
  EXPECT_EQ(s.read(dir + "/" + name + "_bin.c"), reference_source(stem + "_BIN", {"q"}));
  // A name near the system's 255: its temporary name must fit too.
  const std::string near(245, 'n');
  // 245 characters plus "_bin.c" make a 251-character output name, leaving only four characters
  // below 255 for anything added to the temporary name.
  s.write(near + ".bin", table({"q"}));
  const RunResult n = s.run({near + ".bin", "n.h"});
  EXPECT_EQ(n.status, 0) << n.err;
  EXPECT_EQ(s.read(near + "_bin.c"), reference_source(std::string(245, 'N') + "_BIN", {"q"}));
  if (kWindows) return;  // takes paths of any length through the \\?\\ form
  // Past the system's limit (PATH_MAX, 4096 bytes on Linux) the message says why.
  std::string too_long;
  while (too_long.size() < 5000) too_long += std::string(200, 'x') + "/";
  too_long += "res.h";
  const RunResult f = s.run({input, too_long});
  EXPECT_EQ(f.status, kFailed);
  // Opening the include is the only logged step; the system's own reason goes to stderr.
  EXPECT_EQ(f.lines, std::vector<std::string>{"open include " + too_long + " failed"});
  EXPECT_EQ(f.err, "strtab2c: " + too_long + ": File name too long\n");
}

}  // namespace
