/* SPDX-License-Identifier: MIT */
/* The least a program that writes song-demo's two lines can cost: a static C program making the
 * same two write calls and nothing else. */
#include <unistd.h>

static const char kFirstLine[] = "Stairway to Heaven by Led Zeppelin recorded in 1973\n";
static const char kSecondLine[] = " by Led Zeppelin recorded in 0\n";

int main(void) {
    if (write(STDOUT_FILENO, kFirstLine, sizeof kFirstLine - 1) < 0) return 1;
    if (write(STDOUT_FILENO, kSecondLine, sizeof kSecondLine - 1) < 0) return 1;
    return 0;
}
