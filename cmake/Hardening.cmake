# The optimised builds harden their code as Debian builds its packages.
# _FORTIFY_SOURCE needs optimisation and clashes with the sanitizers, so the
# Debug-based builds (debug, asan, fuzz) go without, and so does the
# WebAssembly module, which the browser's sandbox confines instead.
option(QUELBOR_HARDENING "Harden the optimised builds as Debian's packages are" ON)

if(QUELBOR_HARDENING AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug" AND NOT EMSCRIPTEN)
  include(CheckCXXCompilerFlag)
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)

  add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2
                      -fstack-protector-strong -fstack-clash-protection)
  # Control-flow protection has a different spelling per architecture:
  # CET on x86, pointer authentication and BTI on aarch64.
  check_cxx_compiler_flag(-fcf-protection QUELBOR_HAVE_CF_PROTECTION)
  if(QUELBOR_HAVE_CF_PROTECTION)
    add_compile_options(-fcf-protection)
  endif()
  check_cxx_compiler_flag(-mbranch-protection=standard QUELBOR_HAVE_BRANCH_PROTECTION)
  if(QUELBOR_HAVE_BRANCH_PROTECTION)
    add_compile_options(-mbranch-protection=standard)
  endif()
  add_link_options(-Wl,-z,relro -Wl,-z,now)
  set(QUELBOR_HARDENED ON)
else()
  set(QUELBOR_HARDENED OFF)
endif()
