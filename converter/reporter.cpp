/*
 * Renders the lines of a conversion run. Progress lines and findings are appended to the buffer
 * lines_ and written in pieces to standard output, or to the log once log_to() succeeds, while
 * notes, warnings and reasons go straight to stderr. Any path that writes to the stream directly
 * calls flush() first, so buffered lines stay ahead of it. fail() is the single failure path.
 * output_ok() is where a failed write shows, since the buffer's own writes never report one.
 */
#include "reporter.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "messages.hpp"
#include "naming.hpp"
#include "platform.hpp"
#include "res_file.hpp"

namespace strtab2c {

namespace {

constexpr int kFailure = -1;

// The length of a line without its line feed.
int text_size(std::string_view line) {
  // For example, "abc\n" and "abc" both give 3, and an empty line gives 0.
  return static_cast<int>(!line.empty() && line.back() == '\n' ? line.size() - 1 : line.size());
}

// "; did you mean --x?" for a misspelt option, or "".
std::string did_you_mean(const std::string& option) {
  const std::string nearest = nearest_option(option);
  // nearest_option() yields "" when no option is near, and that "" is returned as is.
  return nearest.empty() ? nearest : format(msg::kDidYouMean, nearest.c_str());
}

}  // namespace

// What a file that fails the header check holds, and what a string resource file looks like.
std::string not_a_table(const std::string& path, const res_head& head) {
  const std::string name = printable(path);
  // Fewer bytes than a record means the file ended inside the header, so only the count found is
  // reported.
  if (head.found < kRecordSize) {
    return format(msg::kNotATableShort, name.c_str(), static_cast<int>(head.found)) + "\n" +
           msg::kTableLayout;
  }
  const unsigned char byte = head.encoding();
  // The byte is also shown as a character only when it is printable ASCII other than a space: 'A'
  // adds " ('A')", and 0x01 adds nothing.
  const std::string shown = byte != ' ' && printable_ascii(byte) ? format(" ('%c')", byte) : "";
  return format(msg::kNotATableEncoding, name.c_str(), byte, shown.c_str()) + "\n" +
         msg::kTableLayout;
}

std::string bad_identifier(const std::string& input_path, const std::string& upper_stem) {
  const std::string bad = bad_identifier_character(upper_stem);
  if (bad.empty()) return bad;
  return format(msg::kBadIdentifier, input_path.c_str(), identifiers(upper_stem).table.c_str(),
                bad.c_str());
}

int Reporter::refused(const Conversion& conversion, const std::string& input_path) {
  // Any other status is reported as a table too large to compress, naming the limit and the
  // table's total string bytes.
  if (conversion.status() == Conversion::Status::kNotATable) {
    return fail(
        format(msg::kUnsupportedEncoding, static_cast<int>(conversion.table().head().encoding())),
        not_a_table(input_path, conversion.table().head()));
  }
  return fail(format(msg::kCompressTooLarge, static_cast<unsigned long long>(kPackMaxBytes),
                     input_path.c_str(),
                     static_cast<unsigned long long>(conversion.table().total())));
}

int Reporter::answer(const CommandLine& line, const char* version) {
  std::string err;
  if (line.action == CommandLine::Action::kVersion) print(msg::kVersion, version);
  if (line.action == CommandLine::Action::kHelp) print("%s%s", msg::kUsageLine, msg::kUsage);
  // Help and the version exit 0 only if what they printed reached the stream.
  if (line.action != CommandLine::Action::kIllegal) return output_ok(&err) ? 0 : fail({}, err);
  if (!line.unknown_option.empty()) {
    std::fprintf(stderr, msg::kUnknownOption, printable(line.unknown_option).c_str(),
                 did_you_mean(line.unknown_option).c_str());
  } else if (line.log_took_next) {
    std::fprintf(stderr, msg::kLogTookPath, printable(line.log_path).c_str());
  }
  return fail(msg::kIllegalParams, std::string(msg::kUsageLine) + "\n" + msg::kTryHelp);
}

Reporter::Reporter() {
  lines_.out = output_stream();
  std::setvbuf(lines_.out, nullptr, _IONBF, 0);  // lines_ is the buffer
}

Reporter::~Reporter() { flush(); }

bool Reporter::log_to(const std::string& log_path, const std::vector<std::string>& run_files,
                      std::string* err) {
  FileId log, other;
  // While the log does not exist, no run file can be that file, so only the path strings are
  // compared; otherwise the device and index identity also catches another name for the same file.
  const bool exists = path_id(log_path, &log, true) == PathState::kFound;
  for (const std::string& file : run_files) {
    if (file == log_path ||
        (exists && path_id(file, &other, true) == PathState::kFound && other == log)) {
      *err = format(msg::kLogWouldOverwrite, printable(log_path).c_str(), printable(file).c_str());
      return false;
    }
  }
  log_ = File(open_file(log_path, "w"));
  if (!log_) {
    *err = format(msg::kOpenLogFailed, printable(log_path).c_str(), last_error_text().c_str());
    return false;
  }
  std::setvbuf(log_.get(), nullptr, _IONBF, 0);
  flush();  // what came before goes where it was meant to go
  lines_.out = log_.get();
  mirror_log_ = printable(log_path);
  return true;
}

int Reporter::fail(std::string_view line, std::string_view reason) {
  flush();
  if (!line.empty()) std::fwrite(line.data(), 1, line.size(), lines_.out);
  // With a log, standard output carries none of the lines, so the failure line is repeated on
  // stderr with the table's name.
  if (!mirror_log_.empty() && !line.empty()) {
    std::fprintf(stderr, msg::kMirroredFailure, input_.c_str(), text_size(line), line.data(),
                 mirror_log_.c_str());
  } else if (reason.empty()) {
    reason = line.substr(0, static_cast<std::size_t>(text_size(line)));  // its own reason
  }
  while (!reason.empty()) {  // each line of it on a line of its own
    // For "a\nb", the first pass prints "a" and drops two bytes, and the second finds no line
    // feed, prints "b" and empties the view.
    const std::size_t end = std::min(reason.find('\n'), reason.size());
    std::fprintf(stderr, msg::kReason, printable(std::string(reason.substr(0, end))).c_str());
    reason.remove_prefix(std::min(end + 1, reason.size()));
  }
  return kFailure;
}

void Reporter::warn(const std::string& text) {
  std::fprintf(stderr, msg::kWarning, printable(text).c_str());
}

void Reporter::note_ignored(const CommandLine& line) {
  for (const std::string& option : line.ignored_options) {
    std::fprintf(stderr, msg::kUnknownOptionIgnored, printable(option).c_str(),
                 did_you_mean(option).c_str());
  }
  if (line.ignored.empty()) return;
  std::string ignored;
  for (const std::string& arg : line.ignored) ignored += " \"" + printable(arg) + "\"";
  std::fprintf(stderr, msg::kIgnoredArguments, ignored.c_str());
}

bool Reporter::output_ok(std::string* err) {
  flush();
  // ferror stays set after any failed fwrite in Lines::write, which reports success regardless, so
  // this one check covers every earlier line.
  if (std::fflush(lines_.out) == 0 && !std::ferror(lines_.out)) return true;
  const std::string why = last_error_text();
  *err = mirror_log_.empty() ? format(msg::kStdoutFailed, why.c_str())
                             : format(msg::kWriteLogFailed, mirror_log_.c_str(), why.c_str());
  return false;
}

void Reporter::missing_entry(unsigned n) {
  ++findings_;
  lines_.append(format(msg::kMissingEntry, static_cast<int>(n)));
  // Computed in 64 bits so a large n cannot wrap; for n = 3 the note names bytes 48 to 63.
  const unsigned long long entry = 16ull * n;  // where the format puts it
  std::fprintf(stderr, msg::kMissingEntryNote, input_.c_str(), n, entry, entry + 15);
}

void Reporter::unfit_length(unsigned n, std::size_t got, unsigned length) {
  ++findings_;
  lines_.append(format(msg::kUnfitLength, static_cast<int>(got), static_cast<int>(length)));
  std::fprintf(stderr, msg::kCutShortNote, input_.c_str(), n, got, length);
}

void Reporter::small_saving(std::size_t unpacked, std::size_t packed) {
  using ull = unsigned long long;
  // A packed size equal to or above the unpacked one gets the no-saving warning. Otherwise the
  // saving is given: 100 unpacked and 90 packed report 10.
  if (packed >= unpacked) {
    warn(format(msg::kNoSaving, input_.c_str(), ull{packed}, ull{unpacked}));
  } else {
    warn(format(msg::kSmallSaving, input_.c_str(), ull{unpacked - packed}, ull{packed},
                ull{unpacked}));
  }
}

void Reporter::name_input(const std::string& input_path) { input_ = printable(input_path); }

void Reporter::text_len(std::size_t length) {
  // Not printf, and rendered in place: per string, either would cost more than rendering a
  // short one.
  constexpr std::size_t kPrefix = sizeof msg::kTextLenPrefix - 1;
  constexpr std::size_t kLineMax = kPrefix + 21;  // 20 digits and the line feed
  static_assert(kLineMax <= TextOutput::kMinBuffer, "room() gives no more");
  char* at = lines_.room(kLineMax);
  std::memcpy(at, msg::kTextLenPrefix, kPrefix);
  // The last byte of the room is kept for the line feed; for length 42 the line is the prefix,
  // "42" and a line feed.
  char* end = std::to_chars(at + kPrefix, at + kLineMax - 1, length).ptr;
  *end++ = '\n';
  lines_.done(end);
}

void Reporter::flush() {
  std::string unused;  // a failed write shows in output_ok()
  lines_.flush(&unused);
}

}  // namespace strtab2c
