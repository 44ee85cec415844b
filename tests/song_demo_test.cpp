// SPDX-License-Identifier: MIT
// Runs the built song-demo as a child process and checks the exact bytes it writes and how it ends;
// and that each case that a CI leg expects to skip is one that cannot run there.

#include <cxxabi.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "harness_build.h"

namespace {

constexpr std::string_view kDemoOutput = build::kExpectedOutput;

constexpr std::string_view kFirstLine = kDemoOutput.substr(0, kDemoOutput.find('\n') + 1);

// The error line on a full device, and its reason, which ends it (configure holds the line to that
// form): the line of every other failed write or close has that failure's own reason in its place.
constexpr std::string_view kFullDeviceLine = build::kExpectedWriteError;
using build::kFullDeviceReason;
constexpr std::size_t kReasonAt = kFullDeviceLine.rfind(kFullDeviceReason);

std::string WriteErrorLine(std::string_view reason) {
    std::string line(kFullDeviceLine);
    line.replace(kReasonAt, kFullDeviceReason.size(), reason);
    return line;
}

constexpr std::string_view kPendingInput = "input that must stay unread\n";

// More than a launcher writes to a file before song-demo starts: a path is at most PATH_MAX (4096).
constexpr std::size_t kLauncherRoom = 8192;

// Owns one file descriptor.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { Reset(); }

    [[nodiscard]] int get() const { return fd_; }
    void Reset(int fd = -1) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }

private:
    int fd_;
};

struct Pipe {
    Fd read;
    Fd write;
};

// Close-on-exec, so that the child holds only the ends it is handed.
void OpenPipe(Pipe& pipe) {
    std::array<int, 2> ends{};
    ASSERT_EQ(::pipe2(ends.data(), O_CLOEXEC), 0) << std::strerror(errno);
    pipe.read.Reset(ends[0]);
    pipe.write.Reset(ends[1]);
}

std::string ReadAll(int fd) {
    std::string all;
    std::array<char, 4096> chunk{};
    ssize_t got = 0;
    while ((got = ::read(fd, chunk.data(), chunk.size())) > 0) {
        all.append(chunk.data(), static_cast<std::size_t>(got));
    }
    return all;
}

// A file in the tests' temporary directory, open for reading and writing, removed with this object.
class TempFile {
public:
    TempFile() = default;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        if (created()) {
            ::unlink(path_.c_str());
        }
    }

    void Create(const char* prefix) {
        path_ = ::testing::TempDir() + prefix + "-XXXXXX";
        fd_.Reset(::mkostemp(path_.data(), O_CLOEXEC));
        ASSERT_TRUE(created()) << path_ << ": " << std::strerror(errno);
    }
    [[nodiscard]] bool created() const { return fd_.get() >= 0; }
    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] int fd() const { return fd_.get(); }
    void ReadFromStart(std::string& all) const {
        ASSERT_EQ(::lseek(fd_.get(), 0, SEEK_SET), 0) << std::strerror(errno);
        all = ReadAll(fd_.get());
    }

private:
    std::string path_;
    Fd fd_;
};

enum class Input : std::uint8_t { kPendingData, kClosed, kEndless };
// kFirstLineFits: a file that song-demo may grow by its first line and no further. The limit binds
// the whole process, launcher included, so the file starts with kLauncherRoom bytes of filler and
// song-demo writes after them: a launcher may write a file of its own before the program starts
// (valgrind writes the program's path), and whatever the path, that file stays under the limit.
enum class Output : std::uint8_t { kPipe, kFile, kFirstLineFits, kFull, kClosed, kReaderGone };
// The disposition a signal has when the child starts.
enum class Disposition : std::uint8_t { kDefault, kIgnored };
// Runs under strace, which counts the writes to standard output and can fail a system call on purpose,
// with the error that the launch names.
enum class Trace : std::uint8_t { kOff, kCountWrites, kFailSecondWrite, kFailClose };
// A library preloaded into song-demo: one that fails every allocation of a stream buffer's size, as
// may happen when memory is short; one that fails the call of malloc that the launch counts; or one
// that ends the process on a call of the stdio functions that the standard streams use on stdout
// after fclose(stdout).
enum class Preload : std::uint8_t {
    kNone,
    kBufferAllocationFailure,
    kNthAllocationFailure,
    kStdoutAfterCloseTrap
};

struct Launch {
    std::vector<std::string> arguments{};  // NOLINT(readability-redundant-member-init): Clang warns when a
                                           // designated initializer leaves out a field without one.
    bool empty_environment = false;
    Input input = Input::kPendingData;
    Output output = Output::kPipe;
    Disposition sigpipe = Disposition::kDefault;
    Disposition sigxfsz = Disposition::kIgnored;
    Trace trace = Trace::kOff;
    std::string_view injected_error = "EIO";  // what the failing call of a Trace reports
    Preload preload = Preload::kNone;
    std::vector<std::string> environment{};  // NOLINT(readability-redundant-member-init): as above

