/* ATmega328P: a packed table in flash (__flash through STRTAB2C_ADDRESS_SPACE), each string
 * unpacked on its own into a buffer as long as the longest and written to the UART, one line
 * each, then sleeps with interrupts off (which ends the simulation). */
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
  static uint8_t text[RES_STRING_AVR_BIN_LONGEST];
  UCSR0B = 1 << TXEN0;
  for (uint16_t i = 0; i < RES_STRING_AVR_BIN_COUNT; ++i) {
    const size_t n = strtab2c_unpack(&RES_STRING_AVR_BIN, i, text, sizeof text);
    for (size_t k = 0; k < n; ++k) put(text[k]);
    put('\n');
  }
  cli();
  sleep_cpu();
  return 0;
}
