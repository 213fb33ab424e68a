# Builds the example with the plain Make or the Meson recipe from a copy of examples/, the recipe
# taken from the manual as it stands there (and held to be the example's file), and checks the
# program's output, that a second build runs nothing, that a changed table reconverts that table
# alone, that the header includes each table's header once, and with Make that changed options
# convert again (and unchanged ones nothing) and that a cross build (AVR) builds its table maker
# for the build machine. With PREFIX, the tool and the decoder come from the package installed
# there, found through pkg-config alone: no checkout beside the example, no tool on PATH.
# cmake -DKIND=make|meson [-DTOOL_DIR=<dir of strtab2c> | -DPREFIX=<installed strtab2c>]
#       -DSOURCE_DIR=<sources> -DWORK_DIR=<scratch> -P recipe_test.cmake
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${WORK_DIR})
file(COPY ${SOURCE_DIR}/examples/ DESTINATION ${WORK_DIR}/examples)
if(PREFIX)
  file(GLOB_RECURSE pc_files ${PREFIX}/*/strtab2c.pc)
  list(GET pc_files 0 pc_file)
  get_filename_component(pc_dir ${pc_file} DIRECTORY)
  set(ENV{PKG_CONFIG_PATH} "${pc_dir}")
else()
  file(COPY ${SOURCE_DIR}/unpack DESTINATION ${WORK_DIR})  # the decoder beside it, as in the sources
  set(ENV{PATH} "${TOOL_DIR}:$ENV{PATH}")
  set(ENV{PKG_CONFIG_PATH} "${WORK_DIR}/none")  # no installed strtab2c found instead
  set(ENV{PKG_CONFIG_LIBDIR} "${WORK_DIR}/none")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)

# The recipe as docs/build-systems.md shows it: the code block of its kind, run as it stands.
function(recipe_from_manual fence file)
  file(READ ${SOURCE_DIR}/docs/build-systems.md manual)
  string(FIND "${manual}" "```${fence}\n" start)
  if(start LESS 0)
    message(FATAL_ERROR "no ${fence} block in docs/build-systems.md")
  endif()
  string(LENGTH "```${fence}\n" skip)
  math(EXPR start "${start} + ${skip}")
  string(SUBSTRING "${manual}" ${start} -1 rest)
  string(FIND "${rest}" "```" end)
  string(SUBSTRING "${rest}" 0 ${end} snippet)
  file(READ ${file} example)
  if(NOT snippet STREQUAL example)
    message(FATAL_ERROR "the manual's ${fence} recipe is not ${file}")
  endif()
  file(WRITE ${file} "${snippet}")
endfunction()

if(KIND STREQUAL "make")
  set(dir ${WORK_DIR}/examples/make)
  recipe_from_manual(make ${dir}/Makefile)
  set(build make -C ${dir})
  set(verbose "")
  set(program ${dir}/build/hello_strings)
  set(header ${dir}/build/gen/ui_strings.h)
  run(${build} -j2)
else()
  set(dir ${WORK_DIR}/examples/meson)
  recipe_from_manual(meson ${dir}/meson.build)
  set(build ninja -C ${dir}/build)
  set(verbose -v)
  set(program ${dir}/build/hello_strings)
  set(header ${dir}/build/ui_strings.h)
  run(meson setup ${dir}/build ${dir})
  run(${build})
endif()

function(check_program_and_header)
  run(${program})
  if(NOT out MATCHES "^en 1: Open file\nen 2: Save changes\\?\nen 3: ${ARGV0}\nde 1: Datei öffnen\nde 2: Änderungen speichern\\?\nde 3: Schließen\n$")
    message(FATAL_ERROR "hello_strings printed:\n${out}")
  endif()
  expect_declared_once(${header})
endfunction()

check_program_and_header(Close)
run(${build})
if(out MATCHES "strtab2c|make_table|cc |Compiling|Linking")
  message(FATAL_ERROR "a second build did work:\n${out}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.1)
file(READ ${WORK_DIR}/examples/strings_en.txt text)
string(REPLACE "Close" "Quit now" text "${text}")
file(WRITE ${WORK_DIR}/examples/strings_en.txt "${text}")
run(${build} ${verbose})
string(REGEX MATCHALL "strtab2c[^\n]*strings_[a-z]+\\.bin" conversions "${out}")
if(NOT conversions MATCHES "strings_en.bin" OR conversions MATCHES "strings_de.bin"
   OR out MATCHES "main\\.c\n")  # main.c compiled again
  message(FATAL_ERROR "changing one table rebuilt the wrong steps:\n${out}")
endif()
check_program_and_header("Quit now")

# One string more in each table: the counts change, so main.c is compiled again.
execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.1)
file(APPEND ${WORK_DIR}/examples/strings_en.txt "Help\n")
file(APPEND ${WORK_DIR}/examples/strings_de.txt "Hilfe\n")
run(${build} ${verbose})
if(NOT out MATCHES "main\\.c\n")
  message(FATAL_ERROR "changed counts did not recompile main.c:\n${out}")
endif()
if(KIND STREQUAL "make")
  # Other options convert the tables again, into other text (packed, the decoder compiled by the
  # recipe), and the program prints the same; the same options again run nothing.
  file(READ ${dir}/build/gen/strings_en_bin.c plain)
  run(make -C ${dir} "STRTAB2C_OPTIONS=--portable-c --compress")
  file(READ ${dir}/build/gen/strings_en_bin.c packed)
  if(packed STREQUAL plain OR NOT out MATCHES "strings_en.bin" OR NOT out MATCHES "strings_de.bin")
    message(FATAL_ERROR "changed options did not convert the tables again:\n${out}")
  endif()
  run(${program})
  if(NOT out MATCHES "^en 1: Open file\n.*de 4: Hilfe\n$")
    message(FATAL_ERROR "hello_strings, packed, printed:\n${out}")
  endif()
  run(make -C ${dir} "STRTAB2C_OPTIONS=--portable-c --compress")
  if(out MATCHES "strtab2c |cc ")
    message(FATAL_ERROR "unchanged options did work:\n${out}")
  endif()
  # A cross build: the program for the ATmega328P, make_table for this machine (BUILD_CC).
  find_program(avr_gcc avr-gcc)
  if(avr_gcc)
    run(make -C ${dir} OUT=avr CC=${avr_gcc} "CFLAGS=-mmcu=atmega328p -Os")
    file(READ ${dir}/avr/hello_strings elf LIMIT 20 HEX)
    string(SUBSTRING "${elf}" 36 4 machine)  # e_machine: 0x53, the AVR
    execute_process(COMMAND ${dir}/avr/make_table ${WORK_DIR}/examples/strings_en.txt
                            ${WORK_DIR}/t.bin RESULT_VARIABLE status)
    if(NOT machine STREQUAL "5300" OR NOT status EQUAL 0)
      message(FATAL_ERROR "the AVR build: program for machine ${machine}, make_table ${status}")
    endif()
  endif()
endif()
message(STATUS "${KIND} recipe passed")
