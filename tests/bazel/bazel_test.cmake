# strtab2c_tables() in a Bazel workspace of its own, offline, with Debian's rule sets: the tool
# alone, the C program and the C++ consumer, a clean rebuild taken from a disk cache, one
# conversion for one changed table, the mistakes refused; then a real HTTP remote cache (nginx)
# shared by a second checkout in another directory.
# cmake -DBAZEL=<bazel> -DSOURCE_DIR=<strtab2c sources> -DWORK_DIR=<scratch> -DVERSION=<CMake's>
#       -P bazel_test.cmake
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/run.cmake)
set(ws ${WORK_DIR}/ws)
set(fixture ${SOURCE_DIR}/tests/cmake/fixture)
set(startup --output_user_root=${WORK_DIR}/root --max_idle_secs=120)  # no server left for long
# Afresh each time: a server left by an earlier run stopped, its read-only output tree removed.
if(EXISTS ${ws}/WORKSPACE)
  execute_process(COMMAND ${BAZEL} ${startup} shutdown
                  WORKING_DIRECTORY ${ws} OUTPUT_QUIET ERROR_QUIET)
endif()
if(EXISTS ${WORK_DIR})
  execute_process(COMMAND chmod -R u+w ${WORK_DIR})
endif()
file(REMOVE_RECURSE ${WORK_DIR})

