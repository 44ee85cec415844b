// SPDX-License-Identifier: MIT
// The record's own tests: the line that ShowSongInfo writes for each kind of song, flushed once it ends,
// and the copy that it takes of its song, which, when it cannot be made, means no line at all.
#include "song.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <limits>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "failing_operator_new.h"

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

// Points std::cout at a FlushRecordingBuffer for the length of each test.
template <typename Case>
class RecordedCoutTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { saved_ = std::cout.rdbuf(&buffer_); }
    void TearDown() override { std::cout.rdbuf(saved_); }

    FlushRecordingBuffer buffer_;

private:
    std::streambuf* saved_ = nullptr;
};

struct LineCase {
    const char* name;
    Song song;
    std::string line;

    // Names the case in messages, rather than dumping its bytes.
    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

class ShowSongInfoTest : public RecordedCoutTest<LineCase> {};

TEST_P(ShowSongInfoTest, WritesOneLineAndFlushesItOnceItEnds) {
    ShowSongInfo(GetParam().song);

    EXPECT_EQ(buffer_.str(), GetParam().line);
    EXPECT_EQ(buffer_.flushed(), std::vector<std::string>{GetParam().line});
}

// The rows vary each field over what it may hold: the demonstration's values, the defaults, the blank
// record, the extremes of the year, and titles and artists of line breaks, control bytes, NUL bytes
// and bytes of no encoding, each written as it is.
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
// as it was. The parameter is how many allocations succeed before the one that fails.
class ShowSongInfoCopyTest : public RecordedCoutTest<int> {
protected:
    void TearDown() override {
        static_cast<void>(TakeBackAllocationFailure());
        RecordedCoutTest::TearDown();
    }
};

TEST_P(ShowSongInfoCopyTest, ThatFailsShowsNothing) {
    const Song song(kLongTitle, kLongTitle + " the artist", 1973);

    FailAllocationAfter(GetParam());
    EXPECT_THROW(ShowSongInfo(song), std::bad_alloc);
    EXPECT_FALSE(TakeBackAllocationFailure()) << "the allocation to fail was never made";

    EXPECT_EQ(buffer_.str(), "");
    EXPECT_TRUE(buffer_.flushed().empty());
    EXPECT_EQ(song.title, kLongTitle);
    EXPECT_EQ(song.artist, kLongTitle + " the artist");
    EXPECT_EQ(song.year, 1973);
}

// The rows fail the copy of the title, then that of the artist.
INSTANTIATE_TEST_SUITE_P(OfTheTitleOrTheArtist, ShowSongInfoCopyTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("Title") : std::string("Artist");
                         });

}  // namespace
