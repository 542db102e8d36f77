#!/usr/bin/env bash
# Runs the program's own self-test and render check under a virtual X server,
# from a scratch working folder that holds the optional sample document.
# Fails unless --selftest ends with "SELFTEST: PASS" (exit 0) and
# --selftest-render ends with "RENDERTEST: PASS" (exit 0).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$(pwd)"
BUILD_DIR="${BX_BUILD_DIR:-build}"
PENNIX="$ROOT/$BUILD_DIR/src/app/pennix"
[ -x "$PENNIX" ] || { echo "selftest: no program at $PENNIX" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The sample document the self-test opens where it has one: a small HWPX with
# a picture from the shared corpus, never a copy in the repository.
sample="$ROOT/../shared/corpus/hwpx/testFile_reader_writer_SimplePicture.hwpx"
if [ -f "$sample" ]; then
  mkdir -p "$work/tests/corpus/hwpx"
  cp "$sample" "$work/tests/corpus/hwpx/01_attachment_small.hwpx"
elif [ -n "${CI:-}" ]; then
  echo "selftest: the corpus is missing ($sample)" >&2
  exit 1
fi

# Each run gets its own home, so it reads and leaves no user settings.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

# run <name> <expected last line> <arguments...>
# A whole self-test run shows every dialog in four looks: allow minutes.
run() {
  local name="$1" expected="$2"
  shift 2
  local log="$work/$name.log" status=0
  (cd "$work" && timeout 600 xvfb-run -a -s "-screen 0 1920x1080x24" "$@") >"$log" 2>&1 || status=$?
  local last
  last="$(grep -E '^(SELFTEST|RENDERTEST): ' "$log" | tail -n 1 || true)"
  if [ "$status" -ne 0 ] || [ "$last" != "$expected" ]; then
    cat "$log" >&2
    echo "selftest: $name ended with code $status and '$last' (want 0 and '$expected')" >&2
    return 1
  fi
  grep -E '^(SELFTEST|RENDERTEST): ' "$log"
}

run selftest "SELFTEST: PASS" "$PENNIX" --selftest
# Again on a Korean system, where Qt's own texts must be Korean too: there the
# toolkit check runs instead of skipping.
run selftest-ko "SELFTEST: PASS" env LANG=ko_KR.UTF-8 LC_ALL=ko_KR.UTF-8 LANGUAGE= "$PENNIX" --selftest
if ! grep -qE '^SELFTEST: i18n:qtStrings +ok ' "$work/selftest-ko.log"; then
  grep -E '^SELFTEST: i18n:qtStrings' "$work/selftest-ko.log" >&2 || true
  echo "selftest: i18n:qtStrings did not run and pass under ko_KR.UTF-8" >&2
  exit 1
fi
# Mesa's software OpenGL draws the hardware path of the scene graph.
LIBGL_ALWAYS_SOFTWARE=1 QT_QUICK_BACKEND=rhi QSG_RHI_BACKEND=opengl \
  run render "RENDERTEST: PASS" "$PENNIX" --selftest-render
