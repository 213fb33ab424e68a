#include "res_file.hpp"

#include <algorithm>
#include <cstring>

#include "platform.hpp"

namespace strtab2c {

namespace {

constexpr std::size_t kReadBlock = std::size_t{1} << 20;

std::uint32_t little_endian(const char* at, std::size_t bytes) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < bytes; ++i) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(at[i])) << (8 * i);
  }
  return value;
}

}  // namespace

InputBytes::InputBytes(std::string_view bytes) {
  reserve(bytes.size() + kLongestString);
  if (!bytes.empty()) std::memcpy(data_.get(), bytes.data(), bytes.size());
  size_ = bytes.size();
  pad();
}

void InputBytes::reserve(std::size_t capacity) {
  if (capacity <= capacity_) return;
  std::unique_ptr<char[], void (*)(char*)> grown(allocate_input(capacity), release_input);
  if (size_ > 0) std::memcpy(grown.get(), data_.get(), size_);
  data_ = std::move(grown);
  capacity_ = capacity;
}

void InputBytes::pad() {
  reserve(size_ + kLongestString);
  std::memset(data_.get() + size_, 0, kLongestString);
}

bool InputBytes::load(std::FILE* file, std::string* err) {
  file_ = file;
  sized_ = regular_file_size(file, &file_size_);
  // A regular file's size and the zeros give one allocation (the read that meets the end reads
  // into the zeros' room); a pipe doubles the buffer as it goes.
  reserve(sized_ ? static_cast<std::size_t>(file_size_) + kLongestString : kReadBlock);
  for (;;) {
    const std::size_t got = std::fread(data_.get() + size_, 1, capacity_ - size_, file);
    size_ += got;
    if (got == 0) break;
    if (size_ == capacity_) reserve(2 * capacity_);
  }
  if (std::ferror(file)) {
    *err = last_error_text();
    return false;
  }
  pad();
  return true;
}

bool InputBytes::intact() const {
  std::uint64_t now = 0;
  return !sized_ || !regular_file_size(file_, &now) || now >= file_size_;
}

bool check_res_head(std::string_view file, res_head* head) {
  *head = res_head{};
  const std::size_t got = std::min(file.size(), kRecordSize);
  if (got > 0) std::memcpy(head->bytes, file.data(), got);  // an empty file may have no data
  return got == kRecordSize && head->encoding() == kSupportedEncoding;
}

bool ResTable::read(const InputBytes& input) {
  input_ = &input;
  return check_res_head(input.view(), &head_);
}

std::uint64_t ResTable::total() const {
  std::uint64_t total = 0;
  for (unsigned n = 1; n <= head_.count(); ++n) total += string(n).bytes.size();
  return total;
}

std::size_t ResTable::longest() const {
  std::size_t longest = 0;
  for (unsigned n = 1; n <= head_.count(); ++n) longest = std::max(longest, string(n).bytes.size());
  return longest;
}

StringRead ResTable::string(unsigned n) const {
  const std::string_view file = input_->view();
  StringRead s;
  const std::uint64_t slot = std::uint64_t{n} * kRecordSize;
  if (slot + kRecordSize > file.size()) {
    s.status = StringRead::Status::kMissingEntry;
    return s;
  }
  const char* record = file.data() + slot;
  const std::uint64_t offset = little_endian(record + kOffsetAt, 4);  // up to 4 GiB - 1
  const std::size_t length = little_endian(record + kLengthAt, 2);
  const std::size_t at = static_cast<std::size_t>(std::min<std::uint64_t>(offset, file.size()));
  s.bytes = input_->padded(at, length);
  s.got = std::min(length, file.size() - at);
  if (s.got < length) s.status = StringRead::Status::kShortString;
  return s;
}

}  // namespace strtab2c
