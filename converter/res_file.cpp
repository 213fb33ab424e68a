#include "res_file.hpp"

#include <algorithm>
#include <cstring>

#include "messages.hpp"
#include "platform.hpp"

namespace strtab2c {

namespace {

constexpr std::size_t kReadBlock = std::size_t{1} << 20;

std::uint32_t byte(const char* at, int i) { return static_cast<unsigned char>(at[i]); }
// One load where the compiler sees the pattern.
std::uint32_t le32(const char* at) {
  return byte(at, 0) | byte(at, 1) << 8 | byte(at, 2) << 16 | byte(at, 3) << 24;
}

// An entry's string: its offset (up to 4 GiB - 1) and its 16-bit length.
struct Span {
  std::uint64_t offset;
  std::size_t length;
};
Span span(const char* entry) { return {le32(entry + kOffsetAt), le32(entry + kLengthAt) & 0xffff}; }

// How far a table reaches, from the size bytes of it read so far: its header, then its entries,
// then the furthest byte a string of theirs takes (*known: the last word). No byte past that is
// ever asked for, so none is read: a file that is no table, or a pipe without end, is not read
// whole.
std::uint64_t reach(const char* data, std::size_t size, bool* known) {
  if (size < kRecordSize) return kRecordSize;
  res_head head;
  std::memcpy(head.bytes, data, kRecordSize);
  if (head.encoding() != kSupportedEncoding) {
    *known = true;  // no table: its header is all that is asked for
    return kRecordSize;
  }
  const std::uint64_t entries_end = (1 + std::uint64_t{head.count()}) * kRecordSize;
  if (size < entries_end) return entries_end;
  *known = true;
  std::uint64_t end = entries_end;
  for (const char* at = data + kRecordSize; at < data + entries_end; at += kRecordSize) {
    const Span string = span(at);
    end = std::max<std::uint64_t>(end, string.offset + string.length);
  }
  return end;
}

}  // namespace

InputBytes::InputBytes(std::string_view bytes) {
  reserve(bytes.size() + kLongestString);
  if (!bytes.empty()) std::memcpy(ranges_[0].data, bytes.data(), bytes.size());
  ranges_[0].size = bytes.size();
  ranges_[0].last = ~std::uint64_t{0};
  ranges_[1] = ranges_[0];
}

void InputBytes::reserve(std::size_t capacity) const {
  if (capacity <= capacity_) return;
  std::unique_ptr<char[]> grown(new char[capacity]);
  if (ranges_[0].size > 0) std::memcpy(grown.get(), ranges_[0].data, ranges_[0].size);
  memory_[0] = std::move(grown);
  ranges_[0].data = memory_[0].get();
  capacity_ = capacity;
}

bool InputBytes::load(std::FILE* file, bool whole, std::string* err) {
  file_ = file;
  sized_ = regular_file_size(file, &file_size_);
  std::string_view head;
  if (whole || !sized_) {
    read_whole();
  } else {
    bytes(0, kRecordSize, kEntries, &head);
  }
  *err = error_;
  return err->empty();
}

void InputBytes::refill(Window window, std::uint64_t at) const {
  Range& r = ranges_[window];
  if (window == kStrings && at < r.at) {
    read_whole();
    return;
  }
  if (!r.data) {
    memory_[window].reset(new char[kWindow + kLongestString]);
    r.data = memory_[window].get();
  }
  r.at = at;
  r.size = 0;
  // A failed read ends the window where it failed: the run goes on and fails at intact().
  if (!read_at(file_, at, r.data, kWindow, &r.size) && error_.empty()) {
    error_ = last_error_text();
  }
  r.last = r.size < kWindow ? ~std::uint64_t{0} : at + r.size;
}

void InputBytes::read_whole() const {
  // From the start, as far as the table reaches or the file goes: a regular file's size and the
  // zeros give one allocation per step of the reach (the read that meets the end reads into the
  // zeros' room); a pipe doubles the buffer as it goes.
  ranges_[0] = Range{};
  memory_[1].reset();
  capacity_ = 0;
  std::rewind(file_);
  Range& r = ranges_[0];
  bool known = false;
  std::uint64_t end = kRecordSize;
  while (r.size < end) {
    const std::uint64_t grown =
        sized_ ? file_size_ : std::max<std::uint64_t>(2 * r.size, kReadBlock);
    reserve(static_cast<std::size_t>(std::min(end, grown)) + kLongestString);
    const std::size_t got = std::fread(
        r.data + r.size, 1,
        static_cast<std::size_t>(std::min<std::uint64_t>(capacity_, end) - r.size), file_);
    r.size += got;
    if (got == 0) break;
    if (!known) end = reach(r.data, r.size, &known);
  }
  if (std::ferror(file_) && error_.empty()) error_ = last_error_text();
  reserve(r.size + kLongestString);
  r.last = ~std::uint64_t{0};
  ranges_[1] = r;
}

bool InputBytes::intact(std::string* why) const {
  std::uint64_t now = 0;
  *why = !error_.empty() ? error_
         : sized_ && regular_file_size(file_, &now) && now < file_size_
             ? std::string(msg::kInputShrank)
             : std::string();
  return why->empty();
}

bool check_res_head(const InputBytes& input, res_head* head) {
  *head = res_head{};
  std::string_view bytes;
  head->found = input.bytes(0, kRecordSize, InputBytes::kEntries, &bytes);
  std::memcpy(head->bytes, bytes.data(), kRecordSize);  // the missing ones zeros
  return head->found == kRecordSize && head->encoding() == kSupportedEncoding;
}

bool ResTable::read(const InputBytes& input) {
  input_ = &input;
  return check_res_head(input, &head_);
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
  StringRead s;
  std::string_view record;
  if (input_->bytes(std::uint64_t{n} * kRecordSize, kRecordSize, InputBytes::kEntries, &record) <
      kRecordSize) {
    s.status = StringRead::Status::kMissingEntry;
    return s;
  }
  const auto [offset, length] = span(record.data());
  s.got = input_->bytes(offset, length, InputBytes::kStrings, &s.bytes);
  if (s.got < length) s.status = StringRead::Status::kShortString;
  return s;
}

}  // namespace strtab2c
