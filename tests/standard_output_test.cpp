// SPDX-License-Identifier: MIT
// Standard output's handling, in this process: the error line when a failed write leaves no reason.
#include "standard_output.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ios>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>

namespace {

// The error line without a reason: the message alone (configure reads it from
// tests/expected-write-error.txt).
constexpr const char* kWriteErrorMessage = SONG_DEMO_WRITE_ERROR_MESSAGE;

TEST(FinishStandardOutput, WithoutAReasonWritesTheMessageAlone) {
    std::ostringstream err;
    std::streambuf* const saved = std::cerr.rdbuf(err.rdbuf());
    std::cout.setstate(std::ios::badbit);
    errno = 0;
    const int status = FinishStandardOutput();
    std::cout.clear();
    std::cerr.rdbuf(saved);

    EXPECT_EQ(status, 1);
    EXPECT_EQ(err.str(), std::string(kWriteErrorMessage) + "\n");
}

}  // namespace
