#!/usr/bin/env bash
# Checks that the sources are formatted as .clang-format says (clang-format from Debian), then builds Pelko twice
# with warnings as errors, by both of Debian's compilers: with Clang, AddressSanitizer and UndefinedBehaviorSanitizer,
# and with GCC, optimised as scripts/run.sh ships it. It runs every test in both builds. Extra arguments go to ctest
# (for example -R testerrortrap). PELKO_JOBS limits the parallel jobs of the builds and the tests (all cores unset).
# Both builds' tests run even when the first has a failure; the last line gives both counts, as in
# "Pelko tests: optimised build 84 of 84 passed, sanitizer build 84 of 84 passed", and the script fails when a test
# of either did.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
sanitized="$root/build/test-clang"
optimised="$root/build/opt"
jobs="${PELKO_JOBS:-$(nproc)}"

"$root/scripts/install-deps.sh"

echo "== format"
find "$root/src" "$root/tests" "$root/tools" "$root/bench" \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 clang-format --dry-run --Werror
cmake -S "$root" -B "$sanitized" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
    -DPELKO_WERROR=ON -DPELKO_SANITIZE=ON -DPELKO_BUILD_TESTS=ON -DPELKO_BUILD_BENCH=ON >/dev/null
cmake -S "$root" -B "$optimised" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ \
    -DPELKO_WERROR=ON -DPELKO_SANITIZE=OFF -DPELKO_BUILD_TESTS=ON -DPELKO_BUILD_BENCH=ON >/dev/null
cmake --build "$sanitized" -j "$jobs"
cmake --build "$optimised" -j "$jobs"

# Runs ctest in a build folder, its output shown as it comes; sets `counted` to "P of N passed" from ctest's summary
# and returns ctest's status.
run_tests() {
    local log status=0
    log=$(mktemp)
    (cd "$1" && ctest --output-on-failure -j "$jobs" "${@:2}") 2>&1 | tee "$log" || status=$?
    counted=$(sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\1 \2/p' "$log" |
        awk '{ print $2 - $1 " of " $2 " passed" }')
    rm -f "$log"
    counted=${counted:-"no tests counted"}
    return "$status"
}

failed=0
echo "== tests, optimised build"
run_tests "$optimised" "$@" || failed=1
optimisedCount=$counted

echo "== tests, sanitizer build"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
run_tests "$sanitized" "$@" || failed=1
sanitizedCount=$counted

echo "Pelko tests: optimised build $optimisedCount, sanitizer build $sanitizedCount"
exit "$failed"
