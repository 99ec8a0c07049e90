#!/usr/bin/env bash
# Installs what is missing, builds the default and asan presets, and runs every test: the unit
# and end-to-end suites under AddressSanitizer in a virtual X screen with Mesa's software
# renderer and OpenAL's null output, the music tests under ThreadSanitizer, each fuzz target
# briefly, each benchmark briefly. The asan build holds the tests and the fuzz targets alike;
# the default one the optimised programs and the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/install-deps.sh
scripts/check-layers.py
scripts/check-format.sh

jobs=$(nproc)
for preset in default asan; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done

source scripts/test-env.sh
# LeakSanitizer's stop-the-world tracer now and then crashes at a passing program's exit
# ("Tracer caught signal"): a sanitizer fault, not ours. A failed test runs once more only when
# that crash is in its own output; any other failure stands as it is.
ctest_log=$(mktemp)
if ! xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir build/asan --output-on-failure -j "$jobs" --timeout 300 --output-log "$ctest_log"; then
  crashed=$(scripts/tracer-crashed-tests.py "$ctest_log") || exit 1
  echo "LeakSanitizer's tracer crashed in" $crashed": those once more"
  xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir build/asan --output-on-failure -j "$jobs" --timeout 300 \
    -R "^($(printf '%s\n' "$crashed" | sed 's/[.]/\\./g' | paste -sd'|'))\$"
fi
rm -f "$ctest_log"

# The README's run command once, as a person uses it: Game Start starts the client, which logs in
# to the demo server, and Ctrl+C ends the client and the servers.
xvfb-run -a -s "-screen 0 1280x1024x24" scripts/check-run-demo.sh

# The d3d9 conformance programs once more with the GL state cache off: they compare pixels,
# so passing both ways shows that the cache changes no pixel.
QUOR_GL_STATE_CACHE=0 xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir build/asan --output-on-failure -j "$jobs" --timeout 300 -L '^platform\.d3d9$'

# The music player's threads under ThreadSanitizer (its preset builds only their test program).
# Without address randomisation: g++ 12's ThreadSanitizer aborts ("unexpected memory mapping") on
# kernels that randomise more address bits than it knows.
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"
TSAN_OPTIONS="halt_on_error=1" setarch "$(uname -m)" -R \
  ctest --test-dir build/tsan -L client.music --output-on-failure --timeout 300

# New inputs go to a scratch folder; the seed corpora in fuzz/corpus stay as committed.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# A target per core at a time.
fuzz_one() {
  local fuzzer=$1 name
  name=$(basename "$fuzzer" | sed 's/^fuzz_//')
  mkdir -p "$scratch/$name"
  local corpora=("$scratch/$name")
  [ -d "$root/fuzz/corpus/$name" ] && corpora+=("$root/fuzz/corpus/$name")
  # -timeout: an input that runs for seconds is a hang to report within the 5-second run.
  # -artifact_prefix: a crash or slow input lands in the scratch folder, not in the tree.
  if ! "$fuzzer" -max_total_time=5 -timeout=2 -rss_limit_mb=2048 -artifact_prefix="$scratch/$name-" \
    "${corpora[@]}" >"$scratch/$name.log" 2>&1; then
    cat "$scratch/$name.log"
    return 1
  fi
  echo "fuzzed $name for 5 s"
}
running=0
failed=0
for fuzzer in build/asan/bin/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  fuzz_one "$fuzzer" &
  running=$((running + 1))
  if [ $running -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ $running -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
[ $failed -eq 0 ]

# One virtual screen for all of them.
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  set -e
  for bench in build/default/bin/bench_*; do
    [ -x "$bench" ] || continue
    "$bench" --benchmark_min_time=0.01
  done'
echo "all tests passed"
