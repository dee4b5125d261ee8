# quelbor_add_test(name LIBS lib... [SOURCES extra...]) builds tests/name.cpp
# with the project's warnings and registers every GoogleTest case with CTest.
function(quelbor_add_test name)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES;PROPERTIES" ${ARGN})
  add_executable(${name} ${name}.cpp ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  quelbor_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${ARG_PROPERTIES})
endfunction()

function(quelbor_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wconversion -Wshadow)
  if(QUELBOR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
