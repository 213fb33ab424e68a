/* Prints every UI string in English, then in German, switching language at run time through a
 * table of tables. The tables' own headers give each count as a constant, so the compiler checks
 * that every language holds every string. */
#include <stdio.h>

#include "ui_strings.h"

_Static_assert(RES_STRING_STRINGS_EN_BIN_COUNT == RES_STRING_STRINGS_DE_BIN_COUNT,
               "every language holds every string");
#define STRING_COUNT RES_STRING_STRINGS_EN_BIN_COUNT

struct language {
  const char* name;
  const uint8_t* const* strings; /* STRING_COUNT of them */
};

static const struct language languages[] = {
    {"en", RES_STRING_STRINGS_EN_BIN},
    {"de", RES_STRING_STRINGS_DE_BIN},
};

int main(void) {
  unsigned lang, i;
  for (lang = 0; lang < sizeof languages / sizeof languages[0]; ++lang) {
    for (i = 0; i < STRING_COUNT; ++i) {
      /* make_table stores each string with its terminating 0 byte. */
      printf("%s %u: %s\n", languages[lang].name, i + 1, (const char*)languages[lang].strings[i]);
    }
  }
  return 0;
}
