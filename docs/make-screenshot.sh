#!/usr/bin/env bash
# Makes docs/pelko-window.png: Pelko's window after a Post of the sample ledger groups to tallysim, on a virtual
# display. Needs a build from scripts/run.sh --build-only and, besides Pelko's own packages, xvfb, xdotool,
# x11-apps (xwd) and netpbm (xwdtopnm, pnmtopng).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath "${1:-$root/build/release}")
work=$(mktemp -d)
# Where the Post button stands in the window, x and y; measure it again when the window changes.
read -r -a POST_AT <<<"${PELKO_POST_AT:-40 526}"
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT

Xvfb :77 -screen 0 1280x800x24 -nolisten tcp 2>/dev/null &
sleep 1
export DISPLAY=:77 PELKO_HOME=$work XDG_CONFIG_HOME=$work/config
"$build/tools/tallysim/tallysim" --port 0 --company "Demo Traders" --current "Demo Traders" >"$work/sim.log" &
until grep -q listening "$work/sim.log"; do sleep 0.1; done
port=$(sed -n 's/.*:\([0-9]*\)$/\1/p' "$work/sim.log")

# Arguments without a mode load the sheet and open the window; Post is then pressed as a person would, and its
# confirmation and completion boxes are answered with their default buttons.
cd "$root"
"$build/src/pelko" XLS tests/data/sources/masters.xls "Ledger Groups" "" "" 127.0.0.1 "$port" &
until window=$(xdotool search --onlyvisible --name "Pelko" | head -n 1) && [ -n "$window" ]; do sleep 0.2; done
sleep 2
xdotool mousemove --window "$window" "${POST_AT[@]}" click 1
for _ in 1 2; do
    sleep 2
    xdotool key Return
done
sleep 1
xwd -silent -id "$window" | xwdtopnm 2>/dev/null | pnmtopng >"$root/docs/pelko-window.png"
echo "wrote $root/docs/pelko-window.png"
