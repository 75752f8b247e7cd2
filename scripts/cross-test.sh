#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the headless program for ARCH (arm64, s390x, or any Debian
# architecture with a toolchain file in cmake/toolchains/) and checks it
# under qemu-user against this machine's build: the arithmetic and
# trigonometry tests run there, the end-to-end frame tests of build/release
# compare its frames and text screens with their own, and the state after a
# long encounter must have the same checksum.
#   cross-test.sh ARCH     (build/release must be built)
set -euo pipefail
cd "$(dirname "$0")/.."
arch=${1:?usage: cross-test.sh ARCH}
toolchain=cmake/toolchains/$arch.cmake
[ -f "$toolchain" ] || { echo "cross-test.sh: no toolchain file $toolchain" >&2; exit 2; }
triplet=$(sed -n 's/^set(NEBULOR_TRIPLET \(.*\))$/\1/p' "$toolchain")
qemu=qemu-$(sed -n 's/^set(NEBULOR_QEMU_ARCH \(.*\))$/\1/p' "$toolchain")-static
for tool in "$triplet-g++" "$qemu"; do
  command -v "$tool" >/dev/null || {
    echo "cross-test.sh: $tool is missing: ./scripts/install-deps.sh test installs it" >&2
    exit 1
  }
done
native=build/release
for program in "$native/tests/e2e/test_e2e" "$native/tests/web/state_checksum"; do
  [ -x "$program" ] || { echo "cross-test.sh: build $native first ($program is missing)" >&2; exit 1; }
done

scripts/cross-sysroot.sh "$arch" >/dev/null
build=build/cross-$arch
cmake --preset "cross-$arch" >/dev/null
cmake --build --preset "cross-$arch" -j "$(nproc)" --target nebulor state_checksum test_exact_trig test_sim \
  test_arithmetic_start
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -R '^(ExactTrig|StepArithmetic|ArithmeticStart|AdvanceStep|Galaxy|Paths/StarPathTest)'

NEBULOR_EXE=$PWD/$build/nebulor-emulated "$native/tests/e2e/test_e2e" --gtest_brief=1 \
  --gtest_filter='Frames.*:Headless.*'

want=$("$native/tests/web/state_checksum")
got=$("$build/emulated" "$build/tests/web/state_checksum")
[ "$got" = "$want" ] || { echo "cross-test.sh: the state after 1000 steps differs on $arch: $got, here $want" >&2; exit 1; }
echo "$arch: same state checksum $got"
