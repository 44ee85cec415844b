// Runs the built song-demo as a child process and checks the exact bytes it writes and how it ends.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kDemoOutput =
    "Stairway to Heaven by Led Zeppelin recorded in 1973\n"
    " by Led Zeppelin recorded in 0\n";

constexpr std::string_view kPendingInput = "input that must stay unread\n";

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

enum class Input : std::uint8_t { kPendingData, kClosed, kEndless };
enum class Output : std::uint8_t { kPipe, kFile, kFull, kClosed, kReaderGone };
enum class Sigpipe : std::uint8_t { kDefault, kIgnored };

struct Launch {
    std::vector<std::string> arguments{};  // NOLINT(readability-redundant-member-init): Clang warns when a
                                           // designated initializer leaves out a field without one.
    bool empty_environment = false;
    Input input = Input::kPendingData;
    Output output = Output::kPipe;
    Sigpipe sigpipe = Sigpipe::kDefault;
};

struct Outcome {
    int wait_status = 0;
    std::string out;
    std::string err;
    int unread_input = 0;
};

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
            case Output::kFile: {
                // Unlinked at once: the file lives as long as this run holds it open.
                std::string path = ::testing::TempDir() + "song-demo-output-XXXXXX";
                output_file_.Reset(::mkostemp(path.data(), O_CLOEXEC));
                ASSERT_GE(output_file_.get(), 0) << path << ": " << std::strerror(errno);
                ::unlink(path.c_str());
                posix_spawn_file_actions_adddup2(&actions_, output_file_.get(), STDOUT_FILENO);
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

    // The child's SIGPIPE is set here, not inherited: runners and shells differ in what they pass on.
    // This process ignores SIGPIPE, and an ignored signal stays ignored across exec.
    void GiveSigpipe(Sigpipe sigpipe) {
        sigset_t none;
        sigemptyset(&none);
        sigset_t sigpipe_only;
        sigemptyset(&sigpipe_only);
        sigaddset(&sigpipe_only, SIGPIPE);
        posix_spawnattr_setsigmask(&attributes_, &none);
        posix_spawnattr_setsigdefault(&attributes_, sigpipe == Sigpipe::kDefault ? &sigpipe_only : &none);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }

    void SpawnAndWait(std::vector<std::string> arguments, bool empty_environment, Outcome& outcome) {
        OpenPipe(error_);
        posix_spawn_file_actions_adddup2(&actions_, error_.write.get(), STDERR_FILENO);

        arguments.insert(arguments.begin(), "song-demo");
        std::vector<char*> argv;
        argv.reserve(arguments.size() + 1);
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        std::array<char*, 1> no_environment{nullptr};

        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, SONG_DEMO_PATH, &actions_, &attributes_, argv.data(),
                                        empty_environment ? no_environment.data() : environ);
        ASSERT_EQ(spawned, 0) << SONG_DEMO_PATH << ": " << std::strerror(spawned);
        output_.write.Reset();
        error_.write.Reset();
        ASSERT_EQ(::waitpid(pid, &outcome.wait_status, 0), pid) << std::strerror(errno);

        if (output_.read.get() >= 0) {
            outcome.out = ReadAll(output_.read.get());
        } else if (output_file_.get() >= 0) {
            ASSERT_EQ(::lseek(output_file_.get(), 0, SEEK_SET), 0) << std::strerror(errno);
            outcome.out = ReadAll(output_file_.get());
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
    Fd output_file_;
};

// Starts song-demo as `launch` describes, waits for it and collects what it left behind.
void RunSongDemo(const Launch& launch, Outcome& outcome) {
    SongDemoRun run;
    ASSERT_NO_FATAL_FAILURE(run.GiveInput(launch.input));
    ASSERT_NO_FATAL_FAILURE(run.GiveOutput(launch.output));
    run.GiveSigpipe(launch.sigpipe);
    ASSERT_NO_FATAL_FAILURE(run.SpawnAndWait(launch.arguments, launch.empty_environment, outcome));
}

struct LaunchCase {
    const char* name;
    Launch launch;

    // Names the case in messages, rather than dumping its bytes.
    friend void PrintTo(const LaunchCase& c, std::ostream* os) { *os << c.name; }
};

// This process ignores SIGPIPE, so that a child's gone reader never ends the test run itself.
class SongDemoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ::signal(SIGPIPE, SIG_IGN); }
};

