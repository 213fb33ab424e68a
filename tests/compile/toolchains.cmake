# The generated C under the compilers firmware and Windows users build with, one per CHECK:
#   consumers  the table's own header with gcc, g++, clang and clang++: its count in
#              _Static_assert/static_assert, a file-scope array size and a case label, the arrays
#              sized by it, beside the appended declarations; an empty table's header is ISO C and
#              C++; cppcheck's misra addon finds neither rule 8.11 nor 8.4 (where installed)
#   packed     --compress: every string of tables with every byte value, 65535 strings, one of
#              65535 bytes, missing entries and strings cut short unpacked and compared with the
#              table file, alone and with every option (C, and the table as C++), by gcc and
#              clang; the decoder silent under -std=c99 -pedantic-errors; beside another
#              version's decoder header a table does not compile
#   clang      every ISO C standard and C++17, -pedantic-errors -Wmissing-variable-declarations,
#              the attribute macros undefined, string literals too; a C++ program of a table
#              placed in sections runs; every kind of byte as a literal reads back exactly
#   msvc_abi   clang in the MSVC ABI linked by lld-link: C++ consumer with C table, and the table
#              compiled as C++ with a C consumer; run under wine where there is one
#   cortex_m   arm-none-eabi-gcc: with --const-table the table lands in flash (.rodata); placed by
#              the attribute macros, strings and table in sections of their own, sizes exact
#   sdcc       8051, Z80 and STM8; the 8051 program links (a table in RAM would not fit), and
#              with the strings placed in __code; string literals compile without warnings; the
#              data in __code through STRTAB2C_ADDRESS_SPACE, the table's header agreeing; a
#              packed table in __code and the decoder linked
#   avr        avr-gcc for the ATmega328P: a table larger than its RAM links only placed in flash
#              (PROGMEM), and the program, run by simavr, prints every string back from flash;
#              the same through __flash (STRTAB2C_ADDRESS_SPACE), read by plain indexing, and a
#              pointer that drops the qualifier refused under -Werror=addr-space-convert; and
#              packed (--compress), the table and the decoder in flash, every string unpacked
# cmake -DCHECK=<name> -DTOOL=<strtab2c> -DTABLE=<fw.bin> -DSOURCE_DIR=<tests/compile>
#       -DINCLUDE=<dir of res_manager_api.h> -DWORK_DIR=<dir> [-DCC=<compiler>] -P toolchains.cmake
cmake_policy(VERSION 3.20)  # quoted arguments are strings, not variables
file(REMOVE_RECURSE "${WORK_DIR}")

function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE status
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${CHECK}: failed (${status}): ${command}\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

# One conversion per option set, each into a directory of its own. With a table header the
# include file includes it first, then gets the appended declarations: a unit sees both.
foreach(kind portable full placed literal header space)
  file(MAKE_DIRECTORY "${WORK_DIR}/${kind}")
  set(options --portable-c)
  if(kind STREQUAL "header" OR kind STREQUAL "space")
    file(WRITE "${WORK_DIR}/${kind}/fw.h" "#include \"fw_bin.h\"\n")
    list(APPEND options --lengths --table-header)
    if(kind STREQUAL "header")
      list(APPEND options --const-table)
    else()
      list(APPEND options --address-space)
    endif()
  elseif(kind STREQUAL "full")
    list(APPEND options --const-table --lengths)
  elseif(kind STREQUAL "placed")
    list(APPEND options --const-table --lengths --attribute-macros)
  elseif(kind STREQUAL "literal")  # C only
    list(APPEND options --const-table --lengths --attribute-macros --string-literals)
  endif()
  run("${TOOL}" ${options} "${TABLE}" "${WORK_DIR}/${kind}/fw.h")
endforeach()
set(placed "${WORK_DIR}/placed")
set(literal "${WORK_DIR}/literal")
get_filename_component(table_dir "${TABLE}" DIRECTORY)
set(full "${WORK_DIR}/full")
set(includes "-I${INCLUDE}" "-I${full}")
set(strict -Wall -Wextra -pedantic-errors -Werror)

