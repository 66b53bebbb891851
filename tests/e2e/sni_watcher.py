"""A StatusNotifierWatcher for the tests, on the bus named by DBUS_SESSION_BUS_ADDRESS. It prints
one line per thing a test waits for:
    ready
    registered SERVICE          an item asked to be shown
    unregistered SERVICE        its name has gone from the bus
    refused SERVICE             with --refuse: every item is turned down
    unanswered SERVICE          with --silent: no registration is ever answered
    signal MEMBER SENDER        an item's New* signal
It always says a host is registered, as a panel that shows items would."""

import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.kde.StatusNotifierWatcher"
INTERFACE = "org.kde.StatusNotifierWatcher"


def say(line):
    print(line, flush=True)


class Watcher(dbus.service.Object):
    def __init__(self, bus, refuse, silent):
        super().__init__(bus, "/StatusNotifierWatcher")
        self.bus = bus
        self.refuse = refuse
        self.silent = silent
        self.items = []
        bus.add_signal_receiver(self.name_owner_changed, "NameOwnerChanged", "org.freedesktop.DBus")

    @dbus.service.method(INTERFACE, in_signature="s", out_signature="", sender_keyword="sender",
                         async_callbacks=("answer", "fail"))
    def RegisterStatusNotifierItem(self, service, sender=None, answer=None, fail=None):
        if service.startswith("/"):
            service = sender
        if self.silent:
            say(f"unanswered {service}")
            return
        try:
            self.register(service)
        except dbus.exceptions.DBusException as error:
            fail(error)
        else:
            answer()

    def register(self, service):
        if self.refuse:
            say(f"refused {service}")
            raise dbus.exceptions.DBusException("no items wanted", name="org.freedesktop.DBus.Error.AccessDenied")
        if service not in self.items:
            self.items.append(service)
        say(f"registered {service}")
        self.StatusNotifierItemRegistered(service)

    @dbus.service.method(INTERFACE, in_signature="s", out_signature="")
    def RegisterStatusNotifierHost(self, service):
        pass

    @dbus.service.signal(INTERFACE, signature="s")
    def StatusNotifierItemRegistered(self, service):
        pass

    @dbus.service.signal(INTERFACE, signature="s")
    def StatusNotifierItemUnregistered(self, service):
        pass

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.GetAll(interface)[name]

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {"RegisteredStatusNotifierItems": dbus.Array(self.items, signature="s"),
                "IsStatusNotifierHostRegistered": True, "ProtocolVersion": dbus.Int32(0)}

    def name_owner_changed(self, name, old, new):
        if name in self.items and not new:
            self.items.remove(name)
            say(f"unregistered {name}")
            self.StatusNotifierItemUnregistered(name)


def item_signal(*args, member=None, sender=None):
    say(f"signal {member} {sender}")


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    watcher = Watcher(bus, "--refuse" in sys.argv[1:], "--silent" in sys.argv[1:])
    bus.add_signal_receiver(item_signal, dbus_interface="org.kde.StatusNotifierItem",
                            member_keyword="member", sender_keyword="sender")
    # The name is held as long as this object lives.
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    say("ready")
    GLib.MainLoop().run()
    del watcher, name


if __name__ == "__main__":
    sys.exit(main())