    friend bool operator==(const Launch&, const Launch&) = default;
};

struct Outcome {
    int wait_status = 0;
    std::optional<std::string> out;  // read back from a pipe or a file; none from a device or a gone reader
    std::string err;
    int unread_input = 0;
    std::optional<int> stdout_writes;  // counted when traced
};

// What configure found (tests/SongTests.cmake writes harness_build.h): song-demo's command, after the
// launcher that runs it where this machine cannot; strace and prlimit; the preloaded libraries and the
// dynamically linked song-demo that takes them, with the arguments that start it under an emulator,
// which passes LD_PRELOAD to the program that it emulates, not to itself; and which cases CI expects
// to skip.
using build::kPreloadableSongDemo;
using build::kPreloadLauncher;
using build::kPrlimit;
using build::kSongDemoCommand;
using build::kStrace;

build::Found LibraryFor(Preload preload) {
    switch (preload) {
        case Preload::kNone:
            break;
        case Preload::kBufferAllocationFailure:
            return build::kBufferAllocationFailure;
        case Preload::kNthAllocationFailure:
            return build::kNthAllocationFailure;
        case Preload::kStdoutAfterCloseTrap:
            return build::kStdoutAfterCloseTrap;
    }
    return {};
}

// The name of `library` in the directory where a child starts, which links to it there, and
// LD_PRELOAD's value for that child. ld.so splits LD_PRELOAD at every space and colon, so the library
// is named relative to that directory: the build tree's path may hold any character.
std::string PreloadName(std::string_view library) {
    return std::string(library.substr(library.rfind('/') + 1));
}
std::string PreloadVariable(std::string_view library) { return "LD_PRELOAD=./" + PreloadName(library); }

// Why this build cannot run `launch` as it asks, if it cannot: a Trace needs strace, kFirstLineFits
// needs prlimit, a Preload needs its library, each as configure found it.
std::optional<std::string_view> ReasonToSkip(const Launch& launch) {
    if (launch.trace != Trace::kOff && kStrace.path.empty()) {
        return kStrace.missing_because;
    }
    if (launch.output == Output::kFirstLineFits && kPrlimit.path.empty()) {
        return kPrlimit.missing_because;
    }
    if (const build::Found library = LibraryFor(launch.preload);
        launch.preload != Preload::kNone && library.path.empty()) {
        return library.missing_because;
    }
    return std::nullopt;
}

// Every end-to-end case, as EndToEndCases registers the rows of its table: each row's Launch, by the
// row's name, which is the case's name.
std::map<std::string_view, std::set<const Launch*>>& RegisteredCases() {
    static std::map<std::string_view, std::set<const Launch*>> cases;
    return cases;
}

// The rows of `table`, each a case, registered for INSTANTIATE_TEST_SUITE_P. GoogleTest registers every
// table before any test runs, whatever the filter, so that each case and ExpectedSkips see them all.
template <typename Case>
auto EndToEndCases(const std::vector<Case>& table) {
    for (const Case& row : table) {
        RegisteredCases()[row.name].insert(&row.launch);
    }
    return ::testing::ValuesIn(table);
}

// How many registered cases are called `name`: an expected skip names one of them, so one is right.
std::size_t CasesCalled(std::string_view name) {
    const auto found = RegisteredCases().find(name);
    return found == RegisteredCases().end() ? 0 : found->second.size();
}

// The launch of the one registered case called `name`; none where no case or more than one is.
const Launch* RegisteredLaunch(std::string_view name) {
    return CasesCalled(name) == 1 ? *RegisteredCases().at(name).begin() : nullptr;
}

// Whether `c` is the one registered case of its name, as a case of a table that was not registered,
// or one that shares its name, would not be.
template <typename Case>
bool IsTheRegisteredCase(const Case& c) {
    const Launch* const registered = RegisteredLaunch(c.name);
    return registered != nullptr && *registered == c.launch;
}

// Whether the case named `name` may skip: any case may in a user's build; in CI's, only those that
// its leg names (SONG_DEMO_EXPECTED_SKIPS), so that a tool gone missing fails the run instead of
// thinning it.
bool MaySkip(std::string_view name) {
    return !build::kFailOnSkip ||
           std::ranges::find(build::kExpectedSkips, name) != build::kExpectedSkips.end();
}

// What every end-to-end case does first: fails where it is not the one registered case of its name,
// which ExpectedSkips could not hold the leg's list against; then skips when this build cannot run
// its launch, or fails where it may not skip.
#define SKIP_IF_IT_CANNOT_RUN(c)                                                                       \
    if (!IsTheRegisteredCase(c)) {                                                                     \
        FAIL() << (c).name << " is not the one registered case of that name, of which there are "      \
               << CasesCalled((c).name)                                                                \
               << ": each table is instantiated through EndToEndCases, and no two cases share a name"; \
    }                                                                                                  \
    if (const auto reason = ReasonToSkip((c).launch)) {                                                \
        if (!MaySkip((c).name)) {                                                                      \
            FAIL() << (c).name << " cannot run here and is not among the expected skips: " << *reason; \
        }                                                                                              \
        GTEST_SKIP() << *reason;                                                                       \
    }

