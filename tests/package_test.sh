#!/usr/bin/env bash
# The Debian package as `make package` leaves it in OUT, beside the clean
# source tree it was built from: it carries the programs (with no library
# search path of their own), the manual pages and the copyright file, all
# owned by root; lintian finds no error and no warning in it or its
# .changes; a second build from the same tree at another path, without the
# tests, gives the same bytes; and autopkgtest passes on this machine
# against the package (installed for the run, and purged again unless it
# was installed before).
#   [SUDO=sudo] package_test.sh OUT   (SUDO: what runs the install and purge as root)
set -u
out=$(cd "$1" && pwd)
top=$(cd "$(dirname "$0")/.." && pwd)
fail() { echo "FAIL: $*"; exit 1; }

version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
deb=$out/quelbor_${version}_$arch.deb
changes=$out/quelbor_${version}_$arch.changes
[ -f "$deb" ] && [ -f "$changes" ] || fail "no $(basename "$deb") and $(basename "$changes") in $out"

contents=$(dpkg-deb -c "$deb")
for file in usr/bin/quelbor usr/bin/quelbor-calc usr/share/doc/quelbor/copyright \
            usr/share/doc/quelbor/changelog.gz \
            usr/share/man/man1/quelbor.1.gz usr/share/man/man1/quelbor-calc.1.gz; do
  grep -q " \./$file\$" <<<"$contents" || fail "the package lacks $file"
done
grep -v '^d' <<<"$contents" | grep -qv ' root/root ' && fail "the package has files not owned by root"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
for program in quelbor quelbor-calc; do
  path=$(LC_ALL=C readelf -W -d "$unpacked/usr/bin/$program" | grep -E '\((RPATH|RUNPATH)\)')
  [ -z "$path" ] || fail "/usr/bin/$program carries a library search path: $path"
done

# Informational tags are shown, not failed on.
lintian --display-info --pedantic --fail-on error,warning "$changes" >"$unpacked/lintian.log" 2>&1
status=$?
grep -v '^running with root privileges' "$unpacked/lintian.log"
[ "$status" = 0 ] || fail "lintian reports errors or warnings"
echo "lintian: no error, no warning"

# Another path, and no tests: neither may show in the package's bytes.
again=$out/again/at-another-path
DEB_BUILD_OPTIONS=nocheck "$top/tools/debpackage.sh" "$again" >"$out/again.log" 2>&1 ||
  { tail -n 40 "$out/again.log"; fail "the second build failed"; }
for first in "$out"/quelbor*_"${version}"_"$arch".deb; do
  second=$again/$(basename "$first")
  if ! cmp -s "$first" "$second"; then
    diff <(dpkg-deb -c "$first") <(dpkg-deb -c "$second")
    fail "$(basename "$first") differs between two builds of the same tree"
  fi
  echo "reproducible: $(basename "$first") $(sha256sum <"$first" | cut -d' ' -f1)"
done

installed=$(dpkg-query -W -f='${Status}' quelbor 2>/dev/null)
rm -rf "$out/autopkgtest"
${SUDO:-} autopkgtest -q -o "$out/autopkgtest" "$deb" "$out/quelbor-$version/" -- null >"$out/autopkgtest.log" 2>&1
status=$?
if [ "$installed" != "install ok installed" ]; then
  ${SUDO:-} env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq quelbor >/dev/null 2>&1
fi
sed 's/^/autopkgtest: /' "$out/autopkgtest/summary"
[ "$status" = 0 ] || { tail -n 60 "$out/autopkgtest/log"; fail "autopkgtest failed (status $status)"; }
echo "PASS"
