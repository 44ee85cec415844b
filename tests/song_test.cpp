// SPDX-License-Identifier: MIT
#include "song.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace {

// How many more allocations of this process succeed before the next one fails; negative: all do.
// Set by the tests of a song that cannot be copied, on this thread alone.
int allocations_before_failure = -1;

}  // namespace

// Every allocation of the tests goes through here, so that a test can make one of them fail, as it
// may when memory is short. The deletes are replaced too, to free what malloc gave, as a sanitizer's
// own allocator requires.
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

namespace {

using namespace std::string_literals;

// A buffer that keeps what is written to it and, at every flush, what it held by then.
class FlushRecordingBuffer : public std::stringbuf {
public:
    [[nodiscard]] const std::vector<std::string>& flushed() const { return flushed_; }

protected:
    int sync() override {
        flushed_.push_back(str());
        return std::stringbuf::sync();
    }

private:
    std::vector<std::string> flushed_;
};

struct LineCase {
    const char* name;
    Song song;
    std::string line;

    // Names the case in messages, rather than dumping its bytes.
    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

// Points std::cout at a FlushRecordingBuffer for the length of each test.
class ShowSongInfoTest : public ::testing::TestWithParam<LineCase> {
protected:
    void SetUp() override { saved_ = std::cout.rdbuf(&buffer_); }
    void TearDown() override { std::cout.rdbuf(saved_); }

    FlushRecordingBuffer buffer_;

private:
    std::streambuf* saved_ = nullptr;
};

TEST_P(ShowSongInfoTest, WritesOneLineAndFlushesItOnceItEnds) {
    ShowSongInfo(GetParam().song);

    EXPECT_EQ(buffer_.str(), GetParam().line);
    EXPECT_EQ(buffer_.flushed(), std::vector<std::string>{GetParam().line});
}

INSTANTIATE_TEST_SUITE_P(
    Songs, ShowSongInfoTest,
    ::testing::Values(
        LineCase{"FromThreeValues", Song("Stairway to Heaven", "Led Zeppelin", 1973),
                 "Stairway to Heaven by Led Zeppelin recorded in 1973\n"},
        LineCase{"DefaultConstructed", Song(), " by Led Zeppelin recorded in 0\n"},
        LineCase{"Blank", SetSongInfo(), " by  recorded in 0\n"},
        LineCase{"NegativeYear", Song("Title", "Artist", -500), "Title by Artist recorded in -500\n"},
        LineCase{"LowestYear", Song("Title", "Artist", std::numeric_limits<std::int32_t>::min()),
                 "Title by Artist recorded in -2147483648\n"},
        LineCase{"HighestYear", Song("Title", "Artist", std::numeric_limits<std::int32_t>::max()),
                 "Title by Artist recorded in 2147483647\n"},
        LineCase{"NewlinesInFields", Song("First\nSecond", "\nArtist\n", 1),
                 "First\nSecond by \nArtist\n recorded in 1\n"},
        LineCase{"ControlBytes", Song("\t\r\x1b[31m", "\a\b\x7f", 2),
                 "\t\r\x1b[31m by \a\b\x7f recorded in 2\n"},
        LineCase{"NulBytes", Song("A\0B"s, "\0"s, 3), "A\0B by \0 recorded in 3\n"s},
        LineCase{"BytesOfNoEncoding", Song("Caf\xc3\xa9", "\xff\xfe", 4),
                 "Caf\xc3\xa9 by \xff\xfe recorded in 4\n"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// Longer than the small in-place buffer of any standard library's string, so that copying it allocates.
const std::string kLongTitle(100, 'T');

// A song is copied for each call, title first, then artist: when either copy cannot be made, the call
// does not take place. std::bad_alloc reaches the caller, nothing is written, and the caller's song is
// as it was.
class ShowSongInfoCopyTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { saved_ = std::cout.rdbuf(&buffer_); }
    void TearDown() override {
        allocations_before_failure = -1;
        std::cout.rdbuf(saved_);
    }

    FlushRecordingBuffer buffer_;

private:
    std::streambuf* saved_ = nullptr;
};

TEST_P(ShowSongInfoCopyTest, ThatFailsShowsNothing) {
    const Song song(kLongTitle, kLongTitle + " the artist", 1973);

    allocations_before_failure = GetParam();
    EXPECT_THROW(ShowSongInfo(song), std::bad_alloc);
    EXPECT_EQ(allocations_before_failure, -1) << "the failing allocation was never made";
    allocations_before_failure = -1;

    EXPECT_EQ(buffer_.str(), "");
    EXPECT_TRUE(buffer_.flushed().empty());
    EXPECT_EQ(song.title, kLongTitle);
    EXPECT_EQ(song.artist, kLongTitle + " the artist");
    EXPECT_EQ(song.year, 1973);
}

INSTANTIATE_TEST_SUITE_P(OfTheTitleOrTheArtist, ShowSongInfoCopyTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("Title") : std::string("Artist");
                         });

}  // namespace
