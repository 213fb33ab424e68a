/* Prints every UI string in English, then in German, switching language at run time through a
 * table of tables. The tables' own headers give each count as a constant, so the compiler checks
 * that every language holds every string. Built with COMPRESS (--compress), each string is
 * unpacked on its own into a buffer as long as the longest. */
#include <stdio.h>

#include "ui_strings.h"

_Static_assert(RES_STRING_STRINGS_EN_BIN_COUNT == RES_STRING_STRINGS_DE_BIN_COUNT,
               "every language holds every string");
#define STRING_COUNT RES_STRING_STRINGS_EN_BIN_COUNT

#ifdef RES_STRING_STRINGS_EN_BIN_LONGEST
typedef const strtab2c_packed* table_ref;
#define STRINGS_OF(table) (&(table))
#define LONGEST                                                                    \
  (RES_STRING_STRINGS_EN_BIN_LONGEST > RES_STRING_STRINGS_DE_BIN_LONGEST           \
       ? RES_STRING_STRINGS_EN_BIN_LONGEST                                         \
       : RES_STRING_STRINGS_DE_BIN_LONGEST)
static const char* string_at(table_ref table, unsigned i) {
  static uint8_t buffer[LONGEST];
  strtab2c_unpack(table, i, buffer, sizeof buffer);
  return (const char*)buffer; /* make_table stores each string with its terminating 0 byte */
}
#else
typedef const uint8_t* const* table_ref;
#define STRINGS_OF(table) (table)
static const char* string_at(table_ref table, unsigned i) {
  return (const char*)table[i]; /* make_table stores each string with its terminating 0 byte */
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
      printf("%s %u: %s\n", languages[lang].name, i + 1, string_at(languages[lang].strings, i));
    }
  }
  return 0;
}
