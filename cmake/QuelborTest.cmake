# quelbor_add_test(name LIBS lib... [MAIN file] [TEST_PREFIX prefix] [SOURCES extra...])
# builds tests/name.cpp (or MAIN) with the project's warnings and registers
# every GoogleTest case with CTest, each name led by TEST_PREFIX.
function(quelbor_add_test name)
  cmake_parse_arguments(ARG "" "MAIN;TEST_PREFIX" "LIBS;SOURCES;PROPERTIES" ${ARGN})
  if(NOT ARG_MAIN)
    set(ARG_MAIN ${name}.cpp)
  endif()
  add_executable(${name} ${ARG_MAIN} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  quelbor_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${ARG_TEST_PREFIX}"
                       PROPERTIES ${ARG_PROPERTIES})
endfunction()

function(quelbor_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wconversion -Wshadow)
  if(QUELBOR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