class SongDemoRunTest : public SongDemoTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(SongDemoRunTest, WritesTheTwoLinesAndExitsZero) {
    const Launch& launch = GetParam().launch;
    Outcome outcome;
    ASSERT_NO_FATAL_FAILURE(RunSongDemo(launch, outcome));

    ASSERT_TRUE(WIFEXITED(outcome.wait_status)) << "wait status " << outcome.wait_status;
    EXPECT_EQ(WEXITSTATUS(outcome.wait_status), 0);
    EXPECT_EQ(outcome.out, kDemoOutput);
    EXPECT_EQ(outcome.err, "");
    if (launch.input == Input::kPendingData) {
        EXPECT_EQ(outcome.unread_input, static_cast<int>(kPendingInput.size())) << "standard input was read";
    }
}

INSTANTIATE_TEST_SUITE_P(
    WhateverItIsGiven, SongDemoRunTest,
    ::testing::Values(LaunchCase{"Plain", {}},
                      LaunchCase{"Arguments",
                                 {.arguments = {"--help", "-v", "", "two words", "/etc/passwd"}}},
                      LaunchCase{"EmptyEnvironment", {.empty_environment = true}},
                      LaunchCase{"ClosedInput", {.input = Input::kClosed}},
                      LaunchCase{"EndlessInput", {.input = Input::kEndless}},
                      LaunchCase{"OutputToFile", {.output = Output::kFile}},
                      LaunchCase{"SigpipeIgnored", {.sigpipe = Sigpipe::kIgnored}}),
    [](const ::testing::TestParamInfo<LaunchCase>& info) { return std::string(info.param.name); });

struct WriteErrorCase {
    const char* name;
    Output output;
    std::string_view diagnostic;

    // Names the case in messages, rather than dumping its bytes.
    friend void PrintTo(const WriteErrorCase& c, std::ostream* os) { *os << c.name; }
};

class SongDemoWriteErrorTest : public SongDemoTest, public ::testing::WithParamInterface<WriteErrorCase> {};

TEST_P(SongDemoWriteErrorTest, ReportsTheErrorAndExitsOne) {
    Outcome outcome;
    ASSERT_NO_FATAL_FAILURE(
        RunSongDemo({.output = GetParam().output, .sigpipe = Sigpipe::kIgnored}, outcome));

    ASSERT_TRUE(WIFEXITED(outcome.wait_status)) << "wait status " << outcome.wait_status;
    EXPECT_EQ(WEXITSTATUS(outcome.wait_status), 1);
    EXPECT_EQ(outcome.err, GetParam().diagnostic);
}

INSTANTIATE_TEST_SUITE_P(
    WhenOutputFails, SongDemoWriteErrorTest,
    ::testing::Values(
        WriteErrorCase{"DeviceFull", Output::kFull, "song-demo: write error: No space left on device\n"},
        WriteErrorCase{"OutputClosed", Output::kClosed, "song-demo: write error: Bad file descriptor\n"},
        WriteErrorCase{"ReaderGone", Output::kReaderGone, "song-demo: write error: Broken pipe\n"}),
    [](const ::testing::TestParamInfo<WriteErrorCase>& info) { return std::string(info.param.name); });

TEST_F(SongDemoTest, GoneReaderEndsTheRunBySigpipe) {
    Outcome outcome;
    ASSERT_NO_FATAL_FAILURE(
        RunSongDemo({.output = Output::kReaderGone, .sigpipe = Sigpipe::kDefault}, outcome));

    ASSERT_TRUE(WIFSIGNALED(outcome.wait_status)) << "wait status " << outcome.wait_status;
    EXPECT_EQ(WTERMSIG(outcome.wait_status), SIGPIPE);
    EXPECT_EQ(outcome.err, "");
}

}  // namespace
