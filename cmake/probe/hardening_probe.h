// SPDX-License-Identifier: MIT
// The program that every hardening probe builds. A system header, so that no warning a user turns on
// (and the probes make fatal) can fail a probe: only the option under test can.
#pragma GCC system_header

#include <cstdio>
#include <cstring>

// The level of _FORTIFY_SOURCE in effect, as the C library settles it: glibc lowers a level that the
// compiler cannot support and turns it off without optimization; MinGW-w64 caps it at 2.
#ifdef SONG_DEMO_PROBE_FORTIFY_LEVEL
#if defined(__USE_FORTIFY_LEVEL)
#define SONG_DEMO_FORTIFY_LEVEL_IN_EFFECT __USE_FORTIFY_LEVEL
#elif defined(__MINGW_FORTIFY_LEVEL)
#define SONG_DEMO_FORTIFY_LEVEL_IN_EFFECT __MINGW_FORTIFY_LEVEL
#else
#define SONG_DEMO_FORTIFY_LEVEL_IN_EFFECT 0
#endif
#if SONG_DEMO_FORTIFY_LEVEL_IN_EFFECT != SONG_DEMO_PROBE_FORTIFY_LEVEL
#error "_FORTIFY_SOURCE is not in effect at the level asked for"
#endif
#endif

// A local array (for the stack protector), a frame larger than a guard page (for stack clash
// protection), an indirect call (for control-flow protection) and a copy of a length known only at
// run time into that array, which _FORTIFY_SOURCE turns into a checked call.
int (*volatile print)(const char*) = std::puts;
int main(int argc, char** argv) {
    char line[65536];
    std::memcpy(line, argv[argc - 1], std::strlen(argv[argc - 1]) + 1);
    return print(line);
}
