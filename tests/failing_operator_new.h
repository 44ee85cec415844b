// SPDX-License-Identifier: MIT
#pragma once

// song-tests replaces the global operator new (failing_operator_new.cpp) so that a test can make one
// allocation fail, as it may when memory is short. On the calling thread alone, and never unless asked.

// Lets the calling thread's next `succeeding` allocations through and fails the one after them:
// operator new throws std::bad_alloc, its nothrow form returns null.
void FailAllocationAfter(int succeeding);

// Whether one of the calling thread's allocations is still due to fail; clears it, so that every later
// one succeeds.
[[nodiscard]] bool TakeBackAllocationFailure();
