#include "strtab2c_unpack.h"

#define STRTAB2C_END 256u
#define STRTAB2C_FIRST_PAIR 257u

size_t strtab2c_unpack(const STRTAB2C_ADDRESS_SPACE strtab2c_packed* table, uint32_t index,
                       uint8_t* out, size_t capacity) {
  const STRTAB2C_ADDRESS_SPACE uint8_t* bits = table->bits;
  uint16_t stack[STRTAB2C_UNPACK_DEPTH];
  size_t length = 0;
  uint32_t at;
  if (index >= table->count) return 0;
  at = table->blocks[index >> table->block_shift] + table->starts[index];
  for (;;) {
    /* One code, a bit at a time: the codes of each length follow those of the length before. */
    uint32_t code = 0, first = 0, skipped = 0;
    unsigned n = 1, depth = 1;
    for (;;) {
      const uint16_t codes = table->codes[n];
      code |= (uint32_t)(bits[at >> 3] >> (7u - (at & 7u))) & 1u;
      ++at;
      if (code - first < codes || n >= table->max_bits) break;
      skipped += codes;
      first = (first + codes) << 1;
      code <<= 1;
      ++n;
    }
    stack[0] = table->symbols[skipped + (code - first)];
    if (stack[0] == STRTAB2C_END) return length;
    /* A pair is its left symbol, then its right one. */
    while (depth > 0) {
      const uint16_t symbol = stack[--depth];
      if (symbol < STRTAB2C_END) {
        if (length < capacity) out[length] = (uint8_t)symbol;
        ++length;
      } else {
        const uint32_t pair = 2u * (uint32_t)(symbol - STRTAB2C_FIRST_PAIR);
        stack[depth++] = table->pairs[pair + 1u];
        stack[depth++] = table->pairs[pair];
      }
    }
  }
}
