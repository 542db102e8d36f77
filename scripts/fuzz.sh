#!/usr/bin/env bash
# Builds one libFuzzer target (fuzz/fuzz_<name>.cpp) with clang, AddressSanitizer
# and UBSan in its own build folder, and runs it for a given time on a working
# corpus seeded from fuzz/seeds/<target>. Not part of CI.
#
#   scripts/fuzz.sh <target> [seconds] [extra libFuzzer flags...]
#   scripts/fuzz.sh fuzz_zip 300
#
# Needs clang and libFuzzer's runtime (Debian 12: clang, libclang-rt-14-dev).
# Environment: BUILD_DIR (default build-fuzz), JOBS (default 2), CORPUS_DIR
# (default $BUILD_DIR/corpus/<target>). Crashes land in $BUILD_DIR/artifacts/.
set -euo pipefail

target="${1:?usage: scripts/fuzz.sh <target> [seconds] [libFuzzer flags...]}"
seconds="${2:-300}"
shift $(( $# >= 2 ? 2 : 1 ))

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-fuzz}"
jobs="${JOBS:-2}"
corpus="${CORPUS_DIR:-$build/corpus/$target}"
artifacts="$build/artifacts/$target/"

for tool in clang clang++; do
  command -v "$tool" >/dev/null || { echo "fuzz.sh: $tool is missing (apt-get install clang libclang-rt-14-dev)" >&2; exit 2; }
done

if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBX_FUZZ=ON -DBX_UNITY_BUILD=OFF
fi
cmake --build "$build" -j"$jobs" --target "$target"

mkdir -p "$corpus" "$artifacts"
if [ -d "$root/fuzz/seeds/$target" ]; then
  cp -n "$root/fuzz/seeds/$target"/* "$corpus"/ 2>/dev/null || true
fi
dict=()
if [ -f "$root/fuzz/$target.dict" ]; then
  dict=(-dict="$root/fuzz/$target.dict")
fi

export QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="*.warning=false"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/fuzz/lsan.supp}"
exec "$build/fuzz/$target" "$corpus" "${dict[@]}" -max_total_time="$seconds" \
  -rss_limit_mb=2048 -max_len=1048576 -timeout=10 -artifact_prefix="$artifacts" -print_final_stats=1 "$@"
