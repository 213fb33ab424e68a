// --compress: a table's strings packed so that each one decodes alone, by unpack/strtab2c_unpack.c.
// A dictionary of byte pairs (pairs of pairs too), then a canonical Huffman code over the bytes,
// the pairs and an end symbol per string. Deterministic: the same strings give the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "strtab2c_unpack.h"

namespace strtab2c {

// What the decoder's strtab2c_packed points at, as the generated file defines it
// (unpack/strtab2c_unpack.h, docs/formats.md).
struct PackedTable {
  std::uint32_t count = 0;
  std::vector<std::uint16_t> counts;   // per code length from 1: its literals, its pairs; a stop
  std::vector<std::uint8_t> literals;  // the literals' bytes in the code's order
  std::vector<std::uint8_t> pairs;     // three bytes a pair: its two 12-bit symbols
  std::vector<std::uint32_t> blocks;   // each block's first byte
  std::vector<std::uint8_t> bits;
  std::vector<std::uint32_t> string_bits;  // each string's code length in bits
};

// The decoder's numbers, which the code keeps to: the format is the decoder's header.
inline constexpr unsigned kPackDepth = STRTAB2C_UNPACK_DEPTH;
inline constexpr unsigned kPackMaxBits = STRTAB2C_MAX_BITS;
inline constexpr unsigned kPackBlock = STRTAB2C_BLOCK;

PackedTable pack(const std::vector<std::string_view>& strings);

}  // namespace strtab2c
