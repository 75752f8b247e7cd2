#!/usr/bin/env bash
# Builds and runs the whole test suite: the format check, the optimised build,
# the build with AddressSanitizer and UndefinedBehaviorSanitizer, a bounded
# run of every fuzz target (FUZZ_SECONDS each, 20 by default), and the
# Debian package checked by lintian.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=$(nproc)

echo "== format"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

for preset in release asan; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done

echo "== fuzz targets"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
shopt -s nullglob
for target in build/fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  echo "-- $(basename "$target")"
  "$target" -max_total_time="${FUZZ_SECONDS:-20}" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 2>&1 | tail -n 12
done

echo "== package"
package=$(./scripts/package.sh)
# Errors fail; warnings and notes are shown.
lintian --fail-on error --display-info "$package"
