#!/usr/bin/env bash
# What `cmake --install` lays out, and that the installed pieces agree on the
# version: quelbor-calc --version, the metainfo release and the About box's
# version data all come from one place.
#   install_test.sh CMAKE BUILD-DIR APP-ID
set -u
cmake=$1
build=$2
id=$3

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"

for file in bin/quelbor bin/quelbor-calc \
            share/applications/$id.desktop \
            share/metainfo/$id.metainfo.xml \
            share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/$id.png \
            share/icons/hicolor/scalable/apps/$id.svg \
            share/man/man1/quelbor.1.gz share/man/man1/quelbor-calc.1.gz \
            share/doc/quelbor/copyright share/doc/quelbor/changelog.gz; do
  [ -s "$prefix/$file" ] || fail "$file is not installed"
done
[ -x "$prefix/bin/quelbor" ] || fail "bin/quelbor is not executable"
# The installed programs take their libraries from the system's paths.
for program in quelbor quelbor-calc; do
  path=$(LC_ALL=C readelf -W -d "$prefix/bin/$program" | grep -E '\((RPATH|RUNPATH)\)')
  [ -z "$path" ] || fail "bin/$program carries a library search path: $path"
done

desktop=$prefix/share/applications/$id.desktop
grep -qx 'Name=The Tavrel' "$desktop" || fail "the desktop entry is not named \"The Tavrel\""
grep -qx 'Exec=quelbor' "$desktop" || fail "the desktop entry does not start quelbor"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry does not name the installed icon"
# The window's X11 class, by which docks find the entry for a window.
grep -qx "StartupWMClass=quelbor" "$desktop" || fail "the desktop entry names no StartupWMClass=quelbor"
# Each PNG is of the size its folder names (width and height in its header).
for png in "$prefix"/share/icons/hicolor/*x*/apps/$id.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  header=$(head -c 24 "$png" | od -An -tx1 | tr -d ' \n')
  [ "${header:0:16}" = 89504e470d0a1a0a ] || fail "the $size icon is no PNG"
  [ "$((16#${header:32:8}))x$((16#${header:40:8}))" = "$size" ] ||
    fail "the $size icon is $((16#${header:32:8}))x$((16#${header:40:8})) pixels"
done

# The manual pages are compressed roff that names its program.
for page in quelbor quelbor-calc; do
  gzip -dc "$prefix/share/man/man1/$page.1.gz" | grep -Eq "^\.TH \"?${page^^}\"? \"?1\"? " ||
    fail "share/man/man1/$page.1.gz is no manual page of $page"
done
# Each page has the sections a reader looks for, in order, names the other
# page, and reads as UTF-8 with no character lost to "??".
for page in quelbor quelbor-calc; do
  other=quelbor-calc; [ $page = quelbor-calc ] && other=quelbor
  file=$prefix/share/man/man1/$page.1.gz
  sections=$(gzip -dc "$file" | sed -n 's/^\.SH "\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' |
             grep -Ex 'NAME|SYNOPSIS|DESCRIPTION|OPTIONS|EXIT STATUS|EXAMPLES|SEE ALSO' | paste -sd,)
  [ "$sections" = "NAME,SYNOPSIS,DESCRIPTION,OPTIONS,EXIT STATUS,EXAMPLES,SEE ALSO" ] ||
    fail "$page.1.gz has the sections $sections"
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$file" 2>&1) || fail "man cannot show $page.1.gz"
  grep -q '??' <<<"$text" && fail "$page.1.gz shows \"??\": $(grep '??' <<<"$text")"
  sed -n '/^SEE ALSO/,$p' <<<"$text" | grep -q "$other(1)" || fail "$page.1.gz does not name $other(1)"
done
gzip -dc "$prefix/share/man/man1/quelbor-calc.1.gz" | grep -q -- '\\-\\-csv' ||
  fail "quelbor-calc's manual page does not describe --csv"

calc_version=$("$prefix/bin/quelbor-calc" --version | head -n 1 | awk '{print $NF}')
meta_version=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$prefix/share/metainfo/$id.metainfo.xml")
[ -n "$calc_version" ] && [ "$calc_version" = "$meta_version" ] ||
  fail "quelbor-calc says version \"$calc_version\", the metainfo \"$meta_version\""
echo "PASS"