if(CHECK STREQUAL "consumers")
  find_program(gcc gcc)
  find_program(gxx g++)
  find_program(clang clang)
  find_program(clangxx clang++)
  file(MAKE_DIRECTORY "${WORK_DIR}/empty")
  run("${TOOL}" --portable-c --table-header --lengths "${table_dir}/pe.bin" "${WORK_DIR}/empty/e.h")
  foreach(pair "${gcc};${gxx}" "${clang};${clangxx}")
    list(GET pair 0 c)
    list(GET pair 1 cxx)
    if(NOT c OR NOT cxx)
      continue()
    endif()
    get_filename_component(id "${c}" NAME)
    foreach(kind header space)
      set(dir "${WORK_DIR}/${kind}")
      run("${c}" -std=c11 ${strict} "-I${INCLUDE}" -c "${dir}/fw_bin.c" -o ${id}_${kind}_table.o)
      run("${c}" -c "${SOURCE_DIR}/fw_main.c" -o ${id}_main.o)
      foreach(language "c;-std=c11" "c++;-std=c++17")
        list(GET language 0 lang)
        list(GET language 1 std)
        run("${cxx}" -x ${lang} ${std} ${strict} "-I${INCLUDE}" "-I${dir}"
            -c "${SOURCE_DIR}/fw_check.c" -o ${id}_${kind}_${lang}.o)
        run("${cxx}" ${id}_main.o ${id}_${kind}_${lang}.o ${id}_${kind}_table.o
            -o ${id}_${kind}_${lang})
        run("${WORK_DIR}/${id}_${kind}_${lang}")
      endforeach()
    endforeach()
    # An empty table: its header and file are ISO C and C++.
    foreach(language "c;-std=c99" "c++;-std=c++17")
      list(GET language 0 lang)
      list(GET language 1 std)
      run("${cxx}" -x ${lang} ${std} ${strict} "-I${INCLUDE}" -c "${WORK_DIR}/empty/pe_bin.c"
          -o ${id}_empty_${lang}.o)
    endforeach()
  endforeach()
  find_program(cppcheck cppcheck)
  if(cppcheck)
    run("${cppcheck}" --addon=misra --std=c99 --quiet "-I${INCLUDE}" "-I${WORK_DIR}/header"
        "${WORK_DIR}/header/fw_bin.c")
    if(err MATCHES "misra-c2012-8\\.(11|4)")
      message(FATAL_ERROR "consumers: cppcheck's misra addon finds rule 8.11 or 8.4:\n${err}")
    endif()
  endif()
elseif(CHECK STREQUAL "packed")
  set(unpack "${SOURCE_DIR}/../../unpack")
  foreach(cc gcc clang)
    find_program(${cc}_path ${cc})
    if(NOT ${cc}_path)
      continue()
    endif()
    foreach(name ui_en many findings pe)
      foreach(variant "plain;--compress" "all;--compress;--table-header;--address-space;--portable-c;--lengths;--attribute-macros;--const-table")
        list(GET variant 0 kind)
        list(REMOVE_AT variant 0)
        set(dir "${WORK_DIR}/packed_${kind}")
        file(MAKE_DIRECTORY "${dir}")
        run("${TOOL}" ${variant} --replace-include "${table_dir}/${name}.bin" "${dir}/${name}.h")
        string(TOUPPER "${name}" stem)
        set(flags -std=c99 ${strict} "-I${INCLUDE}" "-I${unpack}" "-I${dir}")
        set(table_language c)
        if(kind STREQUAL "all")
          set(table_language c++)  # the table as C++, the check and the decoder as C
        endif()
        run("${${cc}_path}" ${flags} -c "${unpack}/strtab2c_unpack.c" -o unpack.o)
        run("${${cc}_path}" -x ${table_language} ${strict} "-I${INCLUDE}" "-I${unpack}"
            "-I${dir}" -c "${dir}/${name}_bin.c" -o table.o)
        run("${${cc}_path}" -std=c99 -Wall -Wextra -Werror "-I${INCLUDE}" "-I${unpack}"
            -include "${dir}/${name}.h" -DTABLE=RES_STRING_${stem}_BIN
            -c "${SOURCE_DIR}/packed_check.c" -o check.o)
        run("${${cc}_path}" check.o table.o unpack.o -o check_${name})
        run("${WORK_DIR}/check_${name}" "${table_dir}/${name}.bin")
      endforeach()
    endforeach()
    # Beside the decoder's header of another version (the one before had no format number) a
    # packed table does not compile, and says why.
    file(READ "${unpack}/strtab2c_unpack.h" header)
    string(REGEX REPLACE "#define STRTAB2C_PACKED_FORMAT [0-9]+" "" header "${header}")
    file(WRITE "${WORK_DIR}/other_version/strtab2c_unpack.h" "${header}")
    execute_process(COMMAND "${${cc}_path}" -std=c99 "-I${INCLUDE}" "-I${WORK_DIR}/other_version"
                            -c "${WORK_DIR}/packed_plain/ui_en_bin.c" -o other.o
                    RESULT_VARIABLE status ERROR_VARIABLE err)
    if(status EQUAL 0 OR NOT err MATCHES "needs the decoder \\(strtab2c_unpack.h and .c\\) of")
      message(FATAL_ERROR "packed: a table compiled beside another version's decoder:\n${err}")
    endif()
  endforeach()
