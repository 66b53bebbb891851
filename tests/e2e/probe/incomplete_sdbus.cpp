// A stand-in for libsystemd with sd_bus_open_user and nothing else of sd-bus. A loader that took
// it for the real library would reach this call, and the program would end here.
#include <systemd/sd-bus.h>

#include <cstdlib>

int sd_bus_open_user(sd_bus**) { std::abort(); }
