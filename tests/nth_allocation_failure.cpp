// SPDX-License-Identifier: MIT
// Preloaded into song-demo by the tests: of the process's calls of malloc, the one that
// SONG_DEMO_FAILING_ALLOCATION counts (1: the first) fails, as it may when memory is short; every
// other succeeds. The library appends to the file that SONG_DEMO_ALLOCATION_REPORT names
// "failed <n>\n" when it fails that call, and "made <count>\n" when the process exits normally, so
// that the tests can tell how many calls a run makes and whether the one to fail was among them.

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <string_view>

// glibc's own allocator, under the name it exports for wrappers such as this one.
extern "C" void* __libc_malloc(std::size_t size);  // NOLINT(bugprone-reserved-identifier): glibc's name

namespace {

long calls = 0;

// Appends "<what> <number>\n" to the report, with system calls alone: malloc may not be called here.
void Report(std::string_view what, long number) {
    std::array<char, 64> line{};
    std::size_t size = what.copy(line.data(), what.size());
    line.at(size++) = ' ';
    std::array<char, 24> digits{};
    std::size_t count = 0;
    do {
        digits.at(count++) = static_cast<char>('0' + (number % 10));
        number /= 10;
    } while (number > 0);
    while (count > 0) {
        line.at(size++) = digits.at(--count);
    }
    line.at(size++) = '\n';
    const char* path = std::getenv("SONG_DEMO_ALLOCATION_REPORT");
    if (path == nullptr) {
        return;
    }
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);  // NOLINT: open is variadic
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), size);
        ::close(fd);
    }
}

long FailingCall() {
    static const long failing = [] {
        const char* number = std::getenv("SONG_DEMO_FAILING_ALLOCATION");
        return number != nullptr ? std::strtol(number, nullptr, 10) : 0L;
    }();
    return failing;
}

// After main has returned and the exit handlers have run: a run that ends abnormally never gets here.
[[gnu::destructor]] void ReportCalls() { Report("made", calls); }

}  // namespace

extern "C" void* malloc(std::size_t size) {
    if (++calls == FailingCall()) {
        Report("failed", calls);
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}