elseif(CHECK STREQUAL "clang")
  foreach(kind portable full placed literal)
    foreach(std c99 c11 c17 c2x)
      run("${CC}" -std=${std} ${strict} -Wmissing-variable-declarations "-I${INCLUDE}"
          -c "${WORK_DIR}/${kind}/fw_bin.c" -o "${kind}_${std}.o")
    endforeach()
    if(NOT kind STREQUAL "literal")
      run("${CC}" -x c++ -std=c++17 ${strict} -Wmissing-variable-declarations "-I${INCLUDE}"
          -c "${WORK_DIR}/${kind}/fw_bin.c" -o "${kind}_cxx.o")
    endif()
  endforeach()
  # Every byte value, quotes, backslashes, '?' runs, escapes before digits, 4095 and 4096 bytes
  # as literals, read back byte for byte.
  file(MAKE_DIRECTORY "${WORK_DIR}/ui")
  run("${TOOL}" --string-literals "${table_dir}/ui_en.bin" "${WORK_DIR}/ui/strings.h")
  run("${CC}" -std=c99 -Wall -Wextra -Werror "-I${INCLUDE}" "-I${WORK_DIR}/ui" "-I${table_dir}"
      "${SOURCE_DIR}/check.c" "${SOURCE_DIR}/decl.c" -o ui_check)
  run("${WORK_DIR}/ui_check")
  # A C++ program of a table placed in sections of its own: links and reads it.
  run("${CC}" -std=c99 ${strict} "-I${INCLUDE}"
      "-DSTRTAB2C_STRING_ATTRIBUTE=__attribute__((section(\"strtab2c_strings\")))"
      "-DSTRTAB2C_TABLE_ATTRIBUTE=__attribute__((section(\"strtab2c_table\")))"
      -c "${placed}/fw_bin.c" -o placed.o)
  run("${CC}" -x c++ -std=c++17 ${strict} "-I${INCLUDE}" "-I${placed}"
      -c "${SOURCE_DIR}/fw_check.c" -o placed_check.o)
  run("${CC}" -c "${SOURCE_DIR}/fw_main.c" -o main.o)
  run("${CC}" main.o placed_check.o placed.o -o placed_cxx)
  run("${WORK_DIR}/placed_cxx")
elseif(CHECK STREQUAL "msvc_abi")
  set(target --target=x86_64-pc-windows-msvc -ffreestanding -fno-builtin ${strict} ${includes})
  # A C++ consumer of the C table, then a C consumer of the table compiled as C++.
  # And the C table as literals with the C++ consumer.
  foreach(pair "c;c++;full" "c++;c;full" "c;c++;literal")
    list(GET pair 0 table_language)
    list(GET pair 1 consumer_language)
    list(GET pair 2 kind)
    set(exe "table_${table_language}_${kind}.exe")
    run("${CC}" ${target} -x ${table_language} -c "${WORK_DIR}/${kind}/fw_bin.c" -o table.obj)
    run("${CC}" ${target} -x ${consumer_language} -c "${SOURCE_DIR}/fw_check.c" -o check.obj)
    run("${LINKER}" /nologo /nodefaultlib /entry:fw_check /subsystem:console table.obj check.obj
        "/out:${exe}")
    if(EXISTS /usr/lib/wine/wine64)
      set(ENV{WINEDEBUG} -all)
      run(/usr/lib/wine/wine64 "${exe}")
    endif()
  endforeach()
