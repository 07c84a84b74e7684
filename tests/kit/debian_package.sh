#!/usr/bin/env bash
# The Debian packages cpack makes of this build, read and unpacked but never installed: what
# each holds and declares, then the unpacked quarnhost run from a scratch folder on the C
# example built there against the unpacked headers.
# Usage: debian_package.sh BUILD SOURCE WORK
set -euo pipefail
build=$1 source=$2 work=$3

name=debian
source "$(dirname "$0")/steps.sh"

rm -rf "$work"
mkdir -p "$work"
# Uncompressed: the test reads the packages and never ships them, and compressing the sanitized
# build's quarnhost would double the test's time.
run cpack cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/packages" \
  -D CPACK_DEBIAN_COMPRESSION_TYPE=none
version=$(sed -n 's/^project(QuarnTools VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
host=$(ls "$work"/packages/quarnhost_"$version"_*.deb)
dev=$(ls "$work"/packages/quarntools-dev_"$version"_*.deb)

# Paths: each package holds its part and no file of the other's.
files() { dpkg-deb --contents "$1" | awk '$1 !~ /^d/ {print $NF}' | sed 's|^\./|/|' | sort; }
files "$host" >"$work/host.files"
files "$dev" >"$work/dev.files"
expect() {
  grep -Eq "$2" "$work/$1.files" || fail "$1 package: no file like $2:"$'\n'"$(cat "$work/$1.files")"
}
expect host '^/usr/bin/quarnhost$'
expect host '^/usr/lib/.*quarntools/libquarn_growl\.so$'
expect host '^/usr/share/doc/quarntools/quarnhost\.md$'
expect dev '^/usr/include/quarntools/hostapi/lwmodule\.h$'
expect dev '^/usr/include/quarntools/plx/node_handler\.h$'
expect dev '^/usr/lib/.*libquarntools-plx-windows\.a$'
expect dev '^/usr/lib/.*libquarntools-plx-mac\.a$'
expect dev '^/usr/lib/.*cmake/QuarnTools/QuarnToolsConfig\.cmake$'
expect dev '^/usr/lib/.*cmake/QuarnTools/QuarnToolsModule\.cmake$'
expect dev '^/usr/lib/.*pkgconfig/quarntools-hostapi\.pc$'
expect dev '^/usr/share/doc/quarntools/writing-a-module\.md$'
expect dev '^/usr/share/doc/quarntools/examples/module-with-plx/CMakeLists\.txt$'
shared=$(comm -12 "$work/host.files" "$work/dev.files")
[ -z "$shared" ] || fail "files in both packages: $shared"

# Dependencies: the development package needs quarnhost of its version; quarnhost declares the
# Debian package of every library it and its platform libraries link.
depends() { dpkg-deb --field "$1" Depends; }
depends "$dev" | grep -Fq "quarnhost (= $version)" || fail "quarntools-dev depends on: $(depends "$dev")"
run extract dpkg-deb -x "$host" "$work/root"
run extract-dev dpkg-deb -x "$dev" "$work/root"
root=$work/root
declared=$(depends "$host")
# The package names alone, one a line.
declared_names=$(tr ',|' '\n\n' <<<"$declared" | awk '{print $1}')
# The package that holds a library on this machine, by any of the names merged /usr gives it.
owner() {
  local real
  real=$(readlink -f "$1")
  for candidate in "$real" "$1" "${real#/usr}" "/usr${1#/usr}"; do
    dpkg -S "$candidate" 2>/dev/null | head -n 1 | cut -d: -f1 && return 0
  done
  return 1
}
for binary in "$root/usr/bin/quarnhost" $(find "$root/usr/lib" -path '*quarntools/*.so'); do
  found=$(ldd "$binary")
  for library in $(readelf -d "$binary" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p'); do
    path=$(awk -v lib="$library" '$1 == lib && $2 == "=>" {print $3}' <<<"$found")
    [ -n "$path" ] && [ "$path" != "not" ] || fail "$(basename "$binary") does not find $library"
    # Its own platform libraries come with the package, from the scratch folder.
    [[ $path == "$root"/* ]] && continue
    package=$(owner "$path") || fail "no Debian package holds $path"
    grep -Fxq "$package" <<<"$declared_names" \
      || fail "quarnhost's package does not declare $package (for $library): $declared"
  done
done

# From the scratch folder: the program runs and validates the example built there.
"$root/usr/bin/quarnhost" --version | grep -Fq "$version" || fail "quarnhost --version: $("$root/usr/bin/quarnhost" --version)"
pkgconfig=$(dirname "$(find "$root" -name quarntools-hostapi.pc)")
run compile cc -shared -fPIC -fvisibility=hidden \
  $(PKG_CONFIG_PATH=$pkgconfig pkg-config --cflags quarntools-hostapi) \
  "$root"/usr/share/doc/quarntools/examples/module-in-c/*.c -o "$work/QuarnExample.so"
run validate cmake -DQUARNHOST="$root/usr/bin/quarnhost" -DMODULE="$work/QuarnExample.so" \
  -P "$source/tests/host/validate/check_validate.cmake"
echo "debian: $(basename "$host") and $(basename "$dev") read, unpacked, run"
rm -rf "$work"
