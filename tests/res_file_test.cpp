#include "res_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <thread>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

#include "convert.hpp"
#include "platform.hpp"
#include "scratch.hpp"
#include "sinks.hpp"
#include "table_builder.hpp"

using namespace strtab2c;
using namespace testing_support;
using Status = StringRead::Status;

namespace {

struct HeadCase {
  const char* name;
  std::string bytes;
  bool ok;
  int encoding;
};

TEST(ResHead, AcceptsOnlyWholeHeadersOfEncodingTwo) {
  std::string ten(10, '\0');
  ten[9] = 2;
  std::string fifteen = header(3).substr(0, 15);
  const HeadCase cases[] = {
      {"empty", "", false, 0},
      {"nine bytes", std::string(9, '\x02'), false, 0},
      {"ten bytes, byte 9 is 2", ten, false, 2},
      {"fifteen bytes", fifteen, false, 2},
      {"encoding 0", header(1, 0), false, 0},
      {"encoding 1", header(1, 1), false, 1},
      {"encoding 3", header(1, 3), false, 3},
      {"encoding 255", header(1, 255), false, 255},
      {"valid", header(7), true, 2},
      {"valid with more data", header(7) + "xyz", true, 2},
  };
  for (const auto& c : cases) {
    res_head head;
    EXPECT_EQ(check_res_head(InputBytes(c.bytes), &head), c.ok) << c.name;
    EXPECT_EQ(head.found, std::min<std::size_t>(c.bytes.size(), 16)) << c.name;
    EXPECT_EQ(head.encoding(), c.encoding) << c.name;
  }
}

TEST(ResHead, CountIsLittleEndianUnsigned) {
  for (unsigned count : {0u, 1u, 258u, 65535u}) {
    res_head head;
    ASSERT_TRUE(check_res_head(InputBytes(header(static_cast<std::uint16_t>(count))), &head));
    EXPECT_EQ(head.count(), count);
  }
}

// Strings 1..N of file: held whole in memory, or read from a file on disk in windows (each view
// then valid until the next string).
struct Read {
  explicit Read(const std::string& bytes, bool windows = false) : input(bytes) {
    if (windows) {
      scratch.write("t.bin", bytes);
      file = File(open_file(scratch.path("t.bin"), "rb"));
      input = InputBytes();
      std::string err;
      EXPECT_TRUE(input.load(file.get(), false, &err)) << err;
    }
    table.read(input);
  }
  StringRead operator[](unsigned n) const { return table.string(n); }
  Scratch scratch;
  File file;
  InputBytes input;
  ResTable table;
};

struct ReadCase {
  const char* name;
  std::string file;
  unsigned n;
  Status status;
  std::string bytes;
  std::size_t got;
};

TEST(ReadTable, EdgeCases) {
  const std::string two = table({"Hi", ""});
  // Entry 1 claims 8 bytes but only 3 follow it.
  const std::string short_string = header(1) + entry(32, 8) + "abc";
  // count 3, but the file ends 4 bytes into entry 2's slot.
  const std::string cut_index = header(3) + entry(36, 1) + std::string(4, '\0');
  // Entry 2's slot holds string 1's bytes, which read as offset 4, length 2: the count field.
  const std::string slot_in_strings = header(2) + entry(32, 16) + entry(4, 2);
  const ReadCase cases[] = {
      {"plain", two, 1, Status::kOk, "Hi", 2},
      {"length 0", two, 2, Status::kOk, "", 0},
      {"slot past the end", header(3) + entry(48, 2) + "Hi", 3, Status::kMissingEntry, "", 0},
      {"runs past the end", short_string, 1, Status::kShortString, std::string("abc\0\0\0\0\0", 8),
       3},
      {"slot partly past the end", cut_index, 2, Status::kMissingEntry, "", 0},
      {"offset past the end", header(1) + entry(1000, 2), 1, Status::kShortString,
       std::string(2, '\0'), 0},
      {"slot read from string bytes", slot_in_strings, 2, Status::kOk, std::string("\x02\x00", 2),
       2},
      {"high bytes", table({std::string("\x00\x80\xff", 3)}), 1, Status::kOk,
       std::string("\x00\x80\xff", 3), 3},
  };
  for (const auto& c : cases) {
    for (bool windows : {false, true}) {
      const Read read(c.file, windows);
      const StringRead r = read[c.n];
      EXPECT_EQ(r.status, c.status) << c.name << windows;
      EXPECT_EQ(std::string(r.bytes), c.bytes) << c.name << windows;
      EXPECT_EQ(r.got, c.got) << c.name << windows;
    }
  }
}

// Whatever the layout (strings out of order, past the end, sharing bytes, the index cut short),
// each string is exactly the bytes its entry names, the missing ones as 0, read whole or in
// windows (in file order, each string in windows; out of it, read whole from the first string
// that lies back).
TEST(ReadTable, MatchesTheEntriesOnScatteredLayouts) {
  std::mt19937 rng(7);
  for (int round = 0; round < 12; ++round) {
    const bool windows = round >= 4;
    const unsigned count = 300;
    std::string file = header(count);
    std::string data(3 << 20, '\0');
    for (auto& c : data) c = static_cast<char>(rng());
    const std::uint64_t data_start = 16 * (count + 1);
    std::vector<std::pair<std::uint32_t, std::uint16_t>> entries;  // as written: the oracle
    for (unsigned n = 1; n <= count; ++n) {
      const std::uint16_t length =
          static_cast<std::uint16_t>(rng() % (round % 4 == 3 ? 65536 : 40000));
      std::uint32_t offset;
      switch (rng() % 4) {
        case 0:
          offset = static_cast<std::uint32_t>(data_start + rng() % data.size());
          break;
        case 1:
          offset = static_cast<std::uint32_t>(data_start + data.size() - rng() % 1000);
          break;
        case 2:
          offset = 0xffffffffu - rng() % 3;
          break;
        default:
          offset = static_cast<std::uint32_t>(data_start + (n * 9973) % data.size());
      }
      entries.emplace_back(offset, length);
    }
    if (round >= 8) std::sort(entries.begin(), entries.end());
    for (const auto& [offset, length] : entries) file += entry(offset, length);
    file += data;
    if (round % 4 == 2) file.resize(16 * 200 + 5);  // index itself cut short

    const Read read(file, windows);
    for (unsigned n = 1; n <= count; ++n) {
      const StringRead r = read[n];
      if (16 * n + 16 > file.size()) {
        EXPECT_EQ(r.status, Status::kMissingEntry) << n;
        continue;
      }
      const auto [offset, length] = entries[n - 1];
      std::string expect(length, '\0');
      const std::size_t got =
          offset < file.size() ? std::min<std::size_t>(length, file.size() - offset) : 0;
      if (got) expect.replace(0, got, file, offset, got);
      ASSERT_EQ(r.got, got) << "round " << round << " n " << n;
      ASSERT_EQ(std::string(r.bytes), expect) << "round " << round << " n " << n;
      EXPECT_EQ(r.status, got == length ? Status::kOk : Status::kShortString);
    }
  }
}

// Offsets of 2 GiB and more are positions, not negative numbers.
TEST(ReadTable, OffsetsFromTwoGiBUpAreUnsigned) {
  const std::string file = header(2) + entry(0x80000010u, 3) + entry(0xfffffff0u, 2);
  const Read read(file, true);
  for (unsigned n : {1u, 2u}) {
    const StringRead r = read[n];
    EXPECT_EQ(r.status, Status::kShortString);
    EXPECT_EQ(r.got, 0u);
    EXPECT_EQ(r.bytes, std::string(n == 1 ? 3 : 2, '\0'));
  }
}

// Read whole, a file is read as far as its table reaches and no further: what follows the
// furthest string is never asked for, and a file that is no table is read for its header alone.
TEST(InputBytes, AFileReadWholeIsReadAsFarAsItsTableReaches) {
  const std::uint32_t far = 48 + (3u << 20);  // past the first buffer of a pipe
  std::string tail(far - 48, '\0');
  for (std::size_t i = 0; i < tail.size(); ++i) tail[i] = static_cast<char>(i * 31 / 7);
  const struct {
    const char* name;
    std::string bytes;
    long read;
  } cases[] = {
      {"a text", std::string(1000, 'x'), 16},
      {"a table whose strings end before the file",
       header(2) + entry(48, 3) + entry(52, 4) + "abc_defg" + std::string(5000, 'z'), 56},
      {"the furthest string ends it",
       header(2) + entry(far, 1000) + entry(48, 3) + tail + std::string(1000, 'f') + "after",
       far + 1000},
  };
  Scratch scratch;
  for (const auto& c : cases) {
    scratch.write("t.bin", c.bytes);
    File in(open_file(scratch.path("t.bin"), "rb"));
    InputBytes input;
    std::string err;
    ASSERT_TRUE(input.load(in.get(), true, &err)) << c.name << err;
    EXPECT_EQ(std::ftell(in.get()), c.read) << c.name;
  }
#ifndef _WIN32
  // A pipe arrives in pieces: read as far as its table reaches, however it arrives.
  const std::string fifo = scratch.path("pipe.bin");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] { scratch.write("pipe.bin", cases[2].bytes); });
  File in(open_file(fifo, "rb"));
  InputBytes input;
  std::string err;
  const bool loaded = input.load(in.get(), false, &err);
  writer.join();
  ASSERT_TRUE(loaded) << err;
  std::string_view view;
  EXPECT_EQ(input.bytes(far, 2000, InputBytes::kStrings, &view), 1000u);
  EXPECT_EQ(view, std::string(1000, 'f') + std::string(1000, '\0'));