// strace's arguments before the traced command. Its trace goes to `trace_file`, never to the
// standard error that the tests compare, and covers close as well as write: strace tampers only
// with the calls that it traces. Given an `output_file`, it traces only calls on that file, so that
// the loader's and the runtime's own calls are neither counted nor failed.
std::vector<std::string> StraceArguments(const Launch& launch, const TempFile& trace_file,
                                         const TempFile& output_file) {
    std::vector<std::string> arguments = {
        std::string(kStrace.path), "-f", "-qq", "-o", trace_file.path(), "-e", "trace=write,close"};
    if (output_file.created()) {
        arguments.insert(arguments.end(), {"-P", output_file.path()});
    }
    // LeakSanitizer cannot work under ptrace; the rest of AddressSanitizer can.
    const char* asan_options = std::getenv("ASAN_OPTIONS");
    arguments.insert(arguments.end(),
                     {"-E", std::string("ASAN_OPTIONS=") + (asan_options != nullptr ? asan_options : "") +
                                ":detect_leaks=0"});
    switch (launch.trace) {
        case Trace::kOff:
        case Trace::kCountWrites:
            break;
        case Trace::kFailSecondWrite:
            arguments.insert(arguments.end(),
                             {"-e", "inject=write:error=" + std::string(launch.injected_error) + ":when=2"});
            break;
        case Trace::kFailClose:
            arguments.insert(arguments.end(),
                             {"-e", "inject=close:error=" + std::string(launch.injected_error)});
            break;
    }
    // Preloaded into the traced program alone, not into strace (nor into an emulator, given it by
    // the program's launcher).
    if (const std::string_view preload = LibraryFor(launch.preload).path;
        !preload.empty() && kPreloadLauncher.empty()) {
        arguments.insert(arguments.end(), {"-E", PreloadVariable(preload)});
    }
    arguments.emplace_back("--");
    return arguments;
}

