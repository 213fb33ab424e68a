/* strtab2c_unpack: the decoder of tables that strtab2c --compress writes. Plain C99 (C++ may call
 * it), no library calls, no allocation, no recursion. The format is described in docs/formats.md
 * ("The packed table"); the constants below are the ones the encoder keeps to.
 *
 * Compile strtab2c_unpack.c as C with the same STRTAB2C_ADDRESS_SPACE as the tables it reads.
 * On AVR a table in flash needs __flash there (in C; C++ callers pass the table's address on,
 * and the C decoder reads it): the attribute macros alone (PROGMEM) would have it read as RAM. */
#ifndef STRTAB2C_UNPACK_H
#define STRTAB2C_UNPACK_H

#include <stddef.h>
#include <stdint.h>

/* C++ has no named address spaces: a C++ caller sees the table as a plain object and only passes
 * its address to the decoder. */
#if defined(__cplusplus) && defined(STRTAB2C_ADDRESS_SPACE)
#undef STRTAB2C_ADDRESS_SPACE
#endif
/* The address space the packed data lives in (avr-gcc's __flash, sdcc's __code); empty unless
 * the project defines it first. */
#ifndef STRTAB2C_ADDRESS_SPACE
#define STRTAB2C_ADDRESS_SPACE
#endif

/* Whether STRTAB2C_ADDRESS_SPACE is empty, in #if: "__flash1" is no number. */
#define STRTAB2C_PASTE_(a, b) a##b
#define STRTAB2C_PASTE(a, b) STRTAB2C_PASTE_(a, b)
#define STRTAB2C_NO_ADDRESS_SPACE (STRTAB2C_PASTE(STRTAB2C_ADDRESS_SPACE, 1) == 1)

/* The format's version, which a generated table checks: tables are read by the decoder of the
 * strtab2c that made them. */
#define STRTAB2C_PACKED_FORMAT 2

/* The symbols: bytes 0-255, then the end of a string -1 and pair k -2 - k, in a pair's 12-bit
 * field 4094 - k (two's complement): as unsigned numbers all of these are above the bytes. */
#define STRTAB2C_END (-1)
#define STRTAB2C_FIRST_PAIR (-2)
/* The longest code, in bits: 16-bit arithmetic does on small chips. */
#define STRTAB2C_MAX_BITS 16u
/* The bits of a symbol in a pair: the pairs stop above the bytes, at 256 (3,839 pairs). */
#define STRTAB2C_PAIR_BITS 12u
/* Strings per block: reading one skips the codes of those before it in its block. */
#define STRTAB2C_BLOCK 8u
/* The reader's stack: a pair nested this deep still expands (the encoder nests them less). */
#define STRTAB2C_UNPACK_DEPTH 28u

#ifdef __cplusplus
extern "C" {
#endif

/* A packed table: each string is the code of its symbols, a canonical Huffman code read most
 * significant bit first, from the start of its block. Within a code length the literals (bytes)
 * come first, then the pairs: the end of a string, the first of them all, then the pairs
 * numbered -2, -3, ... in that order. */
typedef struct strtab2c_packed {
  uint32_t count; /* strings */
  /* For each code length from 1: how many of its codes are literals, how many pairs (the end
   * among them); then 0xffff twice, counts that every code is below. */
  const STRTAB2C_ADDRESS_SPACE uint16_t* counts;
  /* The literals' bytes, in the code's order. */
  const STRTAB2C_ADDRESS_SPACE uint8_t* literals;
  /* Pair k stands for its left symbol, then its right one, 12 bits each in the three bytes from
   * pairs[3 + 3k], low bits first: left = (b0 | b1 << 8) & 0xfff, right = (b1 | b2 << 8) >> 4.
   * The three bytes before them are the end's place: ~symbol & 0xfff counts the end 0, pair k
   * 1 + k. */
  const STRTAB2C_ADDRESS_SPACE uint8_t* pairs;
  /* Where each block of STRTAB2C_BLOCK strings begins in bits, in bytes: its first string
   * begins there, the others follow it in order. */
  const STRTAB2C_ADDRESS_SPACE uint32_t* blocks;
  const STRTAB2C_ADDRESS_SPACE uint8_t* bits;
} strtab2c_packed;

/* Reads one string a byte at a time, with no buffer. Plain state: a copy (memcpy) reads on from
 * the same place, independently of the original. */
typedef struct strtab2c_reader {
  /* The stack first and the pointers after it: small offsets from the reader's address for the
   * stack on Cortex-M0, and every field within the reach of a displacement on AVR. */
  uint8_t mask;  /* the next bit in *at; 0 once the string ended */
  uint8_t depth; /* symbols waiting on the stack */
  uint16_t stack[STRTAB2C_UNPACK_DEPTH];
  const STRTAB2C_ADDRESS_SPACE strtab2c_packed* table;
  const STRTAB2C_ADDRESS_SPACE uint8_t* at; /* the byte of the next bit */
} strtab2c_reader;

/* Sets reader to the start of string index (from 0, as the pointer table counts); an index at or
 * past the count reads as an empty string. */
void strtab2c_open(strtab2c_reader* reader, const STRTAB2C_ADDRESS_SPACE strtab2c_packed* table,
                   uint32_t index);
/* The string's next byte (0-255), or -1 at its end (and on every call after). */
int strtab2c_next(strtab2c_reader* reader);

/* Writes at most capacity bytes of string index to out and returns its full length:
 * strtab2c_unpack(t, i, NULL, 0) asks for the length. An index at or past the count returns 0
 * and writes nothing. No terminator is added. */
size_t strtab2c_unpack(const STRTAB2C_ADDRESS_SPACE strtab2c_packed* table, uint32_t index,
                       uint8_t* out, size_t capacity);

#ifdef __cplusplus
}
#endif

#endif
