// The string resource file. All fields are little-endian; bytes not named here are not
// interpreted.
//
//   position 0            header (16 bytes): bytes 4-5 the string count N, byte 9 the encoding
//   position 16 * n       entry of string n = 1 .. N (16 bytes): bytes 0-3 the offset of the
//                         string's first byte from the start of the file, bytes 4-5 its length
//   at each offset        the string's bytes, taken as they stand
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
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
  std::size_t found = 0;  // of the 16, how many the file holds

  std::uint16_t count() const {
    return static_cast<std::uint16_t>(bytes[kCountAt] | (bytes[kCountAt + 1] << 8));
  }
  std::uint8_t encoding() const { return bytes[kEncodingAt]; }
};

// The input's bytes, each range asked for followed by zeros where the file has none: a string
// that runs past the end is a view like any other, its missing bytes the zeros.
//
// Read whole (a pipe, a copy, or when the caller keeps strings for the run; as far as the table
// reaches, no further), every view stays valid as long as this does. A regular file read in
// part goes through two windows of kWindow bytes, one for the entries and one for the strings,
// each a buffer used again: a plain table's strings come in file order, so it is read once at
// the cost of a copy, with no fresh memory per 4 KiB of it. The first string that lies before
// the one read last has the file read whole from then on: a window each would cost far more. A
// view from a window is valid until the next range is asked for.
class InputBytes {
 public:
  static constexpr std::size_t kLongestString = 0xffff;  // a 16-bit length
  static constexpr std::size_t kWindow = std::size_t{1} << 16;
  enum Window { kEntries, kStrings };

  InputBytes() = default;
  explicit InputBytes(std::string_view bytes);  // a copy: for tests, the fuzzer, the benchmark
  // False on a read error, with *err the system's text for it. Memory that cannot be had
  // throws, as everywhere in the run.
  bool load(std::FILE* file, bool whole, std::string* err);
  // length bytes (at most kLongestString) from at in *bytes; returns how many the file holds.
  std::size_t bytes(std::uint64_t at, std::size_t length, Window window,
                    std::string_view* bytes) const {
    Range& r = ranges_[window];
    if (at < r.at || at + length > r.last) refill(window, at);
    const std::size_t from = static_cast<std::size_t>(std::min<std::uint64_t>(at - r.at, r.size));
    *bytes = std::string_view(r.data + from, length);
    if (from + length <= r.size) return length;
    std::memset(r.data + r.size, 0, from + length - r.size);  // past the end: zeros
    return r.size - from;
  }
  // False when what was read may not be the file: it is shorter now than when it was opened, or
  // a read in part failed (*why says which). Asked before committing: an output made from it
  // must not look newer than the input.
  bool intact(std::string* why) const;
  // A read in part failed (intact() tells why): what was read after it is no part of the file.
  bool failed() const { return !error_.empty(); }

 private:
  // Bytes [at, at + size) of the file at data, with room for kLongestString more.
  struct Range {
    char* data = nullptr;
    std::uint64_t at = 0;
    std::size_t size = 0;
    std::uint64_t last = 0;  // the end of what it answers: at + size, or all at the file's end
  };
  void reserve(std::size_t capacity) const;  // of the whole input
  void refill(Window window, std::uint64_t at) const;
  void read_whole() const;

  std::FILE* file_ = nullptr;
  std::uint64_t file_size_ = 0;  // of the regular file when opened
  bool sized_ = false;
  // Read whole, the input is one memory that both ranges span; in windows, one each.
  mutable std::unique_ptr<char[]> memory_[2];
  mutable std::size_t capacity_ = 0;
  mutable Range ranges_[2];
  mutable std::string error_;  // of the first failed read in part
};

// Copies the header into *head (zeroed first, so missing bytes read as 0). True only when all 16
// bytes are there and the encoding is the supported one.
bool check_res_head(const InputBytes& input, res_head* head);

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
// order), each a view valid as long as InputBytes says.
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