elseif(CHECK STREQUAL "cortex_m")
  set(target -mcpu=cortex-m3 -mthumb -Os -fdata-sections -ffunction-sections -std=c99 ${strict})
  run("${CC}" ${target} "-I${INCLUDE}" -c "${full}/fw_bin.c" -o fw_bin.o)
  run("${CC}" ${target} "-I${INCLUDE}" -c "${literal}/fw_bin.c" -o fw_literal.o)
  run("${CC}" ${target} ${includes} -c "${SOURCE_DIR}/fw_check.c" -o fw_check.o)
  string(REGEX REPLACE "gcc$" "objdump" objdump "${CC}")
  run("${objdump}" -t fw_bin.o)
  foreach(symbol RES_STRING_FW_BIN RES_STRING_FW_BIN_CNT RES_STRING_FW_BIN_LEN)
    if(NOT out MATCHES "\\.rodata[^ \t]*[ \t]+[0-9a-f]+ ${symbol}\n")
      message(FATAL_ERROR "cortex_m: ${symbol} is not in .rodata (flash):\n${out}")
    endif()
  endforeach()
  # As a QSPI flash layout wants them: the strings and the table in sections of their own, each
  # exactly its data: "s0".."s99" (10 x 2 + 90 x 3 bytes) and the empty string's one zero byte;
  # 101 pointers of 4 bytes.
  run("${CC}" ${target} "-I${INCLUDE}"
      "-DSTRTAB2C_STRING_ATTRIBUTE=__attribute__((section(\".qspi_strings\")))"
      "-DSTRTAB2C_TABLE_ATTRIBUTE=__attribute__((section(\".qspi_table\")))"
      -c "${placed}/fw_bin.c" -o placed.o)
  run("${objdump}" -h placed.o)
  foreach(section_size ".qspi_strings;00000123" ".qspi_table;00000194")
    list(GET section_size 0 section)
    list(GET section_size 1 size)
    string(REPLACE "." "\\." pattern "${section}")
    if(NOT out MATCHES "${pattern}[ \t]+${size} ")
      message(FATAL_ERROR "cortex_m: ${section} is not 0x${size} bytes:\n${out}")
    endif()
  endforeach()
elseif(CHECK STREQUAL "sdcc")
  foreach(port mcs51 z80 stm8)
    foreach(kind portable full literal)
      run("${CC}" -m${port} "-I${INCLUDE}" -c "${WORK_DIR}/${kind}/fw_bin.c" -o "${kind}_${port}.rel")
      if(err MATCHES "warning")  # literals that fill their arrays: silenced in the file
        message(FATAL_ERROR "sdcc: warnings for ${kind} on ${port}:\n${err}")
      endif()
    endforeach()
  endforeach()
  run("${CC}" -mmcs51 ${includes} -c "${SOURCE_DIR}/fw_check.c" -o check.rel)
  run("${CC}" -mmcs51 -c "${SOURCE_DIR}/fw_main.c" -o main.rel)
  run("${CC}" -mmcs51 main.rel check.rel full_mcs51.rel -o fw.ihx)
  # The strings in code memory by the attribute macro.
  run("${CC}" -mmcs51 "-I${INCLUDE}" -DSTRTAB2C_STRING_ATTRIBUTE=__code
      -c "${placed}/fw_bin.c" -o placed.rel)
  run("${CC}" -mmcs51 main.rel check.rel placed.rel -o placed.ihx)
  run("${CC}" -mmcs51 main.rel check.rel literal_mcs51.rel -o literal.ihx)
  # Every type of the data in __code through STRTAB2C_ADDRESS_SPACE, the table's header agreeing
  # (the consumer sees the header alone: sdcc refuses a sized declaration followed by an unsized
  # one).
  file(WRITE "${WORK_DIR}/header_only/fw.h" "#include \"fw_bin.h\"\n")
  set(code -mmcs51 --std-c11 -DSTRTAB2C_ADDRESS_SPACE=__code "-I${INCLUDE}"
           "-I${WORK_DIR}/header_only" "-I${WORK_DIR}/space")
  run("${CC}" ${code} -c "${WORK_DIR}/space/fw_bin.c" -o code.rel)
  run("${CC}" ${code} -c "${SOURCE_DIR}/fw_check.c" -o code_check.rel)
  run("${CC}" -mmcs51 main.rel code_check.rel code.rel -o code.ihx)
  # Packed in code memory, unpacked by the decoder: linked (the large model: the decoder's symbol
  # stack does not fit internal RAM).
  file(MAKE_DIRECTORY "${WORK_DIR}/packed")
  run("${TOOL}" --compress --table-header --address-space "${TABLE}" "${WORK_DIR}/packed/fw.h")
  file(WRITE "${WORK_DIR}/packed/main.c" "#include \"fw_bin.h\"\nint main(void) {\n"
       "  uint8_t text[4];\n  return strtab2c_unpack(&RES_STRING_FW_BIN, 42, text, 4) == 3 ? 0 : 1;\n}\n")
  set(large -mmcs51 --model-large --std-c11 -DSTRTAB2C_ADDRESS_SPACE=__code "-I${INCLUDE}"
            "-I${WORK_DIR}/packed" "-I${SOURCE_DIR}/../../unpack")
  foreach(source "${WORK_DIR}/packed/main.c" "${WORK_DIR}/packed/fw_bin.c"
                 "${SOURCE_DIR}/../../unpack/strtab2c_unpack.c")
    get_filename_component(name "${source}" NAME_WE)
    run("${CC}" ${large} -c "${source}" -o "packed_${name}.rel")
  endforeach()
  run("${CC}" -mmcs51 --model-large packed_main.rel packed_fw_bin.rel packed_strtab2c_unpack.rel
      -o packed.ihx)
  # In code memory, and pointers to code memory: 2 bytes each where generic ones take 3.
  file(READ "${WORK_DIR}/code.map" map)
  if(NOT map MATCHES "C:[ \t]+([0-9A-F]+)[ \t]+_RES_STRING_FW_BIN[ \t]")
    message(FATAL_ERROR "sdcc: the table is not in code memory:\n${map}")
  endif()
  set(table_at "0x${CMAKE_MATCH_1}")
  string(REGEX MATCH "C:[ \t]+([0-9A-F]+)[ \t]+_RES_STRING_FW_BIN_CNT[ \t]" found "${map}")
  math(EXPR table_size "0x${CMAKE_MATCH_1} - ${table_at}")
  if(NOT table_size EQUAL 202)
    message(FATAL_ERROR "sdcc: the table takes ${table_size} bytes, not 101 code pointers:\n${map}")
  endif()
