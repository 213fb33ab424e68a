/* Prints every UI string in English, then in German, switching language at run time through a
 * table of tables. The tables' own headers give each count as a constant, so the compiler checks
 * that every language holds every string. Built with COMPRESS (--compress), each string is read
 * a byte at a time by the reader, with no buffer. */
#include <stdio.h>

#include "ui_strings.h"

_Static_assert(RES_STRING_STRINGS_EN_BIN_COUNT == RES_STRING_STRINGS_DE_BIN_COUNT,
               "every language holds every string");
#define STRING_COUNT RES_STRING_STRINGS_EN_BIN_COUNT

#ifdef RES_STRING_STRINGS_EN_BIN_LONGEST
typedef const strtab2c_packed* table_ref;
#define STRINGS_OF(table) (&(table))
static void print_string(table_ref table, unsigned i) {
  strtab2c_reader reader;
  int c;
  strtab2c_open(&reader, table, i);
  /* make_table stores each string with its terminating 0 byte */
  while ((c = strtab2c_next(&reader)) > 0) putchar(c);
}
#else
typedef const uint8_t* const* table_ref;
#define STRINGS_OF(table) (table)
static void print_string(table_ref table, unsigned i) {
  fputs((const char*)table[i], stdout); /* each string stored with its terminating 0 byte */
}
#endif

struct language {
  const char* name;
  table_ref strings; /* STRING_COUNT of them */
};

static const struct language languages[] = {
    {"en", STRINGS_OF(RES_STRING_STRINGS_EN_BIN)},
    {"de", STRINGS_OF(RES_STRING_STRINGS_DE_BIN)},
};

int main(void) {
  unsigned lang, i;
  for (lang = 0; lang < sizeof languages / sizeof languages[0]; ++lang) {
    for (i = 0; i < STRING_COUNT; ++i) {
      printf("%s %u: ", languages[lang].name, i + 1);
      print_string(languages[lang].strings, i);
      putchar('\n');
    }
  }
  return 0;
}
