#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and runs the whole test suite: the format check, the optimised build,
# the build with AddressSanitizer and UndefinedBehaviorSanitizer, the build
# with every optional part left out, the headless cross builds for arm64 and
# s390x checked under qemu-user, a bounded run of every fuzz target
# (FUZZ_SECONDS each, 20 by default), and the Debian package checked by
# lintian.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh test
jobs=$(nproc)

echo "== format"
# Every C++ source of the tree, a git checkout or not.
find app sim display input platform emulator backends entry tools tests bench fuzz \
  -path tests/web/node_modules -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 clang-format --dry-run -Werror

for preset in release asan; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done

echo "== minimal build"
cmake --preset minimal >/dev/null
cmake --build --preset minimal -j "$jobs"
ctest --preset minimal -j "$jobs"

for arch in arm64 s390x; do
  echo "== $arch cross build"
  ./scripts/cross-test.sh "$arch"
done

echo "== fuzz targets"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target fuzz_targets
shopt -s nullglob
# Each run's whole output is kept in build/fuzz/NAME.log and a crashing input
# in build/fuzz/artifacts/; shown are the final figures, or on a failure the
# report without the dictionary libFuzzer recommends.
mkdir -p build/fuzz/artifacts
for target in build/fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  log=build/fuzz/$name.log
  echo "-- $name"
  if "$target" -max_total_time="${FUZZ_SECONDS:-20}" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix=build/fuzz/artifacts/ >"$log" 2>&1; then
    grep -E '^(Done|stat::)' "$log"
  else
    sed '/Recommended dictionary/,/End of recommended dictionary/d' "$log" | tail -n 40
    exit 1
  fi
done

echo "== package"
package=$(./scripts/package.sh)
# Errors fail; warnings and notes are shown.
lintian --fail-on error --display-info "$package"
