// SPDX-License-Identifier: MIT
// The demonstration: two songs, each shown through a copy of its own.
#include "song.h"
#include "standard_output.h"

int main() {
    PrepareStandardOutput();

    const Song stairway("Stairway to Heaven", "Led Zeppelin", 1973);
    ShowSongInfo(stairway);

    const Song defaults;
    // Made and dropped on purpose: the second line shows the default song, not the blank one.
    static_cast<void>(SetSongInfo());
    ShowSongInfo(defaults);

    return FinishStandardOutput();
}
