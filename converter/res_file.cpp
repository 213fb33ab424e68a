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

bool InputBytes::load(std::FILE* file, std::string* err) {
  file_ = file;
  sized_ = regular_file_size(file, &file_size_);
  // A regular file's size (and one byte more, for the read that meets the end) gives one
  // allocation; a pipe doubles the buffer as it goes.
  for (std::size_t want = sized_ ? static_cast<std::size_t>(file_size_) + 1 : kReadBlock;;) {
    if (want > capacity_) {
      std::unique_ptr<char[]> grown(new char[want]);
      if (size_ > 0) std::memcpy(grown.get(), data_.get(), size_);
      data_ = std::move(grown);
      capacity_ = want;
    }
    const std::size_t got = std::fread(data_.get() + size_, 1, capacity_ - size_, file);
    size_ += got;
    if (got == 0) break;
    if (size_ == capacity_) want = 2 * capacity_;
  }
  if (!std::ferror(file)) return true;
  *err = last_error_text();
  return false;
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

StringSizes string_sizes(std::string_view file, unsigned count) {
  StringSizes sizes;
  for (unsigned n = 1; n <= count && std::uint64_t{n} * kRecordSize + kRecordSize <= file.size();
       ++n) {
    const std::size_t length = little_endian(file.data() + n * kRecordSize + kLengthAt, 2);
    sizes.total += length;
    sizes.longest = std::max(sizes.longest, length);
  }
  return sizes;
}

StringRead ResReader::read(unsigned n) {
  StringRead result;
  const std::uint64_t slot = std::uint64_t{n} * kRecordSize;
  if (slot + kRecordSize > file_.size()) {
    result.status = StringRead::Status::kMissingEntry;
    return result;
  }
  const char* record = file_.data() + slot;
  const std::uint64_t offset = little_endian(record + kOffsetAt, 4);  // unsigned: up to 4 GiB - 1
  const std::size_t length = little_endian(record + kLengthAt, 2);
  const std::size_t at = static_cast<std::size_t>(std::min<std::uint64_t>(offset, file_.size()));
  result.got = std::min(length, file_.size() - at);
  if (result.got == length) {
    result.bytes = file_.substr(at, length);
    return result;
  }
  result.status = StringRead::Status::kShortString;
  short_.assign(length, '\0');
  file_.copy(&short_[0], result.got, at);
  result.bytes = short_;
  return result;
}

}  // namespace strtab2c
