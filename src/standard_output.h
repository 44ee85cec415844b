// SPDX-License-Identifier: MIT
#pragma once

// Standard output as song-demo uses it: each line leaves in one write, and a failed write or close is
// reported rather than lost.

// Gives stdout a fixed buffer of the program's own. Call first, before anything is written.
void PrepareStandardOutput();

// Closes standard output and returns the exit status: 0, or 1 once a failed write or close has been
// reported on standard error. Nothing may use standard output afterwards.
[[nodiscard]] int FinishStandardOutput();
