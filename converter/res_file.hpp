// The string resource file. All fields are little-endian; bytes not named here are not
// interpreted.
//
//   position 0            header (16 bytes): bytes 4-5 the string count N, byte 9 the encoding
//   position 16 * n       entry of string n = 1 .. N (16 bytes): bytes 0-3 the offset of the
//                         string's first byte from the start of the file, bytes 4-5 its length
//   at each offset        the string's bytes, taken as they stand
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform.hpp"

namespace strtab2c {

inline constexpr std::size_t kRecordSize = 16;  // the header and each entry
inline constexpr std::size_t kCountAt = 4;      // header: unsigned 16-bit string count
inline constexpr std::size_t kEncodingAt = 9;   // header: encoding code
inline constexpr std::uint8_t kSupportedEncoding = 2;
inline constexpr std::size_t kOffsetAt = 0;  // entry: unsigned 32-bit offset
inline constexpr std::size_t kLengthAt = 4;  // entry: unsigned 16-bit length

struct res_head {
  std::uint8_t bytes[kRecordSize] = {};

  std::uint16_t count() const {
    return static_cast<std::uint16_t>(bytes[kCountAt] | (bytes[kCountAt + 1] << 8));
  }
  std::uint8_t encoding() const { return bytes[kEncodingAt]; }
};

// The input read whole into memory, a pipe as well as a file, followed by kLongestString zero
// bytes of its own: a string that runs past the end is a view like any other, its missing bytes
// the zeros, and stays valid as long as this does.
class InputBytes {
 public:
  static constexpr std::size_t kLongestString = 0xffff;  // a 16-bit length

  InputBytes() = default;
  explicit InputBytes(std::string_view bytes);  // a copy: for tests, the fuzzer, the benchmark
  // False on a read error, with *err the system's text for it. Memory that cannot be had
  // throws, as everywhere in the run.
  bool load(std::FILE* file, std::string* err);
  std::string_view view() const { return std::string_view(data_.get(), size_); }
  // length bytes from at (at most the size), those past the end as 0.
  std::string_view padded(std::size_t at, std::size_t length) const {
    return std::string_view(data_.get() + at, length);
  }
  // False when the file is shorter now than when it was read: what was read is not the file,
  // and an output made from it must not look newer than the input. Asked before committing.
  bool intact() const;

 private:
  void reserve(std::size_t capacity);
  void pad();

  std::FILE* file_ = nullptr;
  std::uint64_t file_size_ = 0;  // of the regular file when read
  bool sized_ = false;
  std::unique_ptr<char[], void (*)(char*)> data_{nullptr, release_input};
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// Copies the header into *head (zeroed first, so missing bytes read as 0). True only when all 16
// bytes are there and the encoding is the supported one.
bool check_res_head(std::string_view file, res_head* head);

struct StringRead {
  enum class Status {
    kOk,
    kMissingEntry,  // the entry's 16 bytes are not all in the file; bytes is empty
    kShortString,   // the string runs past the end; missing bytes are 0 in bytes
  };
  Status status = Status::kOk;
  std::string_view bytes;  // the string, exactly its entry's length
  std::size_t got = 0;     // bytes that were in the file
};

// A table: its header checked, then strings 1..N by number (entries may point anywhere, in any
// order), each a view valid as long as the input it was read from.
class ResTable {
 public:
  // False, with the header as found in head(), when the header fails the check.
  bool read(const InputBytes& input);
  const res_head& head() const { return head_; }
  StringRead string(unsigned n) const;
  // Bytes of all strings, as the entries claim them (missing entries none), and of the longest:
  // counted when asked, as only a packed table needs them.
  std::uint64_t total() const;
  std::size_t longest() const;

 private:
  const InputBytes* input_ = nullptr;
  res_head head_;
};

}  // namespace strtab2c
