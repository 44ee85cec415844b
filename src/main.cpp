#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

#include "song.h"

namespace {

// Tells the user that the output is incomplete. `error` is the errno of the failed write, 0 if it was lost.
void ReportWriteError(int error) {
    std::string message = "song-demo: write error";
    if (error != 0) {
        message += ": ";
        message += std::strerror(error);
    }
    message += '\n';
    std::cerr << message;
}

}  // namespace

int main() {
    // Cleared so that a value left over from start-up is never reported as the write's error.
    errno = 0;

    const Song stairway("Stairway to Heaven", "Led Zeppelin", 1973);
    ShowSongInfo(stairway);

    const Song defaults;
    // Made and dropped on purpose: the second line shows the default song, not the blank one.
    static_cast<void>(SetSongInfo());
    ShowSongInfo(defaults);

    // A failed write leaves std::cout bad; once bad, nothing more is written to it.
    if (!std::cout) {
        ReportWriteError(errno);
        return 1;
    }
    return 0;
}
