# The 32-bit x86 build on this machine: the data model of the mac flavour's real target
# (4-byte pointers and longs, doubles aligned to 4 in records), with GCC's -m32 (Debian:
# g++-multilib). The kernel here does not start 32-bit programs, so they run through
# qemu-i386 (Debian: qemu-user).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
# Floating point in SSE registers, as every x86 Mac computes: the x87 unit's wider
# intermediates would give other results than the real target's in the last bits.
set(CMAKE_C_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")

# Libraries of the 32-bit multiarch folders only; headers and programs from everywhere.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386)