// argv or envp for `strings`, which must outlive it.
std::vector<char*> NullTerminated(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (std::string& string : strings) {
        pointers.push_back(string.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// A directory of its own for one run to start in, empty but for what the harness puts there, in the
// tests' temporary directory; removed, with all that it holds, with this object.
class RunDirectory {
public:
    RunDirectory() = default;
    RunDirectory(const RunDirectory&) = delete;
    RunDirectory& operator=(const RunDirectory&) = delete;
    ~RunDirectory() {
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }

    void Create() {
        std::string path = ::testing::TempDir() + "song-demo-run-XXXXXX";
        ASSERT_NE(::mkdtemp(path.data()), nullptr) << path << ": " << std::strerror(errno);
        path_ = path;
    }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    // The names of what it holds, sorted.
    [[nodiscard]] std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(path_, error)) {
            names.push_back(entry.path().filename());
        }
        EXPECT_FALSE(error) << path_ << ": " << error.message();
        std::ranges::sort(names);
        return names;
    }

private:
    std::filesystem::path path_;
};

int CountStdoutWrites(std::string_view trace) {
    constexpr std::string_view kStdoutWrite = "write(1, ";
    int writes = 0;
    for (auto at = trace.find(kStdoutWrite); at != std::string_view::npos;
         at = trace.find(kStdoutWrite, at + 1)) {
        ++writes;
    }
    return writes;
}

// One run of song-demo: the child's standard streams and signal state as posix_spawn sets them up, and
// the parent's ends of those streams, kept open until the child has ended.
class SongDemoRun {
public:
    SongDemoRun() {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attributes_);
    }
    SongDemoRun(const SongDemoRun&) = delete;
    SongDemoRun& operator=(const SongDemoRun&) = delete;
    ~SongDemoRun() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attributes_);
    }

    void GiveInput(Input input) {
        switch (input) {
            case Input::kPendingData:
                OpenPipe(input_);
                ASSERT_EQ(::write(input_.write.get(), kPendingInput.data(), kPendingInput.size()),
                          static_cast<ssize_t>(kPendingInput.size()));
                input_.write.Reset();
                posix_spawn_file_actions_adddup2(&actions_, input_.read.get(), STDIN_FILENO);
                break;
            case Input::kClosed:
                posix_spawn_file_actions_addclose(&actions_, STDIN_FILENO);
                break;
            case Input::kEndless:
                GiveDevice("/dev/zero", O_RDONLY, STDIN_FILENO, input_device_);
                break;
        }
    }

    void GiveOutput(Output output) {
        switch (output) {
            case Output::kPipe:
            case Output::kReaderGone:
                OpenPipe(output_);
                if (output == Output::kReaderGone) {
                    output_.read.Reset();
                }
                posix_spawn_file_actions_adddup2(&actions_, output_.write.get(), STDOUT_FILENO);
                break;
            case Output::kFile:
            case Output::kFirstLineFits: {
                ASSERT_NO_FATAL_FAILURE(output_file_.Create("song-demo-output"));
                posix_spawn_file_actions_adddup2(&actions_, output_file_.fd(), STDOUT_FILENO);
                if (output == Output::kFirstLineFits) {
                    const std::string filler(kLauncherRoom, '.');
                    ASSERT_EQ(::write(output_file_.fd(), filler.data(), filler.size()),
                              static_cast<ssize_t>(filler.size()))
                        << std::strerror(errno);
                    skipped_output_ = filler.size();
                    file_size_limit_ = filler.size() + kFirstLine.size();
                }
                break;
            }
            case Output::kFull:
                GiveDevice("/dev/full", O_WRONLY, STDOUT_FILENO, output_device_);
                break;
            case Output::kClosed:
                posix_spawn_file_actions_addclose(&actions_, STDOUT_FILENO);
                break;
        }
    }

    // The child's SIGPIPE and SIGXFSZ are set here, not inherited: runners and shells differ in what
    // they pass on. This process ignores both, and an ignored signal stays ignored across exec.
    void GiveSignals(Disposition sigpipe, Disposition sigxfsz) {
        sigset_t none;
        sigemptyset(&none);
        sigset_t to_default;
        sigemptyset(&to_default);
        if (sigpipe == Disposition::kDefault) {
            sigaddset(&to_default, SIGPIPE);
        }
        if (sigxfsz == Disposition::kDefault) {
            sigaddset(&to_default, SIGXFSZ);
        }
        posix_spawnattr_setsigmask(&attributes_, &none);
        posix_spawnattr_setsigdefault(&attributes_, &to_default);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }

    void SpawnAndWait(const Launch& launch, Outcome& outcome) {
        OpenPipe(error_);
        posix_spawn_file_actions_adddup2(&actions_, error_.write.get(), STDERR_FILENO);

        const bool traced = launch.trace != Trace::kOff;
        const std::string_view preload = LibraryFor(launch.preload).path;
        // Each run starts in a directory of its own, so that whatever is left there is this run's.
        RunDirectory directory;
        ASSERT_NO_FATAL_FAILURE(directory.Create());
        posix_spawn_file_actions_addchdir_np(&actions_, directory.path().c_str());
        std::vector<std::string> put_there;
        std::vector<std::string> arguments;
        TempFile trace_file;
        if (traced) {
            ASSERT_NO_FATAL_FAILURE(trace_file.Create("song-demo-trace"));
            arguments = StraceArguments(launch, trace_file, output_file_);
        }
        // prlimit lowers the limit for song-demo alone, not for strace, which must write its trace.
        if (file_size_limit_) {
            arguments.insert(arguments.end(), {std::string(kPrlimit.path),
                                               "--fsize=" + std::to_string(*file_size_limit_), "--"});
        }
        if (!preload.empty()) {
            arguments.insert(arguments.end(), kPreloadLauncher.begin(), kPreloadLauncher.end());
            if (!kPreloadLauncher.empty()) {
                arguments.push_back(PreloadVariable(preload));
            }
            arguments.emplace_back(kPreloadableSongDemo);
            std::error_code error;
            put_there.push_back(PreloadName(preload));
            std::filesystem::create_symlink(preload, directory.path() / put_there.back(), error);
            ASSERT_FALSE(error) << directory.path() << ": " << error.message();
        } else {
            arguments.insert(arguments.end(), kSongDemoCommand.begin(), kSongDemoCommand.end());
        }
        // The program to start, before argv[0] is given the name that a shell would give it.
        const std::string program = arguments.front();
        if (arguments.size() == 1) {
            arguments.front() = "song-demo";
        }
        arguments.insert(arguments.end(), launch.arguments.begin(), launch.arguments.end());

        std::vector<std::string> environment;
        if (!launch.empty_environment) {
            for (char** variable = environ; *variable != nullptr; ++variable) {
                environment.emplace_back(*variable);
            }
        }
        environment.insert(environment.end(), launch.environment.begin(), launch.environment.end());
        if (!preload.empty() && !traced && kPreloadLauncher.empty()) {
            environment.push_back(PreloadVariable(preload));
        }
        std::vector<char*> argv = NullTerminated(arguments);
        std::vector<char*> envp = NullTerminated(environment);

        // A run leaves nothing where it started, a core file least of all: the kernel writes one there
        // where core_pattern is a bare file name (as its default, "core", is), and valgrind and
        // qemu-user write theirs there whatever it is; one that core_pattern puts elsewhere, or hands
        // to a program, is not seen. posix_spawn sets no limit, so the child starts while this
        // process's core limit is 0, and inherits it.
        rlimit core_limit{};
        ASSERT_EQ(::getrlimit(RLIMIT_CORE, &core_limit), 0) << std::strerror(errno);
        const rlimit no_core{.rlim_cur = 0, .rlim_max = core_limit.rlim_max};
        ASSERT_EQ(::setrlimit(RLIMIT_CORE, &no_core), 0) << std::strerror(errno);
        pid_t pid = 0;
        const int spawned =
            posix_spawn(&pid, program.c_str(), &actions_, &attributes_, argv.data(), envp.data());
        ASSERT_EQ(::setrlimit(RLIMIT_CORE, &core_limit), 0) << std::strerror(errno);
        ASSERT_EQ(spawned, 0) << program << ": " << std::strerror(spawned);
        output_.write.Reset();
        error_.write.Reset();
        ASSERT_EQ(::waitpid(pid, &outcome.wait_status, 0), pid) << std::strerror(errno);
        EXPECT_EQ(directory.Entries(), put_there)
            << "the run left files behind in the directory where it started, " << directory.path();

        if (output_.read.get() >= 0) {
            outcome.out = ReadAll(output_.read.get());
        } else if (output_file_.created()) {
            std::string all;
            ASSERT_NO_FATAL_FAILURE(output_file_.ReadFromStart(all));
            ASSERT_GE(all.size(), skipped_output_) << "the file lost its filler";
            outcome.out = all.substr(skipped_output_);
        }
        if (traced) {
            std::string trace;
            ASSERT_NO_FATAL_FAILURE(trace_file.ReadFromStart(trace));
            outcome.stdout_writes = CountStdoutWrites(trace);
        }
        outcome.err = ReadAll(error_.read.get());
        if (input_.read.get() >= 0) {
            ASSERT_EQ(::ioctl(input_.read.get(), FIONREAD, &outcome.unread_input), 0) << std::strerror(errno);
        }
    }

