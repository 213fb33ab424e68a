/* Reaches a table through the appended declarations alone, compiled as C or as C++: links only
 * when the linkage and the types agree. fw.bin holds "s0" ... "s99", then an empty string. */
#include <res_manager_api.h>

#include "fw.h"

#ifdef __cplusplus
extern "C"
#endif
    int fw_check(void);

#ifdef RES_STRING_FW_BIN_COUNT
/* The table's own header: its count where C and C++ want a constant expression. */
#ifdef __cplusplus
static_assert(RES_STRING_FW_BIN_COUNT == 101u, "count");
#else
_Static_assert(RES_STRING_FW_BIN_COUNT == 101u, "count");
#endif
static const unsigned char seen[RES_STRING_FW_BIN_COUNT] = {1};
static int sizes_agree(void) {
  switch (seen[0] + 100u) {
    case RES_STRING_FW_BIN_COUNT:
      return sizeof RES_STRING_FW_BIN / sizeof RES_STRING_FW_BIN[0] == RES_STRING_FW_BIN_COUNT &&
             sizeof RES_STRING_FW_BIN_LEN / sizeof RES_STRING_FW_BIN_LEN[0] == 101 &&
             sizeof seen == 101;
    default:
      return 0;
  }
}
#define SIZES_AGREE sizes_agree()
#else
#define SIZES_AGREE 1
#endif

int fw_check(void) {
  return RES_STRING_FW_BIN_CNT == 101 && RES_STRING_FW_BIN_LEN[0] == 2 &&
                 RES_STRING_FW_BIN_LEN[99] == 3 && RES_STRING_FW_BIN_LEN[100] == 0 &&
                 RES_STRING_FW_BIN[42][0] == 's' && RES_STRING_FW_BIN[42][1] == '4' &&
                 RES_STRING_FW_BIN[42][2] == '2' && RES_STRING_FW_BIN[100][0] == 0 &&
                 RES_STRING_FW_BIN[100] != RES_STRING_FW_BIN[99] && SIZES_AGREE
             ? 0
             : 1;
}
