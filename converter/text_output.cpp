#include "text_output.hpp"

#include <algorithm>

namespace strtab2c {

TextOutput::TextOutput(std::size_t buffer_size) : size_(std::max(buffer_size, kMinBuffer)) {
  buffer_.reset(new char[size_]);
}

void TextOutput::append_in_pieces(std::string_view text) {
  while (!text.empty()) {
    if (used_ == size_) write_out();
    const std::size_t n = std::min(text.size(), size_ - used_);
    std::memcpy(buffer_.get() + used_, text.data(), n);
    used_ += n;
    text.remove_prefix(n);
  }
}

void TextOutput::write_out() {
  // After a failed write the text is dropped: the run ends at its next check of ok().
  if (ok() && used_ > 0 && !write(buffer_.get(), used_, &error_) && error_.empty()) {
    error_ = "write failed";
  }
  used_ = 0;
}

bool TextOutput::flush(std::string* err) {
  write_out();
  if (ok()) return true;
  *err = error_;
  return false;
}

}  // namespace strtab2c
