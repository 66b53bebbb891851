"""A menu host gone wrong, for the tests: on the bus named by DBUS_SESSION_BUS_ADDRESS it sends
COUNT GetGroupProperties calls of IDS ids each to SERVICE's menu as fast as it can and reads none
of the answers, then one more whose answer it waits for, which comes after all of theirs. It prints
"answered" then, and waits until it is stopped."""

import signal
import sys

import dbus
import dbus.lowlevel


def main():
    service, count, ids = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    bus = dbus.SessionBus()
    asked = dbus.Array([0] * ids, signature="i")
    for _ in range(count):
        call = dbus.lowlevel.MethodCallMessage(service, "/MenuBar", "com.canonical.dbusmenu", "GetGroupProperties")
        call.append(asked, dbus.Array([], signature="s"))
        bus.send_message(call)
    last = dbus.Interface(bus.get_object(service, "/MenuBar"), "com.canonical.dbusmenu")
    last.GetLayout(0, 0, dbus.Array([], signature="s"), timeout=120)
    print("answered", flush=True)
    signal.pause()


if __name__ == "__main__":
    sys.exit(main())
