// End-to-end runs that fail: one line on stdout and exit status -1, the system's reason on stderr
// where there is one, and on disk nothing but what the row says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>

#include "cli_support.hpp"

using namespace testing_support;

namespace {

namespace fs = std::filesystem;

// Every file under the directory with its bytes; a directory or a link stands as a mark.
std::map<std::string, std::string> snapshot(const ToolDir& s) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(fs::u8path(s.dir()), ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // Keys are paths relative to the tool's directory in generic form, with '/', so that they
    // compare equal to the names the cases write, such as "gen/res.c" or "in_bin.c".
    const std::string rel = fs::relative(it->path(), fs::u8path(s.dir())).generic_u8string();
    // The link is tested first because is_directory follows links: a link to a directory would
    // otherwise be recorded as "<directory>", and a link to a file as its target's bytes, hiding a
    // replaced link.
    if (it->is_symlink()) {
      files[rel] = "<link to " + fs::read_symlink(it->path()).generic_u8string() + ">";
    } else {
      files[rel] = it->is_directory() ? "<directory>" : s.read(rel);
    }
  }
  return files;
}

// The files that differ, by name and size: the bytes themselves would swamp the report.
std::string differences(const std::map<std::string, std::string>& got,
                        const std::map<std::string, std::string>& want) {
  std::string text;
  // Only the keys of this union are used, and the values are looked up again in each map. insert
  // keeps got's entry for a shared name and adds the names that only want holds.
  std::map<std::string, std::string> all = got;
  all.insert(want.begin(), want.end());
  for (const auto& entry : all) {
    const auto g = got.find(entry.first), w = want.find(entry.first);
    // Files alike in both maps are left out of the report. A generated file the case did not
    // expect reads, for example, "in_bin.c: 120 bytes, expected none".
    if (g != got.end() && w != want.end() && g->second == w->second) continue;
    text += "\n  " + entry.first + ": " +
            (g == got.end() ? "missing" : std::to_string(g->second.size()) + " bytes") +
            ", expected " +
            (w == want.end() ? "none" : std::to_string(w->second.size()) + " bytes");
  }
  return text;
}

