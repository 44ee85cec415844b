// SPDX-License-Identifier: MIT
#pragma once

// song-tests replaces the global operator new (failing_operator_new.cpp) so that a test can make one
// allocation fail, as it may when memory is short. On this thread alone, and never unless asked.

// Lets the next `succeeding` allocations through and makes the one after them throw std::bad_alloc.
void FailAllocationAfter(int succeeding);

// Whether an allocation is still due to fail; clears it, so that every later one succeeds.
[[nodiscard]] bool TakeBackAllocationFailure();
