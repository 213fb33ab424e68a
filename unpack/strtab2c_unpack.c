#include "strtab2c_unpack.h"

/* The symbol of the next code. Canonical: the codes of each length follow those of the length
 * before, so code counts from the first code of its length up (native widths; 16 bits do). */
static uint16_t next_symbol(strtab2c_reader* r) {
  const STRTAB2C_ADDRESS_SPACE strtab2c_packed* t = r->table;
  uint_fast16_t code = 0, skipped = 0;
  uint_fast8_t n = 0;
  for (;;) {
    uint_fast16_t codes;
    code = code * 2u + ((*r->at & r->mask) != 0);
    r->mask >>= 1;
    if (r->mask == 0) {
      r->mask = 0x80u;
      ++r->at;
    }
    codes = t->codes[++n];
    if (code < codes) return t->symbols[skipped + code];
    skipped += codes;
    code -= codes;
  }
}

void strtab2c_open(strtab2c_reader* reader, const STRTAB2C_ADDRESS_SPACE strtab2c_packed* table,
                   uint32_t index) {
  reader->table = table;
  reader->depth = 0;
  reader->mask = 0;
  if (index < table->count) {
    uint_fast8_t skip = (uint_fast8_t)(index % STRTAB2C_BLOCK);
    reader->at = table->bits + table->blocks[index / STRTAB2C_BLOCK];
    reader->mask = 0x80u;
    while (skip-- > 0) { /* the strings before it: their codes, their pairs left packed */
      while (next_symbol(reader) != STRTAB2C_END) {
      }
    }
  }
}

int strtab2c_next(strtab2c_reader* reader) {
  for (;;) {
    uint16_t symbol;
    if (reader->depth > 0) {
      symbol = reader->stack[--reader->depth];
    } else if (reader->mask == 0 || (symbol = next_symbol(reader)) == STRTAB2C_END) {
      reader->mask = 0;
      return -1;
    }
    if (symbol < STRTAB2C_END) return (int)symbol;
    { /* a pair: its left symbol, then its right one */
      const STRTAB2C_ADDRESS_SPACE uint16_t* pair =
          reader->table->pairs + 2u * (symbol - STRTAB2C_FIRST_PAIR);
      uint16_t* top = reader->stack + reader->depth;
      top[0] = pair[1];
      top[1] = pair[0];
      reader->depth += 2u;
    }
  }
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
