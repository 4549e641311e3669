#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with Clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/, and fuzzes each for a time.
#
#   scripts/fuzz.sh [seconds per harness, default 60] [harness ...]
#
# New inputs go to build-fuzz/corpus/<harness>/ (the committed seeds of
# fuzz/corpus/<harness>/ and fuzz/catalogs_large/corpus/<harness>/ are read,
# never written); a crash leaves its input
# in build-fuzz/artifacts/<harness>/ and ends the script with status 1. A
# crash input that is mended belongs in fuzz/regressions/<harness>/, where
# CTest replays it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
build="$root/build-fuzz"

if ! command -v clang++ >/dev/null; then
  echo "fuzz.sh needs clang (Debian package clang)" >&2
  exit 2
fi
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
# Clang 14 cannot compile a coroutine with both -fsanitize=function (part of
# "undefined") and the fuzzer's coverage ("Cannot represent a difference
# across sections"): the program's files that define coroutines (the Alpaca
# driver's) compile without that one check. Given every time, so that a
# tree configured before gets it too.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$sanitizers -fsanitize=fuzzer-no-link" \
  -DCMAKE_CXX_FLAGS="$sanitizers -fsanitize=fuzzer-no-link" \
  -DKIVRA_COROUTINE_COMPILE_OPTIONS=-fno-sanitize=function \
  -DKIVRA_SANITIZE=ON -DKIVRA_BUILD_FUZZERS=ON -DKIVRA_BUILD_TESTS=OFF -DKIVRA_BUILD_BENCH=OFF >/dev/null

# The large star catalogues' harnesses live in fuzz/catalogs_large/ and their
# programs carry other names; every other harness is fuzz/harness/'s.
large="$root/fuzz/catalogs_large/corpus"
is_large() { [[ -d "$large/$1" ]]; }
target_of() {
  if is_large "$1"; then echo "catalogs_large_$1_fuzzer"; else echo "fuzz_$1"; fi
}
program_of() {
  if is_large "$1"; then echo "$build/fuzz/catalogs_large/catalogs_large_$1_fuzzer"; else echo "$build/fuzz/fuzz_$1"; fi
}
seeds_of() {
  if is_large "$1"; then echo "$large/$1"; else echo "$root/fuzz/corpus/$1"; fi
}

harnesses=("$@")
if ((${#harnesses[@]} == 0)); then
  mapfile -t harnesses < <(ls "$root/fuzz/corpus" "$large" | grep -v -e '^$' -e ':$')
fi
targets=()
for h in "${harnesses[@]}"; do
  if ! is_large "$h" && [[ ! -d "$root/fuzz/corpus/$h" ]]; then
    echo "fuzz.sh: no harness $h" >&2
    exit 2
  fi
  targets+=("$(target_of "$h")")
done
cmake --build "$build" -j "${FUZZ_JOBS:-4}" --target "${targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
for h in "${harnesses[@]}"; do
  mkdir -p "$build/corpus/$h" "$build/artifacts/$h"
  echo "== $h: ${seconds} s"
  log="$build/artifacts/$h/fuzz.log"
  if "$(program_of "$h")" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=25 \
       -artifact_prefix="$build/artifacts/$h/" -print_final_stats=1 \
       "$build/corpus/$h" "$(seeds_of "$h")" >"$log" 2>&1; then
    grep -E "^stat::number_of_executed_units|^Done" "$log" | sed "s/^/   /"
  else
    echo "   FOUND A FAULT: see $log and $build/artifacts/$h/"
    grep -E "ERROR|runtime error|fuzz harness" "$log" | head -5 | sed "s/^/   /"
    status=1
  fi
done
exit $status
