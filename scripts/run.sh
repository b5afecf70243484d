#!/usr/bin/env bash
# Builds Pelko and tallysim and starts Pelko; every argument is passed to the program.
#
#   scripts/run.sh [arguments...]    build, then start pelko with the arguments
#   scripts/run.sh --build-only      build only: build/release/src/pelko and build/release/tools/tallysim/tallysim
#
# PELKO_JOBS limits the build's parallel jobs (PELKO_JOBS=2 scripts/run.sh); unset, ninja picks its own number.
# On a machine without a display (no DISPLAY or WAYLAND_DISPLAY, no QT_QPA_PLATFORM) Pelko opens no window: with no
# unattended run among the arguments it says "no display, and no unattended run was asked for" and exits 2, after
# the packages are installed and both programs are built.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

jobs=()
if [[ -n "${PELKO_JOBS:-}" ]]; then
    jobs=(-j "$PELKO_JOBS")
fi

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPELKO_BUILD_TESTS=OFF -DPELKO_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build/release" "${jobs[@]}" --target pelko tallysim
if [[ $# -eq 1 && "$1" == "--build-only" ]]; then
    exit 0
fi
exec "$root/build/release/src/pelko" "$@"
