#!/usr/bin/env bash
# The kit as an author gets it: this build installed into a prefix and the prefix moved, both
# example projects built out of tree against the moved prefix with CMake (the C example with
# pkg-config too), and the modules they make validated at level 1 by the installed quarnhost.
# Usage: install_kit.sh BUILD SOURCE WORK [TOOLCHAIN]
#   TOOLCHAIN: the cross build's toolchain file; its programs then run under wine.
set -euo pipefail
build=$1 source=$2 work=$3 toolchain=${4:-}

name=kit
source "$(dirname "$0")/steps.sh"

expected=$(sed -n 's/^project(QuarnTools VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
rm -rf "$work"
mkdir -p "$work"
run install cmake --install "$build" --prefix "$work/installed"
mv "$work/installed" "$work/kit"
kit=$work/kit

# The package finds itself where it lies: no file names the build, the source or the first prefix.
named=$(grep -rIl -e "$build" -e "$source" -e "$work/installed" "$kit" || true)
[ -z "$named" ] || fail "installed files that name where they came from: $named"

examples=$(find "$kit" -type d -path '*/doc/quarntools/examples')
[ -d "$examples/module-in-c" ] && [ -d "$examples/module-with-plx" ] || fail "no examples in $kit"
pkgconfig=$(dirname "$(find "$kit" -name quarntools-hostapi.pc)")

if [ -n "$toolchain" ]; then
  emulator=wine
  quarnhost=$kit/bin/quarnhost.exe
  cc=x86_64-w64-mingw32-gcc-posix
  suffix=.p
  # The cross toolchain finds packages under its own root only; the kit is named directly.
  cross=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQuarnTools_DIR="$(dirname "$(find "$kit" -name QuarnToolsConfig.cmake)")")
  cflags=(-static)
else
  emulator=
  quarnhost=$kit/bin/quarnhost
  cc=cc
  suffix=.so
  cross=()
  cflags=()
  # quarnhost and the platform libraries it loads come from the moved prefix, nothing else
  # is missing, and its run path is relative.
  libraries=$(ldd "$quarnhost")
  ! grep -q "not found" <<<"$libraries" || fail "quarnhost lacks libraries:"$'\n'"$libraries"
  grep -q "libquarn_growl.so => $kit/" <<<"$libraries" \
    || fail "quarnhost does not find the platform libraries in the prefix:"$'\n'"$libraries"
  runpath=$(readelf -d "$quarnhost" | grep -E 'RUNPATH|RPATH')
  grep -q '\[\$ORIGIN/' <<<"$runpath" || fail "quarnhost's run path is not relative: $runpath"
fi

# Which versions may be mixed: a project asking for any 1.x up to the kit's finds it, one asking
# for a later minor version or another major version does not.
mkdir -p "$work/wants"
printf '%s\n' 'cmake_minimum_required(VERSION 3.25)' 'project(Wants LANGUAGES NONE)' \
  'find_package(QuarnTools ${WANT} REQUIRED)' >"$work/wants/CMakeLists.txt"
for want in 1.0 "$expected"; do
  run "want-$want" cmake -S "$work/wants" -B "$work/wants/$want" -DWANT="$want" \
    -DCMAKE_PREFIX_PATH="$kit" "${cross[@]}"
done
for want in "${expected%%.*}.99" 2.0; do
  if cmake -S "$work/wants" -B "$work/wants/$want" -DWANT="$want" -DCMAKE_PREFIX_PATH="$kit" \
    "${cross[@]}" >"$work/want-$want.log" 2>&1; then
    fail "a project asking for QuarnTools $want found the kit of $expected"
  fi
  grep -q 'compatible with requested version' "$work/want-$want.log" \
    || { cat "$work/want-$want.log" >&2; fail "QuarnTools $want refused for another reason"; }
done

# Both examples from an empty folder, as their CMakeLists.txt say.
for example in module-in-c module-with-plx; do
  run "configure-$example" cmake -S "$examples/$example" -B "$work/$example" \
    -DCMAKE_PREFIX_PATH="$kit" "${cross[@]}"
  run "build-$example" cmake --build "$work/$example"
done

# The C example without CMake: one compiler line with pkg-config's flags.
version=$(PKG_CONFIG_PATH=$pkgconfig pkg-config --modversion quarntools-hostapi)
[ "$version" = "$expected" ] || fail "pkg-config says version '$version', the project is $expected"
run pkg-config "$cc" -shared -fPIC -fvisibility=hidden "${cflags[@]}" \
  $(PKG_CONFIG_PATH=$pkgconfig pkg-config --cflags quarntools-hostapi) \
  "$examples"/module-in-c/*.c -o "$work/QuarnExample-pkg-config$suffix"

# What the package's function made exports the descriptor alone.
exports() {
  if [ -n "$toolchain" ]; then
    x86_64-w64-mingw32-objdump -p "$1" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' \
      | sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p'
  else
    nm -D --defined-only "$1" | awk '{print $NF}'
  fi
}
for module in "$work/module-in-c/QuarnExample$suffix" "$work/module-with-plx/PlxExample$suffix"; do
  [ "$(exports "$module")" = _mod_descrip ] || fail "$module exports: $(exports "$module")"
done

for module in "$work/module-in-c/QuarnExample$suffix" "$work/module-with-plx/PlxExample$suffix" \
  "$work/QuarnExample-pkg-config$suffix"; do
  [ -f "$module" ] || fail "no module $module"
  run "validate-$(basename "$module")" cmake -DQUARNHOST="$quarnhost" -DEMULATOR="$emulator" \
    -DMODULE="$module" -P "$source/tests/host/validate/check_validate.cmake"
done
echo "kit: installed, moved, both examples built against it and validated"
rm -rf "$work"