private:
    void GiveDevice(const char* path, int flags, int child_fd, Fd& fd) {
        fd.Reset(::open(path, flags | O_CLOEXEC));
        ASSERT_GE(fd.get(), 0) << path << ": " << std::strerror(errno);
        posix_spawn_file_actions_adddup2(&actions_, fd.get(), child_fd);
    }

    posix_spawn_file_actions_t actions_{};
    posix_spawnattr_t attributes_{};
    Pipe input_;
    Pipe output_;
    Pipe error_;
    Fd input_device_;
    Fd output_device_;
    TempFile output_file_;
    std::optional<std::size_t> file_size_limit_;
    std::size_t skipped_output_ = 0;  // filler at the output file's start, not song-demo's
};

// Starts song-demo as `launch` describes, waits for it and collects what it left behind.
void RunSongDemo(const Launch& launch, Outcome& outcome) {
    SongDemoRun run;
    ASSERT_NO_FATAL_FAILURE(run.GiveInput(launch.input));
    ASSERT_NO_FATAL_FAILURE(run.GiveOutput(launch.output));
    run.GiveSignals(launch.sigpipe, launch.sigxfsz);
    ASSERT_NO_FATAL_FAILURE(run.SpawnAndWait(launch, outcome));
}

struct LaunchCase {
    const char* name;
    Launch launch;

    // Names the case in messages, rather than dumping its bytes.
    friend void PrintTo(const LaunchCase& c, std::ostream* os) { *os << c.name; }
};

// A table's case names each of its tests: "<test>/<case name>".
struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

// This process ignores SIGPIPE, so that a child's gone reader never ends the test run itself, and
// SIGXFSZ: children inherit both as ignored, and each run puts back the default where it asks to. Its
// own core limit is as high as it may go, so that a child's limit of 0 is the harness's doing, not
// the environment's, and the check that a run leaves no core file can fail.
class SongDemoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ::signal(SIGPIPE, SIG_IGN);
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit core_limit{};
        ASSERT_EQ(::getrlimit(RLIMIT_CORE, &core_limit), 0) << std::strerror(errno);
        core_limit.rlim_cur = core_limit.rlim_max;
        ASSERT_EQ(::setrlimit(RLIMIT_CORE, &core_limit), 0) << std::strerror(errno);
    }
};

class SongDemoRunTest : public SongDemoTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(SongDemoRunTest, WritesTheTwoLinesAndExitsZero) {
    const Launch& launch = GetParam().launch;
    SKIP_IF_IT_CANNOT_RUN(GetParam());
    Outcome outcome;
    ASSERT_NO_FATAL_FAILURE(RunSongDemo(launch, outcome));

    ASSERT_TRUE(WIFEXITED(outcome.wait_status)) << "wait status " << outcome.wait_status;
    EXPECT_EQ(WEXITSTATUS(outcome.wait_status), 0);
    EXPECT_EQ(outcome.out, std::optional<std::string>(kDemoOutput));
    EXPECT_EQ(outcome.err, "");
    if (launch.input == Input::kPendingData) {
        EXPECT_EQ(outcome.unread_input, static_cast<int>(kPendingInput.size())) << "standard input was read";
    }
    if (outcome.stdout_writes) {
        EXPECT_EQ(*outcome.stdout_writes, 2) << "each line must leave in a single write";
    }
}

