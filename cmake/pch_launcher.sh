#!/bin/sh
# Compiler launcher of the precompiled headers' donors (cmake/Veltrane.cmake): removes the compile's output (-o) and
# runs the rest of its command line, the cache's launcher first.
#
# A donor compiles its headers with `-include <dir>/cmake_pch.hxx` and writes `<dir>/cmake_pch.hxx.gch`. When the
# build folder still holds that file from an earlier build, the cache takes the compile for one that uses it: it
# preprocesses with -fpch-preprocess, which stands in the old .gch for every header, and keys the result on the old
# .gch's contents rather than on the headers. Any later header set then gets the .gch that was stored the first time
# that old one was rebuilt (in any clone sharing the cache: a clean build of a commit makes the same .gch everywhere),
# and each file that includes a changed header after it meets that header twice ("redefinition of ..."). Without
# the old file, the key is the headers' contents, as in a fresh clone, whose compiles therefore still come from
# the cache.
out=
prev=
for arg in "$@"; do
  [ "$prev" = -o ] && out=$arg
  prev=$arg
done
[ -n "$out" ] && rm -f -- "$out"
exec "$@"
