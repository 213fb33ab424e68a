// What the generated files may add to the plain form: the options of the command line that shape
// the text. Each is off by default, and the plain form stays byte for byte as it is.
#pragma once

namespace strtab2c {

struct SourceOptions {
  // Compiles and links everywhere: what no ISO C or C++ takes (an empty string's empty
  // initializer, an empty table) in a form that every compiler takes, and the table and count
  // declared before they are defined, with C linkage for C++ (in the generated file and in the
  // lines appended to the include file).
  bool portable_c = false;
  // The pointers of the table const too, so that the table lands in read-only memory (flash).
  bool const_table = false;
  // A table of each string's length in bytes, RES_STRING_<STEM>_LEN.
  bool lengths = false;
  // Each definition begins with a macro the project may define to place it (a section, flash,
  // an address space): STRTAB2C_STRING_ATTRIBUTE, _TABLE_, _COUNT_ and _LENGTHS_ATTRIBUTE, each
  // defined empty after the include line unless the project defined it first.
  bool attribute_macros = false;
  // Each string of 1 to kLiteralMax bytes as a C string literal of exactly its bytes, the array
  // sized to its length (no terminator stored): far quicker to compile than one item per byte.
  // The file is C only then: C++ refuses a literal that fills its array.
  bool string_literals = false;
  // A header of the table's own, included by the generated file right after the include line:
  // the count as a constant, the arrays sized with it. The forward declarations of portable_c
  // are left out then: the header is them.
  bool table_header = false;
  // Every type that names the table's data carries STRTAB2C_ADDRESS_SPACE (defined empty unless
  // the project defines it) where a named address space goes. Implies const_table: data in
  // another address space is read-only.
  bool address_space = false;
  // The strings packed (packer.hpp) into one strtab2c_packed RES_STRING_<STEM>, each read on
  // its own by unpack/strtab2c_unpack.c; the count and the lengths as ever.
  bool compress = false;
};

// The options with what they imply set too: the one place that decides it.
inline SourceOptions resolved(SourceOptions options) {
  if (options.address_space) options.const_table = true;
  return options;
}

}  // namespace strtab2c
