// --compress: a table's strings packed so that each one decodes alone, by unpack/strtab2c_unpack.c.
// A dictionary of byte pairs (pairs of pairs too), then a canonical Huffman code over the bytes,
// the pairs and an end symbol per string. Deterministic: the same strings give the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace strtab2c {

// What the decoder's strtab2c_packed points at, as the generated file defines it.
struct PackedTable {
  std::uint32_t count = 0;
  unsigned block_shift = 0;
  unsigned max_bits = 0;
  std::vector<std::uint16_t> codes;    // how many codes of each length; [0] unused
  std::vector<std::uint16_t> symbols;  // in the code's order
  std::vector<std::uint16_t> pairs;    // two symbols for each of 257, 258, ...
  std::vector<std::uint32_t> blocks;   // each block's first bit
  std::vector<std::uint16_t> starts;   // each string's first bit, from its block's
  std::vector<std::uint8_t> bits;
  std::vector<std::uint32_t> string_bits;  // each string's code length in bits
};

// The decoder's limits, which the code keeps to.
inline constexpr unsigned kPackEnd = 256;     // the end of a string
inline constexpr unsigned kPackDepth = 32;    // STRTAB2C_UNPACK_DEPTH
inline constexpr unsigned kPackMaxBits = 24;  // the longest code

PackedTable pack(const std::vector<std::string_view>& strings);

}  // namespace strtab2c