elseif(CHECK STREQUAL "avr")
  # Runs the program under simavr and compares what it prints with every string of the table;
  # .data holds at most the count.
  function(avr_shows_every_string elf)
    run(avr-size -A ${elf})
    if(NOT out MATCHES "\n\\.data[ \t]+([0-9]+)" OR CMAKE_MATCH_1 GREATER 16)
      message(FATAL_ERROR "avr: ${elf}: more than the count in RAM:\n${out}")
    endif()
    # simavr shows each line the program writes to UDR0 on stderr, coloured, its line end as '.'.
    execute_process(COMMAND "${SIMAVR}" -m atmega328p -f 16000000 ${elf} WORKING_DIRECTORY
                            "${WORK_DIR}" RESULT_VARIABLE status OUTPUT_VARIABLE out
                            ERROR_VARIABLE shown TIMEOUT 120)
    string(ASCII 27 escape)
    string(REGEX REPLACE "${escape}\\[[0-9;]*m" "" shown "${shown}")
    string(REPLACE ".\n" "\n" shown "${shown}")
    file(READ "${table_dir}/avr.txt" expected)
    if(NOT status EQUAL 0 OR NOT shown STREQUAL expected)
      file(WRITE "${WORK_DIR}/${elf}.txt" "${shown}")
      message(FATAL_ERROR "avr: ${elf}: the UART did not show every string (status ${status}); "
                          "compare ${WORK_DIR}/${elf}.txt with ${table_dir}/avr.txt")
    endif()
  endfunction()
  set(target -mmcu=atmega328p -Os -std=c99 ${strict})
  set(avr "${SOURCE_DIR}/avr")
  file(MAKE_DIRECTORY "${WORK_DIR}/avr" "${WORK_DIR}/avr_in_ram")
  run("${TOOL}" --portable-c --const-table --lengths --attribute-macros "${table_dir}/avr.bin"
      "${WORK_DIR}/avr/avr.h")
  run("${TOOL}" --portable-c --const-table --lengths "${table_dir}/avr.bin"
      "${WORK_DIR}/avr_in_ram/avr.h")
  # Without the macros the table is copied to RAM: more than the chip has, so it cannot link.
  execute_process(COMMAND "${CC}" ${target} "-I${avr}" "-I${WORK_DIR}/avr_in_ram"
                          "${avr}/avr_main.c" "${WORK_DIR}/avr_in_ram/avr_bin.c" -o in_ram.elf
                  WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(status EQUAL 0)
    message(FATAL_ERROR "avr: the table links in RAM; it must be larger than RAM to prove much")
  endif()
  run("${CC}" ${target} "-I${avr}" "-I${WORK_DIR}/avr" "${avr}/avr_main.c"
      "${WORK_DIR}/avr/avr_bin.c" -o app.elf)
  avr_shows_every_string(app.elf)
  # The data in flash through __flash: read by plain indexing, and a pointer that drops the
  # qualifier is refused.
  file(MAKE_DIRECTORY "${WORK_DIR}/avr_flash")
  run("${TOOL}" --table-header --address-space --lengths "${table_dir}/avr.bin"
      "${WORK_DIR}/avr_flash/avr.h")
  set(flash -mmcu=atmega328p -Os -std=gnu99 -Wall -Wextra -Werror -DSTRTAB2C_ADDRESS_SPACE=__flash
            "-I${avr}" "-I${WORK_DIR}/avr_flash")
  run("${CC}" ${flash} -DREAD_FLASH "${avr}/avr_main.c" "${WORK_DIR}/avr_flash/avr_bin.c"
      -o flash.elf)
  avr_shows_every_string(flash.elf)
  # Packed: the table and the decoder in flash, every string unpacked into RAM as it is printed.
  file(MAKE_DIRECTORY "${WORK_DIR}/avr_packed")
  run("${TOOL}" --compress --table-header --address-space "${table_dir}/avr.bin"
      "${WORK_DIR}/avr_packed/avr.h")
  set(packed_flags -mmcu=atmega328p -Os -std=gnu99 -Wall -Wextra -Werror
                   -DSTRTAB2C_ADDRESS_SPACE=__flash "-I${avr}" "-I${WORK_DIR}/avr_packed"
                   "-I${SOURCE_DIR}/../../unpack")
  run("${CC}" ${packed_flags} -DPACKED "${avr}/avr_main.c" "${WORK_DIR}/avr_packed/avr_bin.c"
      "${SOURCE_DIR}/../../unpack/strtab2c_unpack.c" -o packed.elf)
  avr_shows_every_string(packed.elf)
  # A C++ program reads them through the reader, byte by byte, with no buffer.
  find_program(avr_gxx avr-g++)
  run("${CC}" ${packed_flags} -c "${WORK_DIR}/avr_packed/avr_bin.c" -o packed_table.o)
  run("${CC}" ${packed_flags} -c "${SOURCE_DIR}/../../unpack/strtab2c_unpack.c" -o unpack.o)
  run("${avr_gxx}" -mmcu=atmega328p -Os -std=c++17 -Wall -Wextra -Werror
      -DSTRTAB2C_ADDRESS_SPACE=__flash "-I${avr}" "-I${WORK_DIR}/avr_packed"
      "-I${SOURCE_DIR}/../../unpack" "${avr}/avr_reader.cpp" packed_table.o unpack.o -o reader.elf)
  avr_shows_every_string(reader.elf)
  # Placed in flash by the attribute macros as PROGMEM, a packed table would be read as RAM: it
  # does not build, and the message names the fix.
  file(MAKE_DIRECTORY "${WORK_DIR}/avr_progmem")
  run("${TOOL}" --compress --attribute-macros --table-header "${table_dir}/avr.bin"
      "${WORK_DIR}/avr_progmem/avr.h")
  execute_process(COMMAND "${CC}" -mmcu=atmega328p -Os -std=gnu99 "-I${avr}"
                          "-I${SOURCE_DIR}/../../unpack" "-DSTRTAB2C_STRING_ATTRIBUTE=PROGMEM"
                          "-DSTRTAB2C_TABLE_ATTRIBUTE=PROGMEM" -include avr/pgmspace.h
                          -c "${WORK_DIR}/avr_progmem/avr_bin.c" -o progmem.o
                  WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE status ERROR_VARIABLE err)
  if(status EQUAL 0 OR NOT err MATCHES "STRTAB2C_ADDRESS_SPACE defined as __flash")
    message(FATAL_ERROR "avr: a packed table placed by PROGMEM builds, or says nothing of the fix:\n${err}")
  endif()
  file(WRITE "${WORK_DIR}/drop.c" "#include \"avr_bin.h\"\nconst uint8_t* drop(void);\n"
             "const uint8_t* drop(void) { return RES_STRING_AVR_BIN[1]; }\n")
  execute_process(COMMAND "${CC}" ${flash} -Werror=addr-space-convert -c drop.c
                  WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(status EQUAL 0)
    message(FATAL_ERROR "avr: a pointer that drops __flash compiles under -Werror=addr-space-convert")
  endif()
else()
  message(FATAL_ERROR "unknown CHECK ${CHECK}")
endif()
