/* strtab2c_unpack: the decoder of tables that strtab2c --compress writes. Plain C99 (C++ may call
 * it), no library calls, no allocation, no recursion; a fixed stack of about 110 bytes. Compile
 * strtab2c_unpack.c with the same STRTAB2C_ADDRESS_SPACE as the tables it reads. */
#ifndef STRTAB2C_UNPACK_H
#define STRTAB2C_UNPACK_H

#include <stddef.h>
#include <stdint.h>

/* The address space the packed data lives in (avr-gcc's __flash, sdcc's __code); empty unless
 * the project defines it first. */
#ifndef STRTAB2C_ADDRESS_SPACE
#define STRTAB2C_ADDRESS_SPACE
#endif

/* The deepest nesting of the dictionary's pairs, which the encoder keeps to. */
#define STRTAB2C_UNPACK_DEPTH 32

#ifdef __cplusplus
extern "C" {
#endif

/* A packed table: each string is the code of its symbols (bytes 0-255, the end 256, and the
 * dictionary's pairs from 257), a canonical Huffman code read most significant bit first. */
typedef struct strtab2c_packed {
  uint32_t count;      /* strings */
  uint8_t block_shift; /* the strings of a block: 1 << block_shift */
  uint8_t max_bits;    /* the longest code */
  /* How many codes have each length 1 .. max_bits (element 0 unused). */
  const STRTAB2C_ADDRESS_SPACE uint16_t* codes;
  /* The symbols, shortest code first, by symbol within a length. */
  const STRTAB2C_ADDRESS_SPACE uint16_t* symbols;
  /* Symbol 257 + k stands for pairs[2k] then pairs[2k + 1]. */
  const STRTAB2C_ADDRESS_SPACE uint16_t* pairs;
  /* String i begins at bit blocks[i >> block_shift] + starts[i] of bits. */
  const STRTAB2C_ADDRESS_SPACE uint32_t* blocks;
  const STRTAB2C_ADDRESS_SPACE uint16_t* starts;
  const STRTAB2C_ADDRESS_SPACE uint8_t* bits;
} strtab2c_packed;

/* Writes at most capacity bytes of string index (from 0, as the pointer table counts) to out and
 * returns its full length: strtab2c_unpack(t, i, NULL, 0) asks for the length. An index at or
 * past the count returns 0 and writes nothing. No terminator is added. */
size_t strtab2c_unpack(const STRTAB2C_ADDRESS_SPACE strtab2c_packed* table, uint32_t index,
                       uint8_t* out, size_t capacity);

#ifdef __cplusplus
}
#endif

#endif
