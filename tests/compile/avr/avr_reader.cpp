// ATmega328P, C++ (avr-g++): every string of a packed table in flash, read through the reader a
// byte at a time and written to the UART, one line each. The table and the decoder are C,
// compiled with STRTAB2C_ADDRESS_SPACE as __flash; C++ only passes the table's address on.
#include <avr/interrupt.h>
#include <avr/io.h>
#include <avr/sleep.h>

#include "avr_bin.h"

static void put(uint8_t c) {
  while (!(UCSR0A & (1 << UDRE0))) {
  }
  UDR0 = c;
}

int main() {
  UCSR0B = 1 << TXEN0;
  for (uint16_t i = 0; i < RES_STRING_AVR_BIN_COUNT; ++i) {
    strtab2c_reader reader;
    strtab2c_open(&reader, &RES_STRING_AVR_BIN, i);
    for (int c; (c = strtab2c_next(&reader)) >= 0;) put(static_cast<uint8_t>(c));
    put('\n');
  }
  cli();
  sleep_cpu();
  return 0;
}
