#!/usr/bin/env bash
# Builds the Debian package from a copy of this tree in OUT/quelbor-VERSION,
# so that dpkg-buildpackage leaves the .deb, its .changes and .buildinfo in
# OUT and nothing in the tree itself; OUT/quelbor-VERSION is left clean. The copy is the files git knows of
# (committed or not, less the ignored), or, outside git, every file but
# build/.
#   debpackage.sh OUT [dpkg-buildpackage options...]
set -eu
out=$1
shift
top=$(cd "$(dirname "$0")/.." && pwd)
version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
tree=$out/quelbor-$version

rm -rf "$tree"
mkdir -p "$tree"
if git -C "$top" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$top" ls-files -z --cached --others --exclude-standard |
    (cd "$top" && tar --null --no-recursion --ignore-failed-read -T - -cf - 2>/dev/null) | tar -x -C "$tree"
else
  tar -C "$top" --exclude=./build -cf - . | tar -x -C "$tree"
fi
rm -f "$out"/quelbor_"$version"_*.deb "$out"/quelbor-dbgsym_"$version"_*.deb \
      "$out"/quelbor_"$version"_*.changes "$out"/quelbor_"$version"_*.buildinfo
cd "$tree"
dpkg-buildpackage -us -uc -b "$@"
# The tree stays, as a clean source tree for autopkgtest.
debian/rules clean >/dev/null
