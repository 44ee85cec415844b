// SPDX-License-Identifier: MIT
// Preloaded into song-demo by the tests: once stdout has been closed with fclose, a call of one of
// the functions below on it ends the process with status 97 and names the call on standard error.
// They include every call that the standard streams of libstdc++ (putc, putwc, fwrite, fflush) and
// libc++ (fwrite, fputwc, fflush) make on stdout, at exit too; printf, puts and the rest, which
// neither makes on stdout, pass unseen. After fclose the stream's pointer is indeterminate, so such
// a call is undefined behaviour even where it happens to do no harm; here it is a failure that a
// test can see.

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <string_view>

namespace {

bool stdout_closed = false;

[[noreturn]] void Trap(std::string_view call) {
    std::string message = "stdout-after-close-trap: ";
    message.append(call).append(" on stdout after fclose(stdout)\n");
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message.data(), message.size());
    ::_exit(97);
}

// The C library's own `call`, once it is known not to be a use of the closed stdout.
template <typename Function>
Function* Next(const char* call, FILE* stream) {
    if (stdout_closed && stream == stdout) {
        Trap(call);
    }
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, call));  // NOLINT: dlsym gives a void*
}

}  // namespace

// glibc's declarations name these parameters with reserved identifiers, which this file cannot use.
// NOLINTBEGIN(readability-inconsistent-declaration-parameter-name)
extern "C" {

int fclose(FILE* stream) {
    const int result = Next<int(FILE*)>("fclose", stream)(stream);
    stdout_closed = stdout_closed || stream == stdout;
    return result;
}

int fflush(FILE* stream) { return Next<int(FILE*)>("fflush", stream)(stream); }
size_t fwrite(const void* data, size_t size, size_t count, FILE* stream) {
    return Next<size_t(const void*, size_t, size_t, FILE*)>("fwrite", stream)(data, size, count, stream);
}
int fputs(const char* text, FILE* stream) {
    return Next<int(const char*, FILE*)>("fputs", stream)(text, stream);
}
int fputc(int byte, FILE* stream) { return Next<int(int, FILE*)>("fputc", stream)(byte, stream); }
int putc(int byte, FILE* stream) { return Next<int(int, FILE*)>("putc", stream)(byte, stream); }
wint_t fputwc(wchar_t wide, FILE* stream) {
    return Next<wint_t(wchar_t, FILE*)>("fputwc", stream)(wide, stream);
}
wint_t putwc(wchar_t wide, FILE* stream) {
    return Next<wint_t(wchar_t, FILE*)>("putwc", stream)(wide, stream);
}
int fputws(const wchar_t* text, FILE* stream) {
    return Next<int(const wchar_t*, FILE*)>("fputws", stream)(text, stream);
}
int setvbuf(FILE* stream, char* buffer, int mode, size_t size) {
    return Next<int(FILE*, char*, int, size_t)>("setvbuf", stream)(stream, buffer, mode, size);
}
int fileno(FILE* stream) { return Next<int(FILE*)>("fileno", stream)(stream); }
int ferror(FILE* stream) { return Next<int(FILE*)>("ferror", stream)(stream); }
}
// NOLINTEND(readability-inconsistent-declaration-parameter-name)
