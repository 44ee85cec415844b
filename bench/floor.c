/* SPDX-License-Identifier: MIT */
/* The least a program that writes song-demo's output can cost: a static C program making one write
 * call a line and nothing else. bench/startup.sh generates output_lines.h from
 * tests/expected-output.txt: OUTPUT_LINES(LINE) applies LINE to each line, as a string literal. */
#include <unistd.h>

#include "output_lines.h"

#define WRITE_LINE(line) \
    if (write(STDOUT_FILENO, line, sizeof line - 1) < 0) return 1;

int main(void) {
    OUTPUT_LINES(WRITE_LINE)
    return 0;
}
