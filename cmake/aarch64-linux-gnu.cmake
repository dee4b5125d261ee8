# Cross build for 64-bit Arm Linux with Debian's cross compiler and the
# multiarch :arm64 libraries. qemu-aarch64 runs the programs on the :arm64
# C and C++ run-time libraries too: on the cross compiler's own copies,
# qemu-user 7.2 never returns from creating a thread.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Libraries and CMake packages come from /usr/lib/aarch64-linux-gnu; the
# headers in /usr/include are shared by every architecture.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)
