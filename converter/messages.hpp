// Every line the tool prints, in one place. The tests spell the expected lines out literally, so
// that a changed text here shows as a failure there.
#pragma once

namespace strtab2c::msg {

// Standard output: the run's failures, each the last line of a failed run (exit -1).
inline constexpr char kIllegalParams[] = "illegal params\n";
inline constexpr char kOpenInclude[] = "open include %s failed\n";
inline constexpr char kOpenInput[] = "open input %s failed\n";
inline constexpr char kReadFailed[] = "error: read %s failed: %s\n";
inline constexpr char kInputShrank[] = "the file shrank while it was read";
inline constexpr char kUnsupportedEncoding[] = "error: unsupported encoding %d\n";
inline constexpr char kStrictIdentifier[] = "error: %s (--strict)\n";
inline constexpr char kControlCharacter[] =
    "error: input %s: a control character cannot stand in an identifier\n";
inline constexpr char kIncludeIsInput[] = "error: include %s is the input %s\n";
inline constexpr char kOpenOutput[] = "open output %s failed\n";
inline constexpr char kWouldOverwrite[] = "error: output %s would overwrite %s\n";
inline constexpr char kWriteFailed[] = "error: write %s failed\n";
inline constexpr char kReplaceFailed[] = "error: replace %s failed\n";
inline constexpr char kCompressTooLarge[] =
    "error: --compress takes at most %llu bytes of strings; %s claims %llu\n";
inline constexpr char kStrictFindings[] = "error: findings in %s fail the run (--strict)\n";
inline constexpr char kOutOfMemory[] = "error: out of memory\n";
inline constexpr char kSystemError[] = "error: %s\n";

// Standard error: a failure's reason, beside its line on stdout (a failed open or write: "<path>:
// <what the system said>"), or the line itself where it is its own reason, or alone (the two
// below, when stdout itself is what failed).
inline constexpr char kReason[] = "strtab2c: %s\n";
inline constexpr char kUsageLine[] =
    "usage: strtab2c [options] [--] <string resource file> <include file>";
inline constexpr char kTryHelp[] = "try 'strtab2c --help' (or -h) for the options";
// What the input is not, for a header that fails the check.
inline constexpr char kNotATableEncoding[] =
    "%s: not a string resource file: byte 9, its encoding, holds %d%s where a string resource "
    "file holds 2";
inline constexpr char kNotATableShort[] =
    "%s: not a string resource file: it holds %d bytes, fewer than the 16 of its header";
inline constexpr char kTableLayout[] =
    "a string resource file begins with a 16-byte header (the string count in bytes 4-5, the "
    "encoding in byte 9), then a 16-byte entry per string (its offset in bytes 0-3, its length "
    "in bytes 4-5), then the strings' bytes";
// A table whose identifiers are none: the run goes on, as build scripts may rely on it.
inline constexpr char kBadIdentifier[] =
    "table %s gives the identifier %s, which is not a valid C identifier: '%s' cannot stand in "
    "one. Rename the file so that its name, with its last '.' taken as '_', holds only letters, "
    "digits and '_'.";
inline constexpr char kWarning[] = "strtab2c: warning: %s\n";
inline constexpr char kSmallSaving[] =
    "%s: --compress saves only %llu bytes (the strings take %llu packed against %llu unpacked): "
    "the decoder's code (270 to 620 bytes) may take more than that";
inline constexpr char kNoSaving[] =
    "%s: --compress saves nothing: the strings take %llu bytes packed against %llu unpacked";
inline constexpr char kUnknownOption[] =
    "strtab2c: unknown option %s%s (a path that begins with \"--\" goes after \"--\")\n";
inline constexpr char kUnknownOptionIgnored[] = "strtab2c: warning: unknown option %s ignored%s\n";
inline constexpr char kDidYouMean[] = "; did you mean %s?";
inline constexpr char kLogTookPath[] =
    "strtab2c: --log took %s for its file, which leaves fewer than two paths (give --log a file "
    "of its own, or write --log=<file>)\n";
// Added to the reason of a failed open.
inline constexpr char kDashTable[] =
    "options begin with \"--\" (%s is none), and \"--\" ends them: a table whose name begins "
    "with '-' goes after \"--\"";
inline constexpr char kNoDirectory[] =
    "the directory %s does not exist: strtab2c creates no directories";
inline constexpr char kIgnoredArguments[] =
    "strtab2c: warning: only two paths are taken; ignored:%s (a path with a blank needs quotes)\n";
inline constexpr char kStdoutFailed[] = "error: write standard output failed: %s";
inline constexpr char kOpenLogFailed[] = "error: open log %s failed: %s";
inline constexpr char kWriteLogFailed[] = "error: write log %s failed: %s";
inline constexpr char kLogWouldOverwrite[] = "error: log %s would overwrite %s";
// With --log: the failure a build must show, repeated on stderr naming the input.
inline constexpr char kMirroredFailure[] = "strtab2c: %s: %.*s (full output: %s)\n";

// Progress lines of a run.
inline constexpr char kTraceWithArg[] = "%s %d: %s\n";
inline constexpr char kTrace[] = "%s %d\n";
inline constexpr char kTraceWithOutput[] = "%s %d : %s\n";
inline constexpr char kOff[] = "off %p\n";
inline constexpr char kVname[] = "vname %s\n";
inline constexpr char kOutpath[] = "outpath %s\n";
// "text len %d\n", one per string: printed without printf, which would dominate small tables.
inline constexpr char kTextLenPrefix[] = "text len ";

// The reader's lines; they do not fail the run. On stderr, every run, in words (the stdout lines
// are what build scripts may parse):
inline constexpr char kMissingEntryNote[] =
    "strtab2c: %s: string %u is missing: the file ends before its entry (bytes %llu to %llu)\n";
inline constexpr char kCutShortNote[] =
    "strtab2c: %s: string %u is cut short: %zu of its %u bytes are in the file (the rest are "
    "written as 0)\n";
inline constexpr char kMissingEntry[] = "error: cannot find string resource for id %d\n";
inline constexpr char kUnfitLength[] = "error: unfit string length %d vs %d\n";

// --version and --help.
inline constexpr char kVersion[] = "strtab2c %s\n";
// After kUsageLine.
inline constexpr char kUsage[] =
    "\n\n"
    "Writes one C source file, named after the string resource file (its last '.' as '_',\n"
    "plus \".c\") into the include file's directory: one byte array per string, a pointer\n"
    "table and a count. Then appends their extern declarations to the include file.\n"
    "Progress and errors go to standard output; the exit status is 0 on success, -1 on\n"
    "failure. Options may stand anywhere; \"--\" ends them, and arguments after the two paths\n"
    "are ignored. An include file that ends in '/' names the directory alone: nothing is\n"
    "appended (with --table-header the table's header has the declarations).\n"
    "  --portable-c   compiles and links everywhere: an empty string as one zero byte, an empty\n"
    "                 table as one null pointer, the table and count declared first, with C\n"
    "                 linkage for C++ (in the include file too)\n"
    "  --const-table  the table's pointers const too: the table goes to read-only memory\n"
    "  --lengths      a table RES_STRING_<STEM>_LEN of each string's length in bytes\n"
    "  --attribute-macros  each definition begins with a macro the project may define to place\n"
    "                 it: STRTAB2C_STRING_ATTRIBUTE, _TABLE_, _COUNT_, _LENGTHS_ATTRIBUTE\n"
    "  --string-literals  each string of 1 to 4095 bytes as a C string literal of exactly its\n"
    "                 bytes: compiles far faster; the file is then C only\n"
    "  --table-header  also <name>_<ext>.h beside the .c: the count as RES_STRING_<STEM>_COUNT,\n"
    "                 a constant, and the declarations, the arrays sized by it\n"
    "  --address-space  every type of the data qualified by STRTAB2C_ADDRESS_SPACE (e.g.\n"
    "                 __flash, __code); the table const; defined empty unless defined first\n"
    "  --compress     the strings packed into one strtab2c_packed RES_STRING_<STEM>, each\n"
    "                 read on its own by strtab2c_open()/strtab2c_next() or strtab2c_unpack()\n"
    "                 (unpack/strtab2c_unpack.c)\n"
    "For build systems that give each table an include file of its own:\n"
    "  --replace-include  the include file replaced by the declarations, not appended to\n"
    "  --log <file>       the progress lines into <file>; a failure also on stderr, naming the\n"
    "                     table (the reader's findings are on stderr in every run)\n"
    "  --strict           the reader's findings fail the run, and a table whose identifiers\n"
    "                     are no C identifiers is refused\n"
    "  -h, --help, --version\n"
    "More in the manual: man strtab2c, and docs/ (command-line.md, build-systems.md).\n";

}  // namespace strtab2c::msg
