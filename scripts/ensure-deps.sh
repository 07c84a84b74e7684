#!/usr/bin/env bash
# Installs what the build and the tests need, where it can (as root, with apt-get), and says
# what is missing where it cannot. Usage: ensure-deps.sh [native|windows|fuzz|tsan|i386|all]...
# Exit status: 0 when everything asked for is there afterwards, 1 otherwise.
set -u

# package|what shows it is installed|group
requirements=(
  "cmake|cmd:cmake|native"
  "g++|cmd:g++|native"
  "googletest|file:/usr/src/googletest/CMakeLists.txt|native"
  "libcli11-dev|file:/usr/include/CLI/CLI.hpp|native"
  "nlohmann-json3-dev|file:/usr/include/nlohmann/json.hpp|native"
  "libpng-dev|file:/usr/include/png.h|native"
  "libbenchmark-dev|file:/usr/include/benchmark/benchmark.h|native"
  "libembree-dev|file:/usr/include/embree3/rtcore.h|native"
  "libtinyobjloader-dev|file:/usr/include/tiny_obj_loader.h|native"
  "libopenexr-dev|file:/usr/include/OpenEXR/ImfRgbaFile.h|native"
  "libcpp-httplib-dev|file:/usr/include/httplib.h|native"
  "binutils|cmd:nm|native"
  "python3|file:/usr/bin/python3|native"
  "pkgconf|cmd:pkg-config|native"
  "dpkg-dev|cmd:dpkg-shlibdeps|native"
  "valgrind|file:/usr/include/valgrind/memcheck.h|native"
  "chromium|file:/usr/bin/chromium|native"
  "chromium-driver|file:/usr/bin/chromedriver|native"
  "python3-selenium|file:/usr/lib/python3/dist-packages/selenium/__init__.py|native"
  "fonts-dejavu-core|file:/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf|native"
  "g++-mingw-w64-x86-64|cmd:x86_64-w64-mingw32-g++-posix|windows"
  "wine|cmd:wine|windows"
  "wine64|file:/usr/lib/wine/wine64|windows"
  "libtsan2|file:/usr/lib/x86_64-linux-gnu/libtsan.so.2|tsan"
  "g++-multilib|file:/usr/lib/gcc/x86_64-linux-gnu/12/32/libstdc++.so|i386"
  "qemu-user|cmd:qemu-i386|i386"
  "clang|cmd:clang++|fuzz"
  "libclang-rt-14-dev|file:/usr/lib/llvm-14/lib/clang/14.0.6/lib/linux/libclang_rt.fuzzer-x86_64.a|fuzz"
)

groups=("$@")
[ ${#groups[@]} -eq 0 ] && groups=(native)
[[ " ${groups[*]} " == *" all "* ]] && groups=(native windows fuzz tsan i386)

present() {
  case "$1" in
    cmd:*) command -v "${1#cmd:}" >/dev/null 2>&1 ;;
    file:*) [ -e "${1#file:}" ] ;;
  esac
}

missing=()
for entry in "${requirements[@]}"; do
  IFS='|' read -r package check group <<<"$entry"
  [[ " ${groups[*]} " == *" $group "* ]] || continue
  present "$check" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >/dev/null 2>&1
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null 2>&1 \
    || apt-get install -y -qq "${missing[@]}" >/dev/null
fi

still=()
for entry in "${requirements[@]}"; do
  IFS='|' read -r package check group <<<"$entry"
  [[ " ${groups[*]} " == *" $group "* ]] || continue
  present "$check" || still+=("$package")
done
if [ ${#still[@]} -ne 0 ]; then
  echo "Missing (install as root with apt-get): ${still[*]}" >&2
  exit 1
fi
exit 0
