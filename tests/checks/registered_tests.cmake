# Fails when a test file under tests/ is in no test program: such a file
# builds nothing and its tests never run.
#
#   cmake -DTESTS_DIR=<tests/> -DREGISTERED=<list file> -P registered_tests.cmake
#
# The list file holds the sources of every test program, one a line,
# relative to tests/; tests/CMakeLists.txt writes it when it is configured.
cmake_minimum_required(VERSION 3.25)

if(NOT TESTS_DIR OR NOT REGISTERED)
  message(FATAL_ERROR "give -DTESTS_DIR=<tests folder> and -DREGISTERED=<list file>")
endif()
file(STRINGS ${REGISTERED} registered)
file(GLOB_RECURSE tests RELATIVE ${TESTS_DIR} ${TESTS_DIR}/*_test.cpp)
set(missing "")
foreach(test ${tests})
  if(NOT test IN_LIST registered)
    string(APPEND missing "\n  tests/${test}")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "These test files are in no test program (tests/CMakeLists.txt), so they never run:${missing}")
endif()
message(STATUS "Every test file is in a test program")
