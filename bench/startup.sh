#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures what one run of song-demo costs, built five ways (static with libstdc++, static with
# libc++, dynamic, as the Debian package builds it, and the static build's own objects linked as a
# static PIE), beside /bin/true and the floor: a static C program making the same two writes.
# Programs run in this shell's environment, as a user's would. glibc's start-up reads the whole
# environment, so instructions are also counted with an empty one, which leaves each program's own
# cost.
#
#   bench/startup.sh [RUNS]     RUNS: runs behind each median wall time (default 2000)
#
# It builds everything in a temporary directory of its own, which it removes: the project's build/
# trees are left alone. A row whose tools are missing is left out, and the script says why.
set -euo pipefail
shopt -s inherit_errexit

runs=${1:-2000}
root=$(cd "$(dirname "$0")/.." && pwd)

missing=()
for tool in cc c++ cmake ninja valgrind strace; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
[ -x /usr/bin/time ] || missing+=("/usr/bin/time (Debian package: time)")
if [ ${#missing[@]} -gt 0 ]; then
    printf 'startup.sh: missing: %s\n' "${missing[@]}" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$root"

names=()
programs=()
# row NAME PROGRAM: measure PROGRAM under NAME.
row() {
    names+=("$1")
    programs+=("$2")
}
# left_out NAME REASON: say why the row NAME is not measured.
left_out() {
    echo "startup.sh: no row \"$1\": $2" >&2
}
# build PRESET: song-demo configured as PRESET, built in the temporary directory.
build() {
    { cmake --preset "$1" -B "$work/$1" -DBUILD_TESTING=OFF && cmake --build "$work/$1" --target song-demo; } \
        >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; exit 1; }
}

build release
row "song-demo, static" "$work/release/song-demo"
if command -v clang++-19 >/dev/null; then
    build release-libcxx
    row "song-demo, static libc++" "$work/release-libcxx/song-demo"
else
    left_out "song-demo, static libc++" "needs clang++-19 and libc++ (Debian: clang-19 libc++-19-dev libc++abi-19-dev)"
fi
build dynamic
row "song-demo, dynamic" "$work/dynamic/song-demo"

# The program that the Debian package installs, linked against Debian's shared libraries.
if command -v dpkg-buildpackage >/dev/null && command -v dh >/dev/null; then
    packaging/build-deb --output-dir "$work/package" -b -Pnocheck >"$work/build.log" 2>&1 ||
        { cat "$work/build.log" >&2; exit 1; }
    version=$(dpkg-parsechangelog --show-field Version)
    architecture=$(dpkg --print-architecture)
    dpkg-deb -x "$work/package/song-demo_${version}_$architecture.deb" "$work/deb"
    row "song-demo, Debian package" "$work/deb/usr/bin/song-demo"
else
    left_out "song-demo, Debian package" "needs dpkg-buildpackage and debhelper (Debian: apt-get build-dep ./)"
fi

# The release build's objects, compiled as position-independent code (Debian's GCC default), linked
# as a static PIE with the link options of the wanted hardening set, as configure wrote it down.
wanted_link=$(sed -n 's/^wanted-link: //p' "$work/release/song-demo-hardening.txt")
read -ra link_options <<<"$wanted_link"
[ ${#link_options[@]} -gt 0 ] || { echo "startup.sh: the release build wrote no wanted hardening set" >&2; exit 1; }
c++ -static-pie "${link_options[@]}" -o "$work/static-pie" \
    "$work"/release/CMakeFiles/song-demo-objects.dir/src/*.o "$work/release/libsong.a"
row "song-demo, static PIE" "$work/static-pie"
row "/bin/true" /bin/true
# The floor writes the expected output's lines, each a C string literal.
{
    printf '#define OUTPUT_LINES(LINE)'
    sed 's/[\\"]/\\&/g; s/.*/ LINE("&\\n")/' tests/expected-output.txt | tr -d '\n'
    echo
} >"$work/output_lines.h"
cc -O2 -static -I "$work" -o "$work/floor" bench/floor.c
cc -O2 -o "$work/median_wall_time" bench/median_wall_time.c

# instructions [env -i] PROGRAM: instructions from exec to exit, as callgrind counts them.
instructions() {
    "${@:1:$#-1}" valgrind --tool=callgrind --callgrind-out-file=/dev/null "${!#}" 2>&1 >/dev/null |
        sed -n 's/.*Collected : //p'
}
peak_kib() {
    /usr/bin/time -f %M -o "$work/rss" "$1" >/dev/null && cat "$work/rss"
}
stdout_writes() {
    strace -qq -e trace=write -o "$work/trace" "$1" >/dev/null && { grep -c '^write(1,' "$work/trace" || true; }
}

row "floor: static C, two writes" "$work/floor"
for i in "${!programs[@]}"; do
    program=${programs[$i]}
    # One measurement a line, so that a failing tool stops the script rather than leave a blank.
    in_environment=$(instructions "$program")
    in_empty_environment=$(instructions env -i "$program")
    kib=$(peak_kib "$program")
    micros=$("$work/median_wall_time" "$runs" "$program")
    writes=$(stdout_writes "$program")
    printf '%s\t%s\t%s\t%s\t%s\t%s\n' "${names[$i]}" "$in_environment" "$in_empty_environment" "$kib" \
        "$micros" "$writes"
done >"$work/table"

echo "Ratios are to the floor. Wall time is the median of $runs runs, from spawn to reaped."
echo
awk -F'\t' '
    { name[NR] = $1; ir[NR] = $2; bare[NR] = $3; kib[NR] = $4; us[NR] = $5; writes[NR] = $6 }
    END {
        f = NR
        printf "| %-27s | %12s | %6s | %15s | %6s | %8s | %6s | %9s | %6s | %6s |\n", "program", "instructions",
               "ratio", "with empty env", "ratio", "peak KiB", "ratio", "median us", "ratio", "writes"
        printf "|%s|%s:|%s:|%s:|%s:|%s:|%s:|%s:|%s:|%s:|\n", "-----------------------------", "-------------",
               "-------", "----------------", "-------", "---------", "-------", "----------", "-------", "-------"
        for (i = 1; i <= NR; i++)
            printf "| %-27s | %12d | %6.2f | %15d | %6.2f | %8d | %6.2f | %9d | %6.2f | %6d |\n", name[i],
                   ir[i], ir[i] / ir[f], bare[i], bare[i] / bare[f], kib[i], kib[i] / kib[f],
                   us[i], us[i] / us[f], writes[i]
    }' "$work/table"
