/* Unpacks every string of a packed table and compares it with the table file it was made from,
 * read here independently of the tool (missing entries empty, strings cut short by the file's
 * end padded with 0, as the tool reads them); then the decoder's edges: the length asked with no
 * room, a short buffer written no further than its capacity, an index past the count.
 * Compiled with -DTABLE=RES_STRING_<STEM> and the table's header included by -include. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static unsigned long le(const unsigned char* at, int bytes) {
  unsigned long v = 0;
  int i;
  for (i = bytes - 1; i >= 0; --i) v = (v << 8) | at[i];
  return v;
}

int main(int argc, char** argv) {
  static unsigned char file[1 << 24], want[65536], got[65536 + 8];
  size_t size, n, count, bad = 0;
  FILE* f = argc == 2 ? fopen(argv[1], "rb") : NULL;
  if (!f) return 2;
  size = fread(file, 1, sizeof file, f);
  fclose(f);
  count = size >= 16 ? le(file + 4, 2) : 0;
  if (TABLE.count != count) return 3;
  for (n = 1; n <= count; ++n) {
    size_t length = 0, k, have;
    if (16 * n + 16 <= size) {
      const unsigned long offset = le(file + 16 * n, 4);
      length = le(file + 16 * n + 4, 2);
      memset(want, 0, length);
      for (k = 0; k < length && offset + k < size; ++k) want[k] = file[offset + k];
    }
    memset(got, 0xAA, sizeof got);
    have = strtab2c_unpack(&TABLE, (uint32_t)(n - 1), got, length);
    if (have != length || memcmp(got, want, length) != 0 || got[length] != 0xAA ||
        strtab2c_unpack(&TABLE, (uint32_t)(n - 1), NULL, 0) != length) {
      if (bad++ < 5) fprintf(stderr, "string %lu differs\n", (unsigned long)n);
      continue;
    }
    if (length > 1) {
      memset(got, 0xAA, sizeof got);
      have = strtab2c_unpack(&TABLE, (uint32_t)(n - 1), got, length / 2);
      if (have != length || memcmp(got, want, length / 2) != 0 || got[length / 2] != 0xAA) {
        if (bad++ < 5) fprintf(stderr, "string %lu overruns a short buffer\n", (unsigned long)n);
      }
    }
  }
  memset(got, 0xAA, sizeof got);
  if (strtab2c_unpack(&TABLE, (uint32_t)count, got, sizeof got) != 0 || got[0] != 0xAA ||
      strtab2c_unpack(&TABLE, 0xffffffffu, got, sizeof got) != 0) {
    ++bad;
    fprintf(stderr, "an index past the count unpacks something\n");
  }
  if (bad) fprintf(stderr, "%lu of %lu strings wrong\n", (unsigned long)bad, (unsigned long)count);
  return bad ? 1 : 0;
}
