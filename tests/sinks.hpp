// Generated text collected in memory, or refused past a budget, and a conversion's findings, for
// the tests.
#pragma once

#include <string>
#include <vector>

#include "convert.hpp"

namespace testing_support {

class StringOutput final : public strtab2c::TextOutput {
 public:
  explicit StringOutput(std::size_t buffer = kDefaultBuffer) : TextOutput(buffer) {}
  std::string text;

 private:
  bool write(const char* data, std::size_t size, std::string*) override {
    text.append(data, size);
    return true;
  }
};

// Takes writes while they fit in its budget; fails every one from the first that does not, as a
// full disk does, counting the calls.
class BudgetOutput final : public strtab2c::TextOutput {
 public:
  explicit BudgetOutput(std::size_t budget) : budget_(budget) {}
  int calls = 0;
  int failed_at = 0;  // the call that failed first, 0 while none did

 private:
  bool write(const char*, std::size_t size, std::string* err) override {
    ++calls;
    if (failed_at == 0 && size > budget_) failed_at = calls;
    if (failed_at != 0) {
      *err = "sink: No space left on device";
      return false;
    }
    budget_ -= size;
    return true;
  }
  std::size_t budget_;
};

// A conversion's findings and text lengths, one line each.
class RecordingDiagnostics final : public strtab2c::Diagnostics {
 public:
  void missing_entry(unsigned n) override { lines.push_back("missing " + std::to_string(n)); }
  void unfit_length(unsigned n, std::size_t got, unsigned length) override {
    lines.push_back("unfit " + std::to_string(n) + ": " + std::to_string(got) + " of " +
                    std::to_string(length));
  }
  void text_len(std::size_t length) override { lines.push_back("len " + std::to_string(length)); }
  std::vector<std::string> lines;
};

}  // namespace testing_support
