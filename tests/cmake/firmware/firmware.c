/*
 * Checks that a generated table header gives a constant count and a reachable first string.
 */
#include "tables.h"

_Static_assert(RES_STRING_A_BIN_COUNT > 0u, "the count is a constant");

/* The prototype lets the definition compile under missing-prototype warnings. */
const uint8_t* first_string(void);
const uint8_t* first_string(void) { return RES_STRING_A_BIN[0]; }