// The rows vary what song-demo is given: arguments, environment, standard input, where its output
// goes, SIGPIPE's disposition, and what runs with it (strace, a preload); none changes what it writes.
const std::vector<LaunchCase> kWhateverItIsGiven{
    {.name = "Plain", .launch = {}},
    {.name = "Arguments", .launch = {.arguments = {"--help", "-v", "", "two words", "/etc/passwd"}}},
    {.name = "EmptyEnvironment", .launch = {.empty_environment = true}},
    {.name = "ClosedInput", .launch = {.input = Input::kClosed}},
    {.name = "EndlessInput", .launch = {.input = Input::kEndless}},
    {.name = "OutputToFile", .launch = {.output = Output::kFile}},
    {.name = "SigpipeIgnored", .launch = {.sigpipe = Disposition::kIgnored}},
    {.name = "OneWritePerLine", .launch = {.trace = Trace::kCountWrites}},
    {.name = "ShortOfMemory",
     .launch = {.trace = Trace::kCountWrites, .preload = Preload::kBufferAllocationFailure}},
    {.name = "NoStdioOnClosedOutput", .launch = {.preload = Preload::kStdoutAfterCloseTrap}},
};
INSTANTIATE_TEST_SUITE_P(WhateverItIsGiven, SongDemoRunTest, EndToEndCases(kWhateverItIsGiven), CaseName());

// Standard output that the harness cannot read back: a device, a closed descriptor, a gone reader.
constexpr std::optional<std::string> kNotObservable;

struct WriteErrorCase {
    const char* name;
    Launch launch;
    std::optional<std::string> out;  // what standard output holds afterwards, where it can be read
    std::string_view reason;         // of the one error line, as the system describes the error
    int stdout_writes;               // the failed write included: none is made after it, none is retried

    // Names the case in messages, rather than dumping its bytes.
    friend void PrintTo(const WriteErrorCase& c, std::ostream* os) { *os << c.name; }
};

class SongDemoWriteErrorTest : public SongDemoTest, public ::testing::WithParamInterface<WriteErrorCase> {};

TEST_P(SongDemoWriteErrorTest, ReportsTheErrorOnceAndExitsOne) {
    const WriteErrorCase& error_case = GetParam();
    Launch launch = error_case.launch;
    SKIP_IF_IT_CANNOT_RUN(error_case);
    // Writes are counted wherever strace can run.
    if (launch.trace == Trace::kOff && !kStrace.path.empty()) {
        launch.trace = Trace::kCountWrites;
    }
    Outcome outcome;
    ASSERT_NO_FATAL_FAILURE(RunSongDemo(launch, outcome));

    ASSERT_TRUE(WIFEXITED(outcome.wait_status)) << "wait status " << outcome.wait_status;
    EXPECT_EQ(WEXITSTATUS(outcome.wait_status), 1);
    EXPECT_EQ(outcome.out, error_case.out);
    EXPECT_EQ(outcome.err, WriteErrorLine(error_case.reason));
    if (outcome.stdout_writes) {
        EXPECT_EQ(*outcome.stdout_writes, error_case.stdout_writes) << "writes to standard output";
    }
}

// The rows vary where writing or closing standard output fails, and why. A close can fail for its
// own reasons, after every write succeeded: the message names that reason. With stdout's close
// failed, nothing may touch stdout again, at exit neither (the trap's preload).
const std::vector<WriteErrorCase> kWhenOutputFails{
    {.name = "DeviceFull",
     .launch = {.output = Output::kFull},
     .out = kNotObservable,
     .reason = kFullDeviceReason,
     .stdout_writes = 1},
    {.name = "OutputClosed",
     .launch = {.output = Output::kClosed},
     .out = kNotObservable,
     .reason = "Bad file descriptor",
     .stdout_writes = 1},
    {.name = "ReaderGoneSigpipeIgnored",
     .launch = {.output = Output::kReaderGone, .sigpipe = Disposition::kIgnored},
     .out = kNotObservable,
     .reason = "Broken pipe",
     .stdout_writes = 1},
    {.name = "SecondLineOverFileSizeLimitSigxfszIgnored",
     .launch = {.output = Output::kFirstLineFits},
     .out = std::string(kFirstLine),
     .reason = "File too large",
     .stdout_writes = 2},
    {.name = "SecondWriteFails",
     .launch = {.output = Output::kFile, .trace = Trace::kFailSecondWrite},
     .out = std::string(kFirstLine),
     .reason = "Input/output error",
     .stdout_writes = 2},
    {.name = "CloseFails",
     .launch = {.output = Output::kFile, .trace = Trace::kFailClose},
     .out = std::string(kDemoOutput),
     .reason = "Input/output error",
     .stdout_writes = 2},
    {.name = "CloseFailsOnAFullDisk",
     .launch = {.output = Output::kFile, .trace = Trace::kFailClose, .injected_error = "ENOSPC"},
     .out = std::string(kDemoOutput),
     .reason = "No space left on device",
     .stdout_writes = 2},
    {.name = "CloseFailsOverQuota",
     .launch = {.output = Output::kFile, .trace = Trace::kFailClose, .injected_error = "EDQUOT"},
     .out = std::string(kDemoOutput),
     .reason = "Disk quota exceeded",
     .stdout_writes = 2},
    {.name = "NoStdioAfterAFailedClose",
     .launch = {.output = Output::kFile,
                .trace = Trace::kFailClose,
                .preload = Preload::kStdoutAfterCloseTrap},
     .out = std::string(kDemoOutput),
     .reason = "Input/output error",
     .stdout_writes = 2},
};
INSTANTIATE_TEST_SUITE_P(WhenOutputFails, SongDemoWriteErrorTest, EndToEndCases(kWhenOutputFails),
                         CaseName());

