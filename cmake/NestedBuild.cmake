# quelbor_nested_build(name BINARY_DIR dir [TOOLCHAIN file] [ENV var=value...]
#                      [ARGS cache-args...] TARGETS target...)
# This source tree configured and built once more inside this build's own
# tree: the page's module for the tests of a desktop build, or programs for
# this machine beside a cross build, so that no build reads another's tree.
# Rebuilt with every build of this one; its own build finds what changed.
include(ExternalProject)

function(quelbor_nested_build name)
  cmake_parse_arguments(ARG "" "BINARY_DIR;TOOLCHAIN" "ENV;ARGS;TARGETS" ${ARGN})
  set(configure -G ${CMAKE_GENERATOR} -DQUELBOR_WERROR=${QUELBOR_WERROR} ${ARG_ARGS})
  if(ARG_TOOLCHAIN)
    list(APPEND configure -DCMAKE_TOOLCHAIN_FILE=${ARG_TOOLCHAIN})
  endif()
  set(build)
  foreach(target IN LISTS ARG_TARGETS)
    list(APPEND build --target ${target})
  endforeach()
  ExternalProject_Add(${name}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${ARG_BINARY_DIR}
    CONFIGURE_COMMAND ${CMAKE_COMMAND} -E env ${ARG_ENV} ${CMAKE_COMMAND} ${configure} -S <SOURCE_DIR> -B <BINARY_DIR>
    BUILD_COMMAND ${CMAKE_COMMAND} -E env ${ARG_ENV} ${CMAKE_COMMAND} --build <BINARY_DIR> ${build}
    INSTALL_COMMAND ""
    BUILD_ALWAYS TRUE)
endfunction()
