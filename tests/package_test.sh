#!/usr/bin/env bash
# The Debian package as `make package` makes it: lintian finds no error and
# no warning, and it carries the manual pages and the copyright file.
#   package_test.sh CPACK BUILD-DIR
set -u
cpack=$1
build=$2

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log"; fail "cpack failed"; }
deb=$(ls "$out"/*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "cpack made no .deb"

contents=$(dpkg-deb -c "$deb")
for file in usr/bin/quelbor usr/bin/quelbor-calc usr/share/doc/quelbor/copyright \
            usr/share/doc/quelbor/changelog.gz \
            usr/share/man/man1/quelbor.1.gz usr/share/man/man1/quelbor-calc.1.gz; do
  grep -q " \./$file\$" <<<"$contents" || fail "the package lacks $file"
done
grep -v '^d' <<<"$contents" | grep -qv ' root/root ' && fail "the package has files not owned by root"

# Informational tags are shown, not failed on.
tags=$(lintian --display-info --pedantic --fail-on error,warning "$deb" 2>&1)
status=$?
[ -n "$tags" ] && echo "$tags"
[ "$status" = 0 ] || fail "lintian reports errors or warnings"
echo "PASS"