struct SignalCase {
    const char* name;
    Launch launch;
    int signal;
    std::optional<std::string> out;  // what standard output holds afterwards, where it can be read

    // Names the case in messages, rather than dumping its bytes.
    friend void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }
};

class SongDemoSignalTest : public SongDemoTest, public ::testing::WithParamInterface<SignalCase> {};

// With the signal at its default disposition, the kernel ends the run before the write can fail.
TEST_P(SongDemoSignalTest, EndsByTheSignalSilently) {
    const SignalCase& signal_case = GetParam();
    SKIP_IF_IT_CANNOT_RUN(signal_case);
    Outcome outcome;
    ASSERT_NO_FATAL_FAILURE(RunSongDemo(signal_case.launch, outcome));

    ASSERT_TRUE(WIFSIGNALED(outcome.wait_status)) << "wait status " << outcome.wait_status;
    EXPECT_EQ(WTERMSIG(outcome.wait_status), signal_case.signal);
    EXPECT_EQ(outcome.out, signal_case.out);
    EXPECT_EQ(outcome.err, "");
}

// The rows vary the failure that a signal at its default disposition turns into the end of the run.
const std::vector<SignalCase> kWhenOutputFailsBySignal{
    {.name = "ReaderGone",
     .launch = {.output = Output::kReaderGone},
     .signal = SIGPIPE,
     .out = kNotObservable},
    {.name = "SecondLineOverFileSizeLimit",
     .launch = {.output = Output::kFirstLineFits, .sigxfsz = Disposition::kDefault},
     .signal = SIGXFSZ,
     .out = std::string(kFirstLine)},
};
INSTANTIATE_TEST_SUITE_P(WhenOutputFails, SongDemoSignalTest, EndToEndCases(kWhenOutputFailsBySignal),
                         CaseName());

// All that the C++ runtime's terminate handler writes when an uncaught std::bad_alloc ends the
// process: its opening words, the exception's type and what() of it. libstdc++'s handler is GCC's
// verbose one; libc++abi's words are LLVM 15's and later.
#if defined(_LIBCPPABI_VERSION)
constexpr std::string_view kUncaughtBadAlloc =
    "libc++abi: terminating due to uncaught exception of type std::bad_alloc: std::bad_alloc\n";
#elif defined(__GLIBCXX__)
constexpr std::string_view kUncaughtBadAlloc =
    "terminate called after throwing an instance of 'std::bad_alloc'\n  what():  std::bad_alloc\n";
#else
#error "What this C++ runtime writes when an uncaught std::bad_alloc ends the process is not known here"
#endif
// What qemu-user writes after that when the program that it emulates dies of SIGABRT. It claims a
// core dump, but with its core limit of 0 it writes none.
constexpr std::string_view kEmulatorAbortLine = "qemu: uncaught target signal 6 (Aborted) - core dumped\n";

class SongDemoAllocationTest : public SongDemoTest, public ::testing::WithParamInterface<LaunchCase> {};

