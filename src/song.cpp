// SPDX-License-Identifier: MIT
#include "song.h"

#include <iostream>

// Songs travel by value: this call gets its own copy, and the caller's song is never touched.
void ShowSongInfo(Song song) {  // NOLINT(performance-unnecessary-value-param): by value by design
    // std::endl rather than '\n': each line must reach the output, or fail there, as soon as it ends.
    // NOLINTNEXTLINE(performance-avoid-endl): the flush is deliberate, as said above.
    std::cout << song.title << " by " << song.artist << " recorded in " << song.year << std::endl;
}

Song SetSongInfo() {
    // Every field is blanked explicitly, so the result does not depend on the defaults.
    Song blank;
    blank.title.clear();
    blank.artist.clear();
    blank.year = 0;
    return blank;
}
