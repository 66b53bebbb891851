// A private Xvfb server for tests that need a real display (no window manager).
#pragma once

#include <sys/types.h>

#include <string>

class XvfbServer {
public:
    // Starts Xvfb on a free display; available() is false when it cannot be started.
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool available() const { return pid_ > 0 && !name_.empty(); }
    const std::string& name() const { return name_; }
    // Kills the server at once, as a crash would.
    void kill();

private:
    pid_t pid_ = -1;
    std::string name_;
};
