/* ATmega328P: reads every string of the table back from flash and writes it to the UART, one
 * line each, then sleeps with interrupts off (which ends the simulation). The table is read with
 * pgm_read_* (PROGMEM by the attribute macros), by plain indexing (READ_FLASH: __flash through
 * STRTAB2C_ADDRESS_SPACE), or unpacked string by string (PACKED: --compress, also in flash). */
#include <avr/interrupt.h>
#include <avr/io.h>
#include <avr/sleep.h>
#include <res_manager_api.h>

#if defined(PACKED) || defined(READ_FLASH)
#include "avr_bin.h"
#else
#include "avr.h"
#endif

static void put(uint8_t c) {
  while (!(UCSR0A & (1 << UDRE0))) {
  }
  UDR0 = c;
}

int main(void) {
#ifdef PACKED
  static uint8_t text[RES_STRING_AVR_BIN_LONGEST];
#endif
  UCSR0B = 1 << TXEN0;
  for (uint16_t i = 0; i < RES_STRING_AVR_BIN_CNT; ++i) {
#if defined(PACKED)
    const size_t n = strtab2c_unpack(&RES_STRING_AVR_BIN, i, text, sizeof text);
    for (size_t k = 0; k < n; ++k) put(text[k]);
#elif defined(READ_FLASH)
    const __flash uint8_t* s = RES_STRING_AVR_BIN[i];
    for (uint16_t k = 0; k < RES_STRING_AVR_BIN_LEN[i]; ++k) put(s[k]);
#else
    const uint8_t* s = (const uint8_t*)pgm_read_word(&RES_STRING_AVR_BIN[i]);
    const uint16_t n = pgm_read_word(&RES_STRING_AVR_BIN_LEN[i]);
    for (uint16_t k = 0; k < n; ++k) put(pgm_read_byte(s + k));
#endif
    put('\n');
  }
  cli();
  sleep_cpu();
  return 0;
}