#endif
}

#ifndef _WIN32
// A read that fails partway ends its window where it failed: what lies after it reads as past
// the end, and intact() tells the failure, so that the run fails before it commits; a conversion
// stops there, with no findings for what it could not read.
TEST(InputBytes, AReadThatFailsPartwayIsToldBeforeTheEnd) {
  Scratch scratch;
  const std::uint32_t far = 48 + (1u << 20);
  std::string file = header(2) + entry(48, 3) + entry(far, 3) + "abc";
  file.resize(far);
  scratch.write("t.bin", file + "xyz");
  File in(open_file(scratch.path("t.bin"), "rb"));
  InputBytes input;
  std::string err;
  ASSERT_TRUE(input.load(in.get(), false, &err)) << err;
  ResTable table;
  ASSERT_TRUE(table.read(input));
  EXPECT_EQ(table.string(1).bytes, "abc");
  EXPECT_TRUE(input.intact(&err)) << err;
  // The descriptor can no longer be read: a write-only one stands in its place.
  const int null = open("/dev/null", O_WRONLY);
  ASSERT_EQ(dup2(null, fileno(in.get())), fileno(in.get()));
  close(null);
  const StringRead r = table.string(2);
  EXPECT_EQ(r.status, Status::kShortString);
  EXPECT_EQ(r.bytes, std::string(3, '\0'));
  EXPECT_FALSE(input.intact(&err));
  EXPECT_EQ(err, std::strerror(EBADF));
  RecordingDiagnostics diag;
  StringOutput out;
  EXPECT_TRUE(Conversion(input, "T", {}).write_source(out, diag, &err));
  EXPECT_EQ(diag.lines, std::vector<std::string>{});
}
#endif

}  // namespace
