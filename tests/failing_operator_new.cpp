// SPDX-License-Identifier: MIT
// The replaceable global operator new and delete of song-tests, in a file of their own: seen beside a
// caller, a delete that frees what malloc gave trips GCC's check of mismatched allocations. The deletes
// are replaced too, so that what operator new took from malloc goes back to free, as a sanitizer's own
// allocator requires.
#include "failing_operator_new.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// How many more of this thread's allocations succeed before the next one fails; negative: all do.
thread_local int allocations_before_failure = -1;

}  // namespace

void FailAllocationAfter(int succeeding) { allocations_before_failure = succeeding; }

bool TakeBackAllocationFailure() {
    const bool pending = allocations_before_failure >= 0;
    allocations_before_failure = -1;
    return pending;
}

void* operator new(std::size_t size) {
    if (allocations_before_failure == 0) {
        allocations_before_failure = -1;
        throw std::bad_alloc();
    }
    if (allocations_before_failure > 0) {
        --allocations_before_failure;
    }
    // NOLINTNEXTLINE(cppcoreguidelines-no-malloc,hicpp-no-malloc): the allocator beneath operator new
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t& /*unused*/) noexcept {
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
// NOLINTBEGIN(cppcoreguidelines-no-malloc,hicpp-no-malloc): what operator new took from malloc
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t /*size*/) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t& /*unused*/) noexcept { std::free(memory); }
// NOLINTEND(cppcoreguidelines-no-malloc,hicpp-no-malloc)
