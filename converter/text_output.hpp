// Where generated text goes: one buffer, written out in large pieces when full and at the end.
// A file for the tool, memory for the tests and the fuzzer. The first failed write is the state
// of the whole output: nothing more is written after it, and flush() tells its reason.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace strtab2c {

class TextOutput {
 public:
  static constexpr std::size_t kDefaultBuffer = std::size_t{1} << 16;
  // Smaller sizes are raised to kMinBuffer, the most that room() is asked for.
  static constexpr std::size_t kMinBuffer = 64;

  explicit TextOutput(std::size_t buffer_size = kDefaultBuffer);
  virtual ~TextOutput() = default;
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;

  void append(std::string_view text) {
    if (size_ - used_ < text.size()) {
      append_in_pieces(text);
      return;
    }
    std::memcpy(buffer_.get() + used_, text.data(), text.size());
    used_ += text.size();
  }
  // At least `bytes` (at most kMinBuffer) of room to render into, the buffer written out first
  // when it has less; done() takes the end of what was rendered.
  char* room(std::size_t bytes) {
    if (size_ - used_ < bytes) write_out();
    return buffer_.get() + used_;
  }
  std::size_t room_left() const { return size_ - used_; }
  void done(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }
  // Writes out what is buffered; false when this or any earlier write failed, with *err saying
  // why.
  bool flush(std::string* err);
  bool ok() const { return error_.empty(); }

 protected:
  // False when not all of data could be written, with *err saying why (never empty).
  virtual bool write(const char* data, std::size_t size, std::string* err) = 0;

 private:
  void append_in_pieces(std::string_view text);
  void write_out();

  std::unique_ptr<char[]> buffer_;
  std::size_t size_;
  std::size_t used_ = 0;
  std::string error_;  // why the first failed write failed
};

}  // namespace strtab2c
