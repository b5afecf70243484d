#!/usr/bin/env bash
# Removes an install of Pelko: every file `cmake --install` wrote, as the build folder's install_manifest.txt lists
# them, and then each folder that the removal left empty (libexec/pelko, the icon theme's folders under share),
# up to the prefix's own bin, libexec and share, which stay. A folder that still holds another program's files stays
# as well. The files Pelko made for its users (settings and data) are theirs, and are not touched.
#
#   sudo scripts/uninstall.sh build/install    a system-wide install
#   scripts/uninstall.sh build/install         a per-user install (--prefix ~/.local)
set -euo pipefail
build=${1:-build/install}
manifest="$build/install_manifest.txt"
if [[ ! -f "$manifest" ]]; then
    echo "uninstall.sh: $manifest does not exist: nothing was installed from $build" >&2
    exit 1
fi

while IFS= read -r file || [[ -n "$file" ]]; do
    [[ -n "$file" ]] || continue
    rm -f -- "$file"
    folder=$(dirname -- "$file")
    while [[ ! "$(basename -- "$folder")" =~ ^(bin|libexec|share)$ ]] && rmdir -- "$folder" 2>/dev/null; do
        folder=$(dirname -- "$folder")
    done
done <"$manifest"