# The rule sets Bazel would otherwise fetch: Debian's (bazel-rules-cc, bazel-rules-java), where
# installed. Debian's rules_cc 0.0.4 calls use_cpp_toolchain(), which Debian's Bazel 4.2.3 lacks:
# a copy of it says what that call returns there, the C++ toolchain type. Where a package is
# missing, a stand-in hands on the native rules.
set(debian_rules /usr/share/bazel/rules)
set(rules ${WORK_DIR}/rules)
if(EXISTS ${debian_rules}/cc/cc/defs.bzl)
  file(COPY ${debian_rules}/cc DESTINATION ${rules})
  file(GLOB_RECURSE starlark ${rules}/cc/*.bzl)
  foreach(file IN LISTS starlark)
    file(READ ${file} text)
    string(REPLACE ", \"use_cpp_toolchain\")" ")" text "${text}")
    string(REPLACE "use_cpp_toolchain()" "[\"@bazel_tools//tools/cpp:toolchain_type\"]" text "${text}")
    file(WRITE ${file} "${text}")
  endforeach()
else()
  file(WRITE ${rules}/cc/WORKSPACE "workspace(name = \"rules_cc\")\n")
  file(WRITE ${rules}/cc/BUILD "")
  file(WRITE ${rules}/cc/cc/BUILD "")
  set(text "")
  foreach(rule cc_library cc_binary cc_test cc_toolchain cc_toolchain_suite)
    string(APPEND text "${rule} = native.${rule}\n")
  endforeach()
  file(WRITE ${rules}/cc/cc/defs.bzl "${text}")
endif()
if(EXISTS ${debian_rules}/java/java/defs.bzl)
  set(rules_java ${debian_rules}/java)
else()
  set(rules_java ${rules}/java)
  file(WRITE ${rules_java}/WORKSPACE "workspace(name = \"rules_java\")\n")
  file(WRITE ${rules_java}/BUILD "")
  file(WRITE ${rules_java}/java/BUILD "")
  set(text "")
  foreach(rule java_library java_binary java_import java_test java_toolchain java_runtime
          java_plugin java_package_configuration)
    string(APPEND text "${rule} = native.${rule}\n")
  endforeach()
  file(WRITE ${rules_java}/java/defs.bzl "${text}")
endif()

file(COPY ${CMAKE_CURRENT_LIST_DIR}/workspace/ DESTINATION ${ws})
file(COPY ${fixture}/main.c ${fixture}/main.cpp ${fixture}/api DESTINATION ${ws})
file(COPY ${fixture}/tables/a.bin ${fixture}/tables/b.bin ${fixture}/tables/broken.bin
          ${fixture}/tables/gaps.bin DESTINATION ${ws}/tables)
configure_file(${fixture}/tables/a.bin ${ws}/tables/bad-name.bin COPYONLY)
configure_file(${fixture}/tables/a.bin ${ws}/tables/A.bin COPYONLY)
configure_file(${fixture}/tables/a.bin ${ws}/tables/a_bin.count COPYONLY)
configure_file(${fixture}/tables/a.bin ${ws}/tables/noext COPYONLY)
configure_file(${fixture}/tables/b.bin ${ws}/tables/Upper.BIN COPYONLY)
file(WRITE ${ws}/WORKSPACE "workspace(name = \"consumer\")\n"
  "local_repository(name = \"strtab2c\", path = \"${SOURCE_DIR}\")\n"
  "local_repository(name = \"rules_cc\", path = \"${rules}/cc\")\n"
  "local_repository(name = \"rules_java\", path = \"${rules_java}\")\n")

set(common --disk_cache=${WORK_DIR}/cache --noshow_progress --color=no --curses=no)
function(bazel command)
  run(${BAZEL} ${startup} ${command} ${common} ${ARGN} WORKING_DIRECTORY ${ws})
  set(out "${out}" PARENT_SCOPE)
endfunction()
function(expect pattern)
  if(NOT out MATCHES "${pattern}")
    message(FATAL_ERROR "expected /${pattern}/ in:\n${out}")
  endif()
endfunction()

set(targets //:app //:cxx_app //:packed_app //:space_tables @strtab2c//:strtab2c)
bazel(build ${targets})
# The reader's findings in the build output, naming the table.
expect("strtab2c: tables/broken.bin: string 2 is missing: the file ends before its entry")
run(${ws}/bazel-bin/app)
expect("^Hello\\|1\n$")
run(${ws}/bazel-bin/cxx_app)
expect("^Hello\\|1\\|0\\|0\n$")
run(${ws}/bazel-bin/packed_app)
expect("^Hello\\|1\n$")
# The tool alone, of CMake's version.
run(${ws}/bazel-bin/external/strtab2c/strtab2c --version)
expect("^strtab2c ${VERSION}\n$")
file(READ ${ws}/bazel-bin/cxx_tables_strtab2c/tables.h header)
file(READ ${ws}/bazel-bin/cxx_tables_strtab2c/a_bin.h table_header)
if(NOT header MATCHES "\n#include \"a_bin.h\"\n#include \"gaps_bin.h\"\n$" OR
   NOT table_header MATCHES "extern const uint8_t\\* const RES_STRING_A_BIN\\[RES_STRING_A_BIN_COUNT\\];\nextern const uint32_t RES_STRING_A_BIN_CNT;\nextern const uint16_t RES_STRING_A_BIN_LEN\\[RES_STRING_A_BIN_COUNT\\];")
  message(FATAL_ERROR "the table headers are not included, or const_table and lengths not "
                      "declared:\n${header}\n${table_header}")
endif()

# A clean rebuild runs nothing: every action comes from the disk cache.
bazel(clean)
bazel(build ${targets})
expect("processes: [0-9]+ remote cache hit")  # the disk cache, as Bazel counts it
if(out MATCHES "[0-9]+ (linux-sandbox|processwrapper-sandbox|local|worker)")
  message(FATAL_ERROR "a clean rebuild ran actions again:\n${out}")
endif()

# One table changed (b.bin given other strings): one conversion.
configure_file(${fixture}/tables/gaps.bin ${ws}/tables/b.bin COPYONLY)
bazel(build ${targets} --execution_log_json_file=${WORK_DIR}/changed.json)
file(READ ${WORK_DIR}/changed.json log)
string(REGEX MATCHALL "\"mnemonic\": \"Strtab2c\"" conversions "${log}")
list(LENGTH conversions count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "one table changed, ${count} conversions ran:\n${log}")
endif()

# Mistakes, each refused with the table named: at analysis time, or by the reader with strict.
foreach(case "dash;table tables/bad-name.bin gives the identifier RES_STRING_BAD-NAME_BIN, which is not a valid C identifier: '-'"
             "clash;tables tables/a.bin and tables/A.bin both give A_bin.c and RES_STRING_A_BIN"
             "count_clash;tables tables/a.bin and tables/a_bin.count both give the identifier RES_STRING_A_BIN_COUNT"
             "strict;strtab2c: tables/broken.bin: error: findings in tables/broken.bin fail the run \\(--strict\\)")
  list(GET case 0 target)
  list(GET case 1 text)
  bazel(build //bad:${target} EXPECT_FAIL)
  expect("${text}")
endforeach()
run(${BAZEL} ${startup} shutdown WORKING_DIRECTORY ${ws})

# Builds that outgrow one machine share results through a remote cache: a real HTTP one here,
# nginx with WebDAV on a localhost port, started and stopped by this test. The same tables built
# in another directory run no conversion; a changed table runs one.
find_program(NGINX nginx PATHS /usr/sbin)
if(NOT NGINX)
  message(STATUS "no nginx: the remote cache is not tried")
  return()
endif()
set(http ${WORK_DIR}/http)
file(MAKE_DIRECTORY ${http}/data ${http}/tmp ${http}/logs)
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
set(user "")
if(uid STREQUAL "0")
  set(user "user root;\n")  # workers that can write the cache this test made
endif()
function(nginx)
  execute_process(COMMAND ${NGINX} -p ${http} -c ${http}/nginx.conf ${ARGN}
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
  set(status "${status}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()
foreach(try RANGE 4)
  string(RANDOM LENGTH 4 ALPHABET 0123456789 digits)
  math(EXPR port "20000 + ${digits}")
  file(WRITE ${http}/nginx.conf "${user}pid ${http}/nginx.pid;\nerror_log ${http}/logs/error.log;\n"
    "events { worker_connections 64; }\n"
    "http {\n  access_log off;\n  client_body_temp_path ${http}/tmp;\n"
    "  server {\n    listen 127.0.0.1:${port};\n    client_max_body_size 0;\n"
    "    location / {\n      root ${http}/data;\n      dav_methods PUT DELETE;\n"
    "      create_full_put_path on;\n    }\n  }\n}\n")
  nginx()
  if(status EQUAL 0)
    break()
  endif()
endforeach()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nginx did not start:\n${err}")
endif()
# Counts the conversions of an execution log: those run, and those taken from the cache. Each
# entry names its mnemonic, then its runner.
function(conversions log_file)
  file(READ ${log_file} log)
  string(REGEX MATCHALL "\"(mnemonic|runner)\": \"[^\"]*\"" fields "${log}")
  string(REPLACE ";\"runner\": " "=" fields "${fields}")
  list(FILTER fields INCLUDE REGEX "Strtab2c")
  set(run ${fields})
  list(FILTER run EXCLUDE REGEX "remote cache hit")
  list(LENGTH fields all)
  list(LENGTH run ran)
  math(EXPR hits "${all} - ${ran}")
  set(ran ${ran} PARENT_SCOPE)
  set(hits ${hits} PARENT_SCOPE)
endfunction()
set(remote --remote_cache=http://127.0.0.1:${port} --noshow_progress --color=no --curses=no)
# A second checkout of the same consumer, in another directory.
set(second ${WORK_DIR}/elsewhere/consumer)
file(COPY ${ws}/ DESTINATION ${second} PATTERN "bazel-*" EXCLUDE)
set(steps "")
execute_process(COMMAND ${BAZEL} ${startup} clean WORKING_DIRECTORY ${ws} OUTPUT_QUIET ERROR_QUIET)
foreach(step first second changed)
  set(dir ${second})
  if(step STREQUAL "first")
    set(dir ${ws})
  elseif(step STREQUAL "changed")
    configure_file(${fixture}/tables/a.bin ${second}/tables/b.bin COPYONLY)
  endif()
  execute_process(COMMAND ${BAZEL} ${startup} build ${remote} ${targets}
                          --execution_log_json_file=${WORK_DIR}/${step}.json
                  WORKING_DIRECTORY ${dir} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    break()
  endif()
  conversions(${WORK_DIR}/${step}.json)
  list(APPEND steps "${step}: ${ran} run, ${hits} from the cache")
endforeach()
foreach(dir ${ws} ${second})
  execute_process(COMMAND ${BAZEL} ${startup} shutdown WORKING_DIRECTORY ${dir}
                  OUTPUT_QUIET ERROR_QUIET)
endforeach()
nginx(-s stop)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "a build with the remote cache failed:\n${out}")
endif()
string(REPLACE ";" "\n" steps "${steps}")
set(expected "first: 8 run, 0 from the cache\nsecond: 0 run, 8 from the cache\n"
             "changed: 1 run, 0 from the cache")
string(CONCAT expected ${expected})
if(NOT steps STREQUAL expected)
  message(FATAL_ERROR "the remote cache was not shared as it should be:\n${steps}")
endif()
message(STATUS "remote cache:\n${steps}")