// Out of memory at any allocation of the run, the process ends as an uncaught exception ends it: the
// C++ runtime's terminate handler names std::bad_alloc, as the uncaught exception's type, and writes
// all that standard error holds, and the process dies of SIGABRT, leaving no core file, after every
// line written before the failure, whole. Where the allocation was the libraries' own and they do
// without it, the run succeeds whole instead, with as many calls of malloc as a run in which none
// fails: a run that tried the failed work again, as a retry after std::bad_alloc would, would make
// more. How many calls a run makes depends on the standard library (a text that fits a string's
// in-place buffer allocates nothing), so the runs go on until one makes fewer calls than the one to
// fail.
TEST_P(SongDemoAllocationTest, EndsWholeOrAbnormally) {
    Launch launch = GetParam().launch;
    SKIP_IF_IT_CANNOT_RUN(GetParam());
    // Where a preloaded song-demo has a launcher, it is qemu-user, whose line follows the runtime's.
    const std::string abort_message =
        std::string(kUncaughtBadAlloc) + std::string(kPreloadLauncher.empty() ? "" : kEmulatorAbortLine);
    constexpr int kMostCalls = 10000;  // far beyond any run's: a loop that never ends is a failure
    int aborted = 0;
    // The runs that did without their failed call: that call, and how many calls the run made in all.
    std::vector<std::pair<int, int>> whole_despite_failure;
    int calls = 1;
    for (;; ++calls) {
        ASSERT_LT(calls, kMostCalls) << "the runs never stopped calling malloc";
        SCOPED_TRACE("the run in which call " + std::to_string(calls) + " of malloc is the one to fail");
        TempFile report;
        ASSERT_NO_FATAL_FAILURE(report.Create("song-demo-allocations"));
        launch.environment = {"SONG_DEMO_ALLOCATION_REPORT=" + report.path(),
                              "SONG_DEMO_FAILING_ALLOCATION=" + std::to_string(calls)};
        Outcome outcome;
        ASSERT_NO_FATAL_FAILURE(RunSongDemo(launch, outcome));
        std::string said;
        ASSERT_NO_FATAL_FAILURE(report.ReadFromStart(said));
        const bool failed = said.starts_with("failed " + std::to_string(calls) + "\n");
        ASSERT_TRUE(failed || said.starts_with("made "))
            << "call " << calls << ": the preload reported '" << said << "'";

        const int status = outcome.wait_status;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            EXPECT_EQ(outcome.out, std::optional<std::string>(kDemoOutput)) << "call " << calls << " failed";
            EXPECT_EQ(outcome.err, "") << "call " << calls << " failed";
            if (failed) {
                constexpr std::string_view kMade = "made ";
                const auto made = said.find(kMade);
                ASSERT_NE(made, std::string::npos)
                    << "call " << calls
                    << " failed, the run exited 0, and the preload did not count its calls: '" << said << "'";
                whole_despite_failure.emplace_back(calls, std::stoi(said.substr(made + kMade.size())));
            }
        } else {
            EXPECT_TRUE(failed) << "call " << calls << " was not failed, and the run ended with wait status "
                                << status;
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT)
                << "call " << calls << " failed: the run did not die of SIGABRT; "
                << (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                      : "signal " + std::to_string(WTERMSIG(status)));
            EXPECT_EQ(outcome.err, abort_message)
                << "call " << calls << " failed: standard error is not the runtime's message alone";
            const std::string out = outcome.out.value_or("(standard output not read)");
            EXPECT_TRUE(kDemoOutput.starts_with(out) && (out.empty() || out.back() == '\n'))
                << "call " << calls << " failed: standard output holds more or less than whole lines of the "
                << "output, from the first: '" << out << "'";
            ++aborted;
        }
        if (!failed) {
            break;
        }
    }
    for (const auto& [failed_call, made] : whole_despite_failure) {
        EXPECT_EQ(made, calls - 1) << "call " << failed_call << " failed and the run exited 0 after " << made
                                   << " calls of malloc, where a run without a failure makes " << calls - 1
                                   << ": it did more than do without the failed allocation";
    }
    std::cout << "a run calls malloc " << calls - 1 << " times; with each call failed in turn, " << aborted
              << " ended abnormally, each checked for SIGABRT, the runtime's message for an uncaught "
              << "std::bad_alloc as all of standard error, whole lines of the output and no core file, and "
              << calls - 1 - aborted
              << " exited 0, each checked for the whole output, nothing else and as many calls of malloc "
              << "as a run without a failure\n";
    RecordProperty("allocations", calls - 1);
    RecordProperty("aborted", aborted);
}

// The rows vary which allocation fails: the one row fails each call of malloc that a run makes, in
// turn, first to last.
const std::vector<LaunchCase> kWhenMemoryRunsOut{
    {.name = "WhicheverAllocationFails", .launch = {.preload = Preload::kNthAllocationFailure}},
};
INSTANTIATE_TEST_SUITE_P(WhenMemoryRunsOut, SongDemoAllocationTest, EndToEndCases(kWhenMemoryRunsOut),
                         CaseName());

// Each name in the leg's list of expected skips (SONG_DEMO_EXPECTED_SKIPS) is the name of one case of
// this harness, and of one that cannot run here: a stale name, or one that two cases share, would let
// a case skip unseen.
TEST(ExpectedSkips, EachNamesOneCaseThatCannotRunHere) {
    for (const std::string_view name : build::kExpectedSkips) {
        const Launch* const launch = RegisteredLaunch(name);
        if (launch == nullptr) {
            ADD_FAILURE() << "SONG_DEMO_EXPECTED_SKIPS names " << name << ", but " << CasesCalled(name)
                          << " cases are called that, where one must be";
        } else if (!ReasonToSkip(*launch)) {
            ADD_FAILURE() << "SONG_DEMO_EXPECTED_SKIPS names " << name
                          << ", but that case runs here: take it off the list";
        }
    }
}

}  // namespace
