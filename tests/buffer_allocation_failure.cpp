// SPDX-License-Identifier: MIT
// Preloaded into song-demo by the tests: every malloc of 1 KiB to 64 KiB fails, as it may when
// memory is short. That is the size of a stream buffer; smaller and larger requests still succeed,
// so the strings and the C++ runtime's start-up allocations are unaffected.

#include <cerrno>
#include <cstddef>

// glibc's own allocator, under the name it exports for wrappers such as this one.
extern "C" void* __libc_malloc(std::size_t size);  // NOLINT(bugprone-reserved-identifier): glibc's name

extern "C" void* malloc(std::size_t size) {
    constexpr std::size_t kSmallest = 1024;
    constexpr std::size_t kLargest = std::size_t{64} * 1024;
    if (size >= kSmallest && size <= kLargest) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}
