# Two Release builds of the same sources from different directories give the same tool, byte for
# byte, and with SOURCE_DATE_EPOCH set the same packages.
# cmake -DSOURCE_DIR=<strtab2c sources> -DWORK_DIR=<scratch> -DGENERATOR=<generator>
#       -P reproducible_test.cmake
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
find_program(dpkg_deb dpkg-deb)
set(ENV{SOURCE_DATE_EPOCH} 1700000000)
set(kinds TGZ)
if(dpkg_deb)
  list(APPEND kinds DEB)
endif()
foreach(tree first/src "second/a longer path")
  set(src "${WORK_DIR}/${tree}")
  file(MAKE_DIRECTORY "${src}")
  file(COPY ${SOURCE_DIR}/CMakeLists.txt ${SOURCE_DIR}/LICENSE ${SOURCE_DIR}/README.md
            ${SOURCE_DIR}/CHANGELOG.md ${SOURCE_DIR}/strtab2c.1 ${SOURCE_DIR}/version.bzl ${SOURCE_DIR}/converter
            ${SOURCE_DIR}/cmake ${SOURCE_DIR}/docs ${SOURCE_DIR}/unpack DESTINATION "${src}")
  run(${CMAKE_COMMAND} -S "${src}" -B "${src}/build" -G ${GENERATOR} -DCMAKE_BUILD_TYPE=Release
      -DBUILD_TESTING=OFF -DSTRTAB2C_BUILD_BENCH=OFF)
  run(${CMAKE_COMMAND} --build "${src}/build" --target strtab2c)
  run(cpack -G "${kinds}" WORKING_DIRECTORY "${src}/build")
endforeach()
file(GLOB packages RELATIVE "${WORK_DIR}/first/src/build" "${WORK_DIR}/first/src/build/*.tar.gz"
     "${WORK_DIR}/first/src/build/*.deb")
foreach(file strtab2c ${packages})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK_DIR}/first/src/build/${file}"
                          "${WORK_DIR}/second/a longer path/build/${file}" RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "${file} differs between the two builds")
  endif()
endforeach()
list(LENGTH packages n)
message(STATUS "the tool and ${n} packages are the same from both trees")
