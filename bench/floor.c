/* The least work any memory-and-disk monitor must do per refresh: read /proc/meminfo once and
 * call statvfs on each mounted block device. Prints the CPU time of one such refresh.
 *
 *   floor [ITERATIONS [SLEEP_MS]]     prints "floor_us <microseconds> mounts <count>"
 *
 * Without SLEEP_MS the refreshes run back to back, with warm caches: the bare cost of the
 * readings. With it, each refresh follows a sleep of that many milliseconds, the way a monitor
 * works; the figure then includes waking up with cold caches.
 *
 * Built and run by bench/peers.py, so the monitors' own figures can be set against it. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

enum { MAX_MOUNTS = 64 };

struct mount {
    unsigned major, minor;
    char point[4096];
};

/* Mountinfo escapes blanks, tabs, newlines and backslashes as \ooo. */
static void decode_octal_escapes(char* text) {
    char* out = text;
    for (const char* in = text; *in; ++out) {
        if (in[0] == '\\' && in[1] >= '0' && in[1] <= '7' && in[2] >= '0' && in[2] <= '7' && in[3] >= '0' &&
            in[3] <= '7') {
            *out = (char)((in[1] - '0') * 64 + (in[2] - '0') * 8 + (in[3] - '0'));
            in += 4;
        } else {
            *out = *in++;
        }
    }
    *out = '\0';
}

/* A device number names a block device when sysfs lists it under /sys/dev/block. */
static int is_block_device(unsigned major, unsigned minor) {
    char path[64];
    snprintf(path, sizeof path, "/sys/dev/block/%u:%u", major, minor);
    return access(path, F_OK) == 0;
}

/* One mount per block device, the shortest mount point of each. */
static int find_block_mounts(struct mount* mounts) {
    FILE* file = fopen("/proc/self/mountinfo", "r");
    if (!file) return 0;
    int count = 0;
    char line[8192];
    while (fgets(line, sizeof line, file)) {
        unsigned major, minor;
        char point[4096];
        if (sscanf(line, "%*u %*u %u:%u %*s %4095s", &major, &minor, point) != 3) continue;
        if (!is_block_device(major, minor)) continue;
        decode_octal_escapes(point);
        int known = -1;
        for (int i = 0; i < count; ++i)
            if (mounts[i].major == major && mounts[i].minor == minor) known = i;
        if (known >= 0) {
            if (strlen(point) < strlen(mounts[known].point)) strcpy(mounts[known].point, point);
        } else if (count < MAX_MOUNTS) {
            mounts[count].major = major;
            mounts[count].minor = minor;
            strcpy(mounts[count].point, point);
            ++count;
        }
    }
    fclose(file);
    return count;
}

static double cpu_seconds(void) {
    struct timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

/* One refresh: the whole of /proc/meminfo, then every block device's free space. */
static long refresh(const struct mount* mounts, int count) {
    static char buffer[16384];
    long total = 0;
    int fd = open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ssize_t got;
        while ((got = read(fd, buffer, sizeof buffer)) > 0) total += got;
        close(fd);
    }
    for (int i = 0; i < count; ++i) {
        struct statvfs info;
        if (statvfs(mounts[i].point, &info) == 0) total += (long)info.f_bavail;
    }
    return total;
}

int main(int argc, char** argv) {
    long iterations = argc > 1 ? atol(argv[1]) : 20000;
    int sleep_ms = argc > 2 ? atoi(argv[2]) : 0;
    if (iterations <= 0 || sleep_ms < 0) {
        fprintf(stderr, "usage: %s [ITERATIONS [SLEEP_MS]]\n", argv[0]);
        return 2;
    }
    static struct mount mounts[MAX_MOUNTS];
    int count = find_block_mounts(mounts);
    static volatile long sink; /* keeps the readings from being optimised away */
    if (sleep_ms == 0)
        for (long i = 0; i < iterations / 10; ++i) sink += refresh(mounts, count); /* warm the caches */
    double start = cpu_seconds();
    for (long i = 0; i < iterations; ++i) {
        if (sleep_ms > 0) poll(NULL, 0, sleep_ms);
        sink += refresh(mounts, count);
    }
    double spent = cpu_seconds() - start;
    printf("floor_us %.3f mounts %d\n", spent * 1e6 / (double)iterations, count);
    return 0;
}
