// A full disk for the settings file: the file size limit makes every write past it fail, for
// root as well, and without touching the machine's disks.
#pragma once

#include <signal.h>
#include <sys/resource.h>

class FullDisk {
public:
    // Writes that would make a file larger than `bytes` fail while the object lives.
    explicit FullDisk(rlim_t bytes) : oldHandler_(::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, oldHandler_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit saved_{};
    sighandler_t oldHandler_;
};
