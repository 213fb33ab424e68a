// The printing of a run: progress lines on standard output (or a log), the reader's findings, the
// notes on stderr, and the one way out of a failed run. Only the run's top level prints, through
// one Reporter; the modules below it return their reasons.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.hpp"
#include "convert.hpp"
#include "platform.hpp"
#include "text_output.hpp"

namespace strtab2c {

// printf-style formatting into a string.
template <typename... Args>
std::string format(const char* fmt, const Args&... args) {
  const int n = std::snprintf(nullptr, 0, fmt, args...);
  std::string text(static_cast<std::size_t>(n > 0 ? n : 0) + 1, '\0');
  std::snprintf(&text[0], text.size(), fmt, args...);
  text.pop_back();
  return text;
}

// What a file that fails the header check holds, and what a string resource file looks like.
std::string not_a_table(const std::string& path, const res_head& head);
// The warning for a stem that gives no C identifier, or "" for one that does.
std::string bad_identifier(const std::string& input_path, const std::string& upper_stem);

// Every line of the run's output is gathered into one buffer and written in large pieces (the
// stream itself unbuffered): one stdio call per string would cost more than rendering it.
class Reporter final : public Diagnostics {
 public:
  Reporter();
  ~Reporter() override;
  Reporter(const Reporter&) = delete;
  Reporter& operator=(const Reporter&) = delete;

  // The run's lines go to the log at log_path from now on, and a failure is repeated on stderr,
  // naming the table. (The reader's findings are on stderr in every run.) Refused when the log
  // is one of the run's files (the same path, or the same file): opened, it would cut the input
  // or a shared header to nothing.
  bool log_to(const std::string& log_path, const std::vector<std::string>& run_files,
              std::string* err);
  // The table the lines on stderr name.
  void name_input(const std::string& input_path);

  // The answer to a command line that asks for no conversion: help, the version, or the
  // failure of an illegal one. Returns the exit status.
  int answer(const CommandLine& line, const char* version);
  // The failure of a conversion whose status is not kOk.
  int refused(const Conversion& conversion, const std::string& input_path);
  // A progress line, printf-style.
  template <typename... Args>
  void print(const char* fmt, const Args&... args) {
    lines_.append(format(fmt, args...));
  }

  // The one way out of a failed run: line (a whole line, or none) on standard output, and on
  // stderr its reason ("<path>: <what the system said>", or lines that say more), or the line
  // itself where it is its own reason. Returns the exit status -1. Takes views, so that telling a
  // failure of memory needs none.
  int fail(std::string_view line, std::string_view reason = {});
  // A warning on stderr; the run goes on.
  void warn(const std::string& text);
  // Notes on stderr about the arguments of a conversion that it ignores.
  void note_ignored(const CommandLine& line);
  // Everything printed so far reached standard output (or the log); false with *err saying why.
  bool output_ok(std::string* err);

  void missing_entry(unsigned n) override;
  void unfit_length(unsigned n, std::size_t got, unsigned length) override;
  void text_len(std::size_t length) override;
  void small_saving(std::size_t unpacked, std::size_t packed) override;
  // Missing entries and strings cut short so far.
  std::size_t findings() const { return findings_; }

 private:
  // The lines, written to out in large pieces; a failed write shows in output_ok().
  struct Lines final : TextOutput {
    std::FILE* out = nullptr;  // standard output, or the log
    bool write(const char* data, std::size_t size, std::string*) override {
      std::fwrite(data, 1, size, out);
      return true;
    }
  };
  void flush();

  Lines lines_;
  File log_;
  std::string input_;       // the table, as the lines on stderr name it
  std::string mirror_log_;  // set by log_to(): the log the full output is in
  std::size_t findings_ = 0;
};

}  // namespace strtab2c
