#include "strtab2c_unpack.h"

/* The symbol of the next code. Canonical: the codes of each length follow those of the length
 * before, so code counts from the first code of its length up, while literal and pair step past
 * the symbols of the shorter codes (native widths; 16 bits do). */
static int next_symbol(strtab2c_reader* r) {
  const STRTAB2C_ADDRESS_SPACE uint16_t* counts = r->table->counts;
  const STRTAB2C_ADDRESS_SPACE uint8_t* literal = r->table->literals;
  const STRTAB2C_ADDRESS_SPACE uint8_t* at = r->at;
  uint_fast8_t mask = r->mask;
  uint_fast16_t code = 0, pair = 0, n;
  int symbol;
  for (;;) {
    code <<= 1;
    if (*at & mask) ++code;
    mask >>= 1;
    if (mask == 0) {
      mask = 0x80u;
      ++at;
    }
    n = *counts++;
    if (code < n) {
      symbol = literal[code];
      break;
    }
    code -= n;
    literal += n;
    n = *counts++;
    if (code < n) {
      symbol = STRTAB2C_END - (int)(pair + code); /* the end, the first of them, then the pairs */
      break;
    }
    code -= n;
    pair += n;
  }
  r->at = at;
  r->mask = (uint8_t)mask;
  return symbol;
}

void strtab2c_open(strtab2c_reader* reader, const STRTAB2C_ADDRESS_SPACE strtab2c_packed* table,
                   uint32_t index) {
  reader->table = table;
  reader->depth = 0;
  reader->mask = 0;
  if (index < table->count) {
    /* size_t: as wide as an address, so narrower where addresses are (AVR) */
    uint_fast8_t skip = (uint_fast8_t)((size_t)index % STRTAB2C_BLOCK);
    reader->at = table->bits + (size_t)table->blocks[(size_t)index / STRTAB2C_BLOCK];
    reader->mask = 0x80u;
    while (skip-- > 0) { /* the strings before it: their codes, their pairs left packed */
      while (next_symbol(reader) != STRTAB2C_END) {
      }
    }
  }
}

int strtab2c_next(strtab2c_reader* reader) {
  uint_fast8_t depth = reader->depth;
  int symbol;
  if (depth > 0) {
    symbol = reader->stack[--depth];
  } else {
    if (reader->mask == 0) return -1;
    symbol = next_symbol(reader);
    if (symbol == STRTAB2C_END) {
      reader->mask = 0;
      return -1;
    }
  }
  while ((unsigned)symbol > 255u) { /* a pair: its left symbol now, its right one later */
    /* ~symbol in 12 bits: the end 0, pair k 1 + k, from the code (-2 - k) or a field (4094 - k) */
    const STRTAB2C_ADDRESS_SPACE uint8_t* pair =
        reader->table->pairs + 3u * (~(unsigned)symbol & 0xfffu);
    const uint_fast16_t middle = pair[1]; /* read once: the stack's store may alias it */
    reader->stack[depth++] = (uint16_t)((middle | (uint_fast16_t)pair[2] << 8) >> 4);
    symbol = (int)((pair[0] | middle << 8) & 0xfffu);
  }
  reader->depth = (uint8_t)depth;
  return symbol;
}

size_t strtab2c_unpack(const STRTAB2C_ADDRESS_SPACE strtab2c_packed* table, uint32_t index,
                       uint8_t* out, size_t capacity) {
  strtab2c_reader reader;
  size_t length = 0;
  int c;
  strtab2c_open(&reader, table, index);
  while ((c = strtab2c_next(&reader)) >= 0) {
    if (length < capacity) out[length] = (uint8_t)c;
    ++length;
  }
  return length;
}
