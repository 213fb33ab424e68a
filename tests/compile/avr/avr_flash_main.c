/* ATmega328P: the table's data in flash through __flash (STRTAB2C_ADDRESS_SPACE), read back by
 * plain indexing, no pgm_read_*: every string to the UART, one line each, then sleeps with
 * interrupts off (which ends the simulation). */
#include <avr/interrupt.h>
#include <avr/io.h>
#include <avr/sleep.h>

#include "avr_bin.h"

static void put(uint8_t c) {
  while (!(UCSR0A & (1 << UDRE0))) {
  }
  UDR0 = c;
}

int main(void) {
  UCSR0B = 1 << TXEN0;
  for (uint16_t i = 0; i < RES_STRING_AVR_BIN_COUNT; ++i) {
    const __flash uint8_t* s = RES_STRING_AVR_BIN[i];
    for (uint16_t k = 0; k < RES_STRING_AVR_BIN_LEN[i]; ++k) put(s[k]);
    put('\n');
  }
  cli();
  sleep_cpu();
  return 0;
}
