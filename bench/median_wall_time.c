/* SPDX-License-Identifier: MIT */
/* Runs a program many times, in this environment and with standard output on /dev/null, and
 * prints the median wall time of one run, from spawn to reaped, in microseconds. */
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

/* Returns -1, 0 or 1 by comparing, since casting the difference to int would turn, say, 0.4 into
   0. */
static int CompareDoubles(const void* a, const void* b) {
    const double x = *(const double*)a;
    const double y = *(const double*)b;
    return (x > y) - (x < y);
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s RUNS PROGRAM\n", argv[0]);
        return 2;
    }
    /* atoi gives 0 for text that is no number, so the check below rejects that too. */
    const int runs = atoi(argv[1]);
    if (runs <= 0) {
        fprintf(stderr, "%s: RUNS must be a positive number\n", argv[0]);
        return 2;
    }
    double* micros = malloc((size_t)runs * sizeof *micros);
    if (micros == NULL) {
        perror("malloc");
        return 1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    /* Applied in the child alone: its standard output opens on /dev/null, while standard input and
       error stay inherited. */
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    char* child_argv[] = {argv[2], NULL};

    for (int i = 0; i < runs; ++i) {
        struct timespec start;
        struct timespec end;
        pid_t pid;
        int status;
        /* Timed from before the spawn to after the reap, so both costs count in each run. */
        clock_gettime(CLOCK_MONOTONIC, &start);
        const int error = posix_spawn(&pid, argv[2], &actions, NULL, child_argv, environ);
        if (error != 0) {
            fprintf(stderr, "%s: cannot run %s\n", argv[0], argv[2]);
            return 1;
        }
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            fprintf(stderr, "%s: %s did not exit 0\n", argv[0], argv[2]);
            return 1;
        }
        clock_gettime(CLOCK_MONOTONIC, &end);
        /* A negative nanosecond difference is absorbed by the seconds term: 1.999999 s to 2.000001
           s gives 1e6 - 999998, that is 2 microseconds. */
        micros[i] = (double)(end.tv_sec - start.tv_sec) * 1e6 + (double)(end.tv_nsec - start.tv_nsec) / 1e3;
    }
    qsort(micros, (size_t)runs, sizeof *micros, CompareDoubles);
    /* Median of the sorted times: 5 runs take micros[2], 4 runs average micros[1] and micros[2]. */
    printf("%.0f\n", runs % 2 ? micros[runs / 2] : (micros[runs / 2 - 1] + micros[runs / 2]) / 2);
    free(micros);
    posix_spawn_file_actions_destroy(&actions);
    return 0;
}
