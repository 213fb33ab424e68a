/* The first string of a packed table, unpacked. */
#include <stdio.h>

#include "tables.h"

int main(void) {
  uint8_t text[RES_STRING_A_BIN_LONGEST + 1] = {0};
  strtab2c_unpack(&RES_STRING_A_BIN, 0, text, RES_STRING_A_BIN_LONGEST);
  printf("%s|%u\n", (const char*)text, (unsigned)RES_STRING_A_BIN_CNT);
  return 0;
}