// Text with "<pid>" standing for any process id.
// Text as a regular expression that matches it alone.
std::string quoted(const std::string& text) {
  // Each regex special character gets a backslash, "$&" being the whole match, so "gen/in_bin.c."
  // becomes "gen/in_bin\.c\.". '<' and '>' are not special and pass through unchanged.
  return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

bool matches(const std::string& text, const std::string& expected) {
  // Only the first "<pid>" is widened; 5 is its length. For example, "x.<pid>.tmp" matches
  // "x.4711.tmp". Text without the mark must equal the expectation exactly.
  const std::size_t at = expected.find("<pid>");
  if (at == std::string::npos) return text == expected;
  return std::regex_match(text, std::regex(quoted(expected.substr(0, at)) + "[0-9]+" +
                                           quoted(expected.substr(at + 5))));
}

// A row of the manual's table of failures (docs/command-line.md): its line as a pattern (each
// <placeholder> and "..." any text), its exit status and what it says the run leaves.
struct DocumentedFailure {
  // The row's first cell exactly as written, the key by which coverage is counted at the end.
  std::string text;
  std::regex line;
  // The third cell, compared as text with "-1" to tell which rows end a run as failed.
  std::string exit;
  // The fourth cell, searched for words such as "nothing" or "created".
  std::string left;
};

std::vector<DocumentedFailure> documented_failures() {
  // The path is joined by literal concatenation with the macro. If the manual cannot be opened, no
  // rows are read and every case then fails its documented_here check.
  std::ifstream in(STRTAB2C_SOURCE_DIR "/docs/command-line.md");
  // The lazy cells split at the first " | " each, and the last one takes the rest of the line. The
  // second cell is matched but not captured.
  const std::regex row(R"(\| (.+?) \| .+? \| (.+?) \| (.+) \|)");
  const std::regex any(R"(<[^>]*>|\\\.\\\.\\\.)");  // <placeholder> or "..." once quoted
  std::vector<DocumentedFailure> rows;
  std::smatch cells;
  for (std::string text; std::getline(in, text);) {
    // Lines that are not four-cell table rows are skipped, and so is the header row, whose first
    // cell is "Line".
    if (!std::regex_match(text, cells, row) || cells[1] == "Line") continue;
    const std::string line = cells[1];
    const std::size_t open = line.find('`'), close = line.find('`', open + 1);
    const std::string shown =
        open == std::string::npos ? line : line.substr(open + 1, close - open - 1);
    // Quoting comes first, so "..." has become "\.\.\." by the time the second pattern looks for
    // it, while a <placeholder> is still intact. Both turn into ".*": "open input .* failed".
    rows.push_back(
        {line, std::regex(std::regex_replace(quoted(shown), any, ".*")), cells[2], cells[3]});
  }
  return rows;
}

// A name holding newlines and C text. The case expects the tool to refuse it before touching any
// file, and to show each newline as \x0a.
const std::string kControlName = "x[];\nint evil(void){return 42;}\nextern int y.bin";

struct FailureCase {
  // Used only in failure messages; several generated cases share a name.
  const char* name;
  // Makes the files the run meets; false where the case cannot be made here (it is skipped).
  std::function<bool(const ToolDir&)> setup;
  std::vector<std::string> args;
  std::string last;                         // stdout's last line ("": stdout stays empty)
  std::size_t lines;                        // stdout's lines
  std::string err;                          // stderr, without its line end
  std::map<std::string, std::string> left;  // what the run adds or changes; all else unchanged
  // How the run is made: a file-size limit, or where stdout goes.
  RunOptions options = {};
  const char* held = nullptr;  // kept from being written or replaced during the run
};

// Setup for cases that need no files at all.
bool none(const ToolDir&) { return true; }
// Enough lines that stdout's buffer is written before the run ends.
bool many_strings(const ToolDir& s) {
  // 8000 one-character strings. The include exists beforehand, and since these cases leave
  // nothing, it must still read "// before" after the run.
  s.write("in.bin", table(std::vector<std::string>(8000, "s")));
  s.write("inc.h", "// before\n");
  return true;
}
// No dot in the input's name: its output, gen/res.c, is the include file.
bool include_at_the_output(const ToolDir& s) {
  s.mkdir("gen");
  s.write("res", table({"a"}));
  // Written beforehand so that the snapshot proves the refusal leaves "keep me" as it was.
  s.write("gen/res.c", "keep me\n");
  return true;
}
RunOptions file_size_limit(long long bytes) {
  // Each helper sets one field and leaves the rest at their defaults.
  RunOptions o;
  o.file_size_limit = bytes;
  return o;
}
RunOptions stdout_to(const char* path) {
  RunOptions o;
  o.stdout_path = path;
  return o;
}
RunOptions stdout_broken_pipe() {
  RunOptions o;
  o.stdout_broken_pipe = true;
  return o;
}
bool one_string(const ToolDir& s) {
  s.write("in.bin", table({"a"}));
  return true;
}

TEST(CliFailures, EveryFailureEndsTheRunCleanly) {
  // The system's reason follows the path in each stderr line, as in "strtab2c: missing.bin: No
  // such file or directory".
  const std::string enoent = ": No such file or directory";
  // Stderr lines within one expectation are joined with the platform's line end. At the check, one
  // more is added for the last line.
  const std::string eol = kEol;
  const std::string usage =
      "strtab2c: usage: strtab2c [options] [--] <string resource file> <include file>" + eol +
      "strtab2c: try 'strtab2c --help' (or -h) for the options";
  // Begins with a line end, so the format's description is a second stderr line after the reason.
  const std::string layout =
      eol +
      "strtab2c: a string resource file begins with a 16-byte header (the string count in bytes "
      "4-5, the encoding in byte 9), then a 16-byte entry per string (its offset in bytes 0-3, "
      "its length in bytes 4-5), then the strings' bytes";
  const FailureCase cases[] = {
      {"one argument", one_string, {"in.bin"}, "illegal params", 1, usage, {}},
      {"include directory missing",
       one_string,
       {"in.bin", "nodir/inc.h"},
       "open include nodir/inc.h failed",
       1,
       "strtab2c: nodir/inc.h" + enoent + eol +
           "strtab2c: the directory nodir does not exist: strtab2c creates no directories",
       {}},
      {"include is a directory",
       [](const ToolDir& s) { return one_string(s) && (s.mkdir("inc.h"), true); },
       {"in.bin", "inc.h"},
       "open include inc.h failed",
       1,
       kWindows ? "strtab2c: inc.h: Permission denied" : "strtab2c: inc.h: Is a directory",
       {}},
      {"include held",
       [](const ToolDir& s) { return one_string(s) && (s.write("inc.h", "// before\n"), true); },
       {"in.bin", "inc.h"},
       "open include inc.h failed",
       1,
       kWindows ? "strtab2c: inc.h: Permission denied" : "strtab2c: inc.h: Operation not permitted",
       {},
       {},
       "inc.h"},
      {"include read-only",
       [](const ToolDir& s) {
         s.write("inc.h", "// before\n");
         // Every write bit is removed, so opening the existing include for writing is refused to
         // an ordinary user.
         fs::permissions(fs::u8path(s.path("inc.h")),
                         fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                         fs::perm_options::remove);
         // Root writes read-only files on POSIX, and under wine.
         return one_string(s) && !running_as_root() && !under_wine();
       },
       {"in.bin", "inc.h"},
       "open include inc.h failed",
       1,
       "strtab2c: inc.h: Permission denied",
       {}},
      {"input missing",
       none,
       {"missing.bin", "inc.h"},
       "open input missing.bin failed",
       2,
       "strtab2c: missing.bin" + enoent,
       {}},
      {"an option taken for the input",
       none,
       {"-c", "inc.h"},
       "open input -c failed",
       2,
       "strtab2c: warning: table -c gives the identifier RES_STRING_-C, which is not a valid C "
       "identifier: '-' cannot stand in one. Rename the file so that its name, with its last '.' "
       "taken as '_', holds only letters, digits and '_'." +
           eol + "strtab2c: -c" + enoent + eol +
           "strtab2c: options begin with \"--\" (-c is none), and \"--\" ends them: a table "
           "whose name begins with '-' goes after \"--\"",
       {}},
      {"input is a directory",  // POSIX opens it and fails the read; Windows refuses the open
       [](const ToolDir& s) { return s.mkdir("in.bin"), true; },
       {"in.bin", "inc.h"},
       kWindows ? "open input in.bin failed" : "error: read in.bin failed: Is a directory",
       kWindows ? 2u : 3u,
       kWindows ? "strtab2c: in.bin: Permission denied" : "strtab2c: in.bin: Is a directory",
       {}},
      {"empty input",
       [](const ToolDir& s) { return s.write("in.bin", ""), true; },
       {"in.bin", "inc.h"},
       "error: unsupported encoding 0",
       3,
       "strtab2c: in.bin: not a string resource file: it holds 0 bytes, fewer than the 16 of "
       "its header" +
           layout,
       {}},
      {"encoding 3, the include kept",
       [](const ToolDir& s) {
         // Encoding byte 3, as the expected message shows. The include exists beforehand and must
         // be left unchanged.
         s.write("in.bin", table({"a"}, 3));
         return s.write("inc.h", "#pragma once\n"), true;
       },
       {"in.bin", "inc.h"},
       "error: unsupported encoding 3",
       3,
       "strtab2c: in.bin: not a string resource file: byte 9, its encoding, holds 3 where a "
       "string resource file holds 2" +
           layout,
       {}},
      {"a text file",
       [](const ToolDir& s) { return s.write("notes.txt", "hello world, a text file\n"), true; },
       {"notes.txt", "inc.h"},
       "error: unsupported encoding 108",
       3,
       "strtab2c: notes.txt: not a string resource file: byte 9, its encoding, holds 108 ('l') "
       "where a string resource file holds 2" +
           layout,
       {}},
      {"more strings than --compress packs",  // refused before the outputs are made
       [](const ToolDir& s) {
         // 65535 entries each claiming 65535 bytes give 65535 × 65535 = 4294836225, the figure in
         // the message, far above 67108864. Every offset is 0, so the file itself stays small.
         std::string file = header(65535);
         for (unsigned n = 1; n <= 65535; ++n) file += entry(0, 65535);
         return s.write("huge.bin", file), true;
       },
       {"--compress", "huge.bin", "inc.h"},
       "error: --compress takes at most 67108864 bytes of strings; huge.bin claims 4294836225",
       3,
       "strtab2c: error: --compress takes at most 67108864 bytes of strings; huge.bin claims "
       "4294836225",
       {}},
      {"no C identifier, with --strict",  // refused before any file is touched
       [](const ToolDir& s) { return s.write("strings-en.bin", table({"a"})), true; },
       {"--strict", "strings-en.bin", "inc.h"},
       "error: table strings-en.bin gives the identifier RES_STRING_STRINGS-EN_BIN, which is not "
       "a valid C identifier: '-' cannot stand in one. Rename the file so that its name, with "
       "its last '.' taken as '_', holds only letters, digits and '_'. (--strict)",
       1,
       "strtab2c: error: table strings-en.bin gives the identifier RES_STRING_STRINGS-EN_BIN, "
       "which is not a valid C identifier: '-' cannot stand in one. Rename the file so that its "
       "name, with its last '.' taken as '_', holds only letters, digits and '_'. (--strict)",
       {}},
      {"a control character in the name",  // refused before any file is touched
       [](const ToolDir& s) { return kWindows || (s.write(kControlName, table({"ab"})), true); },
       {kControlName, "inc.h"},
       "error: input x[];\\x0aint evil(void){return 42;}\\x0aextern int y.bin: a control "
       "character cannot stand in an identifier",
       1,
       "strtab2c: error: input x[];\\x0aint evil(void){return 42;}\\x0aextern int y.bin: a "
       "control character cannot stand in an identifier",
       {}},
      {"a directory at the output",
       [](const ToolDir& s) { return one_string(s) && (s.mkdir("in_bin.c"), true); },
       {"in.bin", "inc.h"},
       "open output in_bin.c failed",
       8,
       "strtab2c: in_bin.c: Is a directory",
       {}},
      {"a read-only output directory",
       [](const ToolDir& s) {
         s.mkdir("gen");
         s.write("gen/inc.h", "");
         // Removing only the owner's write bit keeps gen from taking new files. The tool's
         // temporary "in_bin.c.<pid>.tmp" cannot be made, and gen/inc.h must stay empty.
         fs::permissions(fs::u8path(s.path("gen")), fs::perms::owner_write,
                         fs::perm_options::remove);
         return one_string(s) && !kWindows && !running_as_root();
       },
       {"in.bin", "gen/inc.h"},
       "open output gen/in_bin.c failed",
       8,
       "strtab2c: gen/in_bin.c.<pid>.tmp: Permission denied",
       {}},
      {"a file-size limit on the generated file",
       [](const ToolDir& s) {
         // A 4000-byte string, whose generated source the case expects to pass the 8192-byte limit
         // given to the run.
         s.write("in.bin", table({std::string(4000, 'x')}));
         // The comma operator writes the include and then yields !kWindows, so the case is skipped
         // on Windows.
         return s.write("inc.h", "// before\n"), !kWindows;
       },
       {"in.bin", "inc.h"},
       "error: write in_bin.c failed",
       10,
       "strtab2c: in_bin.c: File too large",
       {},
       file_size_limit(8192)},
      {"a file-size limit on the include",  // the generated file fits, the declarations do not
       [](const ToolDir& s) {
         s.write("in.bin", table({"x"}));
         // 5000 bytes already, under a 5010-byte limit. in_bin.c is expected in full, while inc.h
         // must still hold exactly its 5000 bytes after the failed write.
         return s.write("inc.h", std::string(5000, '/')), !kWindows;
       },
       {"in.bin", "inc.h"},
       "error: write inc.h failed",
       10,
       "strtab2c: inc.h: File too large",
       {{"in_bin.c", reference_source("IN_BIN", {"x"})}},
       file_size_limit(5010)},
      {"a full log",
       [](const ToolDir& s) { return many_strings(s) && !kWindows && fs::exists("/dev/full"); },
       {"--log", "/dev/full", "in.bin", "inc.h"},
       "",
       0,
       "strtab2c: error: write log /dev/full failed: No space left on device",
       {}},
      {"a full standard output",
       [](const ToolDir& s) { return many_strings(s) && !kWindows && fs::exists("/dev/full"); },
       {"in.bin", "inc.h"},
       "",
       0,
       "strtab2c: error: write standard output failed: No space left on device",
       {},
       stdout_to("/dev/full")},
      {"a standard output whose reader is gone",
       many_strings,
       {"in.bin", "inc.h"},
       "",
       0,
       "strtab2c: error: write standard output failed: Broken pipe",
       {},
       stdout_broken_pipe()},
      {"the output is the include",
       include_at_the_output,
       {"res", "gen/res.c"},
       "error: output gen/res.c would overwrite gen/res.c",
       8,
       "strtab2c: error: output gen/res.c would overwrite gen/res.c",
       {}},
      {"the output is the include, spelt otherwise",
       include_at_the_output,
       {"res", "gen/../gen/res.c"},
       "error: output gen/../gen/res.c would overwrite gen/../gen/res.c",
       8,
       "strtab2c: error: output gen/../gen/res.c would overwrite gen/../gen/res.c",
       {}},
      {"the output is the input through a link",
       [](const ToolDir& s) {
         s.mkdir("gen");
         s.write("gen/tbl.c", table({"a"}));
         // Windows gets a hard link, elsewhere a relative symlink. Either way "tbl" reaches the
         // bytes of gen/tbl.c, the very file the run would write as its output.
         if (kWindows) {
           fs::create_hard_link(fs::u8path(s.path("gen/tbl.c")), fs::u8path(s.path("tbl")));
         } else {
           fs::create_symlink("gen/tbl.c", fs::u8path(s.path("tbl")));
         }
         return true;
       },
       {"tbl", "gen/inc.h"},
       "error: output gen/tbl.c would overwrite tbl",
       8,
       "strtab2c: error: output gen/tbl.c would overwrite tbl",
       {}},
      {"a held output",
       [](const ToolDir& s) {
         s.write("t.bin", table({"ab"}));
         // The existing t_bin.c is held during the run; the replace must fail and leave "held\n"
         // in place.
         return s.write("t_bin.c", "held\n"), true;
       },
       {"t.bin", "t.h"},
       "error: replace t_bin.c failed",
       10,
       kWindows ? "strtab2c: t_bin.c: Permission denied"
                : "strtab2c: t_bin.c: Operation not permitted",
       {},
       {},
       "t_bin.c"},
  };
  // The input named as the include, in each spelling.
  std::vector<FailureCase> all(std::begin(cases), std::end(cases));
  // Files of every length a header needs, each described as what it is: too short, or a header
  // whose encoding byte (byte 9, here 7) is wrong.
  for (std::size_t length = 0; length <= 16; ++length) {
    // Byte 9 is set to 7 only once the file reaches it. At length 10, stdout reports encoding 7
    // while stderr still reports 10 bytes, too few for a header. At 16, stderr names the encoding.
    std::string file(length, '\x01');
    if (length > 9) file[9] = '\x07';
    const std::string encoding = length > 9 ? "7" : "0";
    all.push_back({"a file of few bytes",
                   [file](const ToolDir& s) { return s.write("in.bin", file), true; },
                   {"in.bin", "inc.h"},
                   "error: unsupported encoding " + encoding,
                   3,
                   length < 16 ? "strtab2c: in.bin: not a string resource file: it holds " +
                                     std::to_string(length) +
                                     " bytes, fewer than the 16 of its "
                                     "header" +
                                     layout
                               : "strtab2c: in.bin: not a string resource file: byte 9, its "
                                 "encoding, holds 7 where a string resource file holds 2" +
                                     layout,
                   {}});
  }
  // The input named as the include four ways: plainly, with "./", through a hard link, and through
  // a symlink. Every setup makes both links, except that Windows gets no symlink, and there the
  // "soft.h" case returns false and is skipped.
  for (const char* include : {"t.bin", "./t.bin", "hard.h", "soft.h"}) {
    all.push_back({include,
                   [include](const ToolDir& s) {
                     s.write("t.bin", table({"ab"}));
                     fs::create_hard_link(fs::u8path(s.path("t.bin")),
                                          fs::u8path(s.path("hard.h")));
                     if (!kWindows) fs::create_symlink("t.bin", fs::u8path(s.path("soft.h")));
                     return !kWindows || std::string(include) != "soft.h";
                   },
                   {"t.bin", include},
                   std::string("error: include ") + include + " is the input t.bin",
                   3,
                   std::string("strtab2c: error: include ") + include + " is the input t.bin",
                   {}});
  }
  // The manual is read once; every case is matched against all its rows.
  const std::vector<DocumentedFailure> documented = documented_failures();
  // Texts of the rows that at least one case matched; the final loop looks each row up here.
  std::set<std::string> covered;
  for (const FailureCase& c : all) {
    // The manual's row of this failure says what the run leaves, and it is what the run left
    // (where two rows read alike, one of them).
    const std::string line = c.last.empty() ? c.err.substr(0, c.err.find('\n')) : c.last;
    bool documented_here = false, agrees = false;
    for (const DocumentedFailure& d : documented) {
      if (!std::regex_match(line, d.line)) continue;
      documented_here = true;
      covered.insert(d.text);
      // Taken as claiming nothing is left when the cell never says "created" but does say
      // "nothing", "unchanged" or "untouched". One matching row that fits whether the case leaves
      // anything is enough.
      const bool says_none = d.left.find("created") == std::string::npos &&
                             (d.left.find("nothing") != std::string::npos ||
                              d.left.find("unchanged") != std::string::npos ||
                              d.left.find("untouched") != std::string::npos);
      agrees = agrees || says_none == c.left.empty();
    }
    // These two checks run before setup, so cases skipped on this system are still held to the
    // manual.
    EXPECT_TRUE(documented_here) << c.name << ": no row of the manual's table for " << line;
    EXPECT_TRUE(agrees) << c.name << ": the manual says otherwise of what is left";
    // A fresh directory per case keeps one case's files out of the next one's snapshot.
    ToolDir s;
    if (!c.setup(s)) continue;  // cannot be made here
    // Taken after setup, so only what the run itself does is compared.
    const std::map<std::string, std::string> before = snapshot(s);
    if (c.held && !hold_file(s.path(c.held))) continue;  // needs root and ext4 on Linux
    const RunResult r = s.run(c.args, c.options);
    // Released before checking, so that a failed expectation cannot leave the file held.
    if (c.held) release_file(s.path(c.held));
    EXPECT_EQ(r.status, kFailed) << c.name;
    EXPECT_EQ(r.lines.size(), c.lines) << c.name << "\n" << r.out;
    EXPECT_EQ(r.lines.empty() ? "" : r.lines.back(), c.last) << c.name;
    // An empty expectation requires an empty stderr. Otherwise the text plus one line end must
    // match, with "<pid>" standing for digits.
    EXPECT_TRUE(matches(r.err, c.err.empty() ? "" : c.err + kEol)) << c.name << ": " << r.err;
    std::map<std::string, std::string> expected = before;
    // Names outside left must keep their bytes, and no other file may appear or vanish.
    for (const auto& [name, bytes] : c.left) expected[name] = bytes;
    const std::map<std::string, std::string> after = snapshot(s);
    EXPECT_TRUE(after == expected) << c.name << ": " << differences(after, expected);
  }
  // Every failure row is run here, but for those the fault tests make (memory, a shrinking
  // input, the signals) and the reader's findings, which fail nothing.
  for (const DocumentedFailure& d : documented) {
    // Exempt rows: those made by other tests, reader findings, rows not ending in -1, and on
    // Windows the read failure, which cannot happen there.
    const bool elsewhere = d.text.find("out of memory") != std::string::npos ||
                           d.text.find("shrank") != std::string::npos ||
                           d.text.find("(none") != std::string::npos ||
                           d.text.find("log <file>") != std::string::npos ||
                           d.text.find("findings in") != std::string::npos || d.exit != "-1" ||
                           // Windows refuses to open a directory: the read never fails there
                           (kWindows && d.text.find("error: read") != std::string::npos);
    // The set holds each text once, so 1 means at least one case ran the row.
    EXPECT_TRUE(elsewhere || covered.count(d.text) == 1) << "no case runs the row " << d.text;
  }
}

}  // namespace
