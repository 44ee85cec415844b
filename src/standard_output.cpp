// SPDX-License-Identifier: MIT
#include "standard_output.h"

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {

// PIPE_BUF on Linux, the largest write that a pipe keeps whole. Every line up to this size leaves in
// one write, so the lines of runs that share a pipe, or a file on a local file system that each
// opens for appending, never interleave (O_APPEND is not atomic over NFS).
constexpr std::size_t kOutputBufferSize = 4096;

// Tells the user that the output is incomplete. `error` is the errno of the failure, 0 if it was lost.
int ReportWriteError(int error) {
    std::string message = "song-demo: write error";
    if (error != 0) {
        message += ": ";
        message += std::strerror(error);
    }
    message += '\n';
    std::cerr << message;
    return 1;
}

}  // namespace

void PrepareStandardOutput() {
    // std::cout writes through stdout. Left to itself, the C library sizes stdout's buffer from the
    // file and allocates it on first use; a small size splits lines, and a failed allocation leaves
    // stdout unbuffered, a write per piece. A fixed buffer of our own does neither.
    static std::array<char, kOutputBufferSize> output_buffer;
    std::setvbuf(stdout, output_buffer.data(), _IOFBF, output_buffer.size());

    // Cleared so that a value left over from start-up is never reported as a write's error.
    errno = 0;
}

int FinishStandardOutput() {
    // A failed write leaves std::cout bad; once bad, nothing more is written to it.
    if (!std::cout) {
        return ReportWriteError(errno);
    }
    // Some file systems report a failed write only when the file is closed, so close it here and
    // check, rather than leave that to the exit. Both standard streams that write through stdout let
    // go of it first: the stream library flushes them at exit, and stdout is no stream after fclose.
    std::cout.rdbuf(nullptr);
    std::wcout.rdbuf(nullptr);
    if (std::fclose(stdout) != 0) {
        return ReportWriteError(errno);
    }
    return 0;
}
