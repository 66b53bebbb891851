"""The tray icon as a StatusNotifierItem: on a private session bus with the tests' own watcher,
the real program registers its item (pictures and tip) instead of docking by XEmbed, answers the
host's Activate with the tray component's click timing and ContextMenu with its menu, shows the
same menu to hosts that draw it themselves (dbusmenu), tells the host of a new tip, and moves between the watcher and the XEmbed tray as the watcher comes and goes; with a bus library it cannot use, it docks by XEmbed.
A watcher that never answers means XEmbed at once; menu calls that ask for too much are refused,
and neither they nor a flood of calls stop the refresh or keep the memory they cost."""

import os
import sys
import time
from unittest import mock

import dbus

import harness
from program_window import FULL, ProgramTest
from refresh_ticks import RefreshTicks

WATCHER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sni_watcher.py")
FLOOD = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sni_flood.py")
ITEM = "org.kde.StatusNotifierItem"
DBUSMENU = "com.canonical.dbusmenu"
MENU_BORDER, ROW_HEIGHT = 3, 20
DOUBLE_CLICK_TIME = 0.5
PERIOD = 0.5          # the program's refresh period
LONGEST_STOP = 0.25   # what the refresh may stop for on a loaded test machine (sanitizers, 2 cores)
LIMITS_EXCEEDED = "org.freedesktop.DBus.Error.LimitsExceeded"
# Reading a message of megabytes costs the sanitizer build far more than the program: the bus
# library grows its buffer with realloc as the pieces arrive, which the sanitizer's allocator
# answers with a fresh copy every time.
SANITIZED_MESSAGE_STOP = 2.5


def resident_kib(program):
    with open(f"/proc/{program.process.pid}/status") as f:
        return next(int(line.split()[1]) for line in f if line.startswith("VmRSS:"))


class SniTest(ProgramTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.desktop.start_session_bus()
        cls.bus = dbus.bus.BusConnection(cls.desktop.session_bus)

    @classmethod
    def tearDownClass(cls):
        cls.bus.close()
        super().tearDownClass()

    def start_watcher(self, *args):
        watcher = self.desktop.run([sys.executable, WATCHER, *args])
        self.started.append(watcher)
        watcher.wait_line("^ready$")
        return watcher

    def registered(self, watcher, after=0):
        """The bus name of the item the watcher has taken."""
        return watcher.wait_line(r"^registered ", timeout=10, after=after).split()[1]

    def item(self, service):
        return dbus.Interface(self.bus.get_object(service, "/StatusNotifierItem"), ITEM)

    def prop(self, service, name):
        properties = dbus.Interface(self.bus.get_object(service, "/StatusNotifierItem"), dbus.PROPERTIES_IFACE)
        return properties.Get(ITEM, name)

    def all_props(self, service):
        properties = dbus.Interface(self.bus.get_object(service, "/StatusNotifierItem"), dbus.PROPERTIES_IFACE)
        return properties.GetAll(ITEM)

    def assert_no_xembed_icon(self):
        # Long enough for a host to have docked an icon that was offered.
        harness.stays(lambda: self.docked_icon() is None and self.standalone_icon() is None, 0.5,
                      "no XEmbed icon")

    def test_registers_its_pictures_and_tip_instead_of_docking(self):
        watcher = self.start_watcher()
        _, window = self.start()
        service = self.registered(watcher)
        self.assertTrue(service.startswith("org.kde.StatusNotifierItem-"))
        self.assert_no_xembed_icon()

        pixmaps = {int(w): bytes(data) for w, h, data in self.prop(service, "IconPixmap") if w == h}
        self.assertEqual(sorted(pixmaps), [16, 22, 24, 32, 48])
        # The same picture as the window's icon: ARGB in network byte order.
        # As plain numbers: xprop draws this property as a picture by default.
        listed = self.desktop.tool("xprop", "-id", str(window), "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON")
        window_icon = [int(x) for x in listed.split("=", 1)[1].split(",")]
        self.assertEqual(window_icon[:2], [16, 16])
        sixteen = [int.from_bytes(pixmaps[16][i:i + 4], "big") for i in range(0, len(pixmaps[16]), 4)]
        self.assertEqual(sixteen, window_icon[2:2 + 256])

        tip = self.prop(service, "ToolTip")
        self.assertRegex(str(tip[2]), self.program.tray_name)
        self.assertEqual(str(self.prop(service, "Title")), str(tip[2]))
        self.assertEqual(str(self.prop(service, "Status")), "Active")
        self.assertEqual(str(self.prop(service, "Category")), "ApplicationStatus")
        # Hosts read every property at once and log the ones that are missing.
        self.assertEqual(str(self.prop(service, "IconThemePath")), "")
        self.assertIn("IconThemePath", self.all_props(service))

    def test_activate_is_a_click_with_the_components_timing(self):
        watcher = self.start_watcher()
        _, window = self.start()
        item = self.item(self.registered(watcher))

        # One Activate hides the window, not at once but when the single-click timer expires.
        asked = time.monotonic()
        item.Activate(500, 5)
        harness.wait_for(lambda: not self.desktop.viewable(window), 3, "the window to hide")
        self.assertGreaterEqual(time.monotonic() - asked, DOUBLE_CLICK_TIME - 0.05)

        time.sleep(harness.DOUBLE_CLICK_GAP)
        item.Activate(500, 5)
        harness.wait_for(lambda: self.desktop.viewable(window), 3, "the window to come back")
        self.desktop.wait_geometry(window, FULL)

        # Two within the double-click time are a double click, which the program leaves alone.
        time.sleep(harness.DOUBLE_CLICK_GAP)
        item.Activate(500, 5)
        item.Activate(500, 5)
        harness.stays(lambda: self.desktop.viewable(window), DOUBLE_CLICK_TIME + 0.5,
                      "the window shown after a double click")
        # Hiding and showing the window is no news for the icon: it stays Active throughout.
        self.assertEqual(str(self.prop(self.registered(watcher), "Status")), "Active")
        self.assertEqual(watcher.count(r"^signal NewStatus "), 0)

    def test_context_menu_close_saves_the_settings_and_ends(self):
        watcher = self.start_watcher()
        program, window = self.start()
        service = self.registered(watcher)
        self.desktop.move_pointer(500, 5)
        self.item(service).ContextMenu(500, 5)
        box = self.desktop.geometry(harness.wait_for(self.menu_window, 3, "the tray menu"))
        self.assertEqual((box.x, box.y), (500, 5))
        self.desktop.click(box.x + box.width // 2, box.y + MENU_BORDER + ROW_HEIGHT // 2)
        self.assertEqual(program.wait_exit(5), 0)
        with open(self.settings_file()) as f:
            self.assertIn('"Show Title"=dword:00000001', f.read())
        watcher.wait_line(f"^unregistered {service}$")

    def test_context_menu_opens_where_the_host_asks_not_at_the_pointer(self):
        watcher = self.start_watcher()
        self.start()
        item = self.item(self.registered(watcher))
        for pointer, asked in (((100, 600), (600, 300)), ((700, 500), (200, 420))):
            self.desktop.move_pointer(*pointer)
            item.ContextMenu(*asked)
            box = self.desktop.geometry(harness.wait_for(self.menu_window, 3, "the tray menu"))
            self.assertEqual((box.x, box.y), asked, f"pointer at {pointer}")
            # A click beside it closes it.
            self.desktop.click(asked[0] - 50, asked[1] - 50)
            harness.wait_for(lambda: self.menu_window() is None, 3, "the menu to close")
            time.sleep(harness.DOUBLE_CLICK_GAP)

    def test_a_watcher_that_never_answers_means_xembed_at_once(self):
        watcher = self.start_watcher("--silent")
        self.start()
        watcher.wait_line(r"^unanswered ", timeout=10)
        asked = time.monotonic()
        self.wait_docked()
        self.assertLess(time.monotonic() - asked, 2.5)

    def test_menu_calls_that_ask_too_much_or_flood_neither_stop_the_refresh_nor_keep_memory(self):
        watcher = self.start_watcher()
        program, _ = self.start()
        service = self.registered(watcher)
        menu = dbus.Interface(self.bus.get_object(service, "/MenuBar"), DBUSMENU)
        ticks = RefreshTicks(os.path.join(self.machine, "proc", "meminfo"))
        self.addCleanup(ticks.close)
        # Settled: a host has read the menu once, as panels do at the start.
        menu.GetLayout(0, -1, dbus.Array([], signature="s"))
        harness.wait_for(lambda: len(ticks.times) >= 3, 5, "three refreshes")
        before = resident_kib(program)
        with open(self.program.binary, "rb") as f:
            sanitized = b"__asan_init" in f.read()

        hostile = (
            ("400k property names", lambda: menu.GetLayout(0, -1, dbus.Array(["label"] * 400000, signature="s"),
                                                           timeout=60)),
            ("1M ids", lambda: menu.GetGroupProperties(dbus.Array(range(1000000), signature="i"),
                                                       dbus.Array([], signature="s"), timeout=60)),
            ("100k events", lambda: menu.EventGroup(dbus.Array(
                [(dbus.Int32(0), "hovered", dbus.Int32(0, variant_level=1), dbus.UInt32(0))] * 100000,
                signature="(isvu)"), timeout=60)),
        )
        longest = PERIOD + (SANITIZED_MESSAGE_STOP if sanitized else LONGEST_STOP)
        for what, call in hostile:
            began = time.monotonic()
            with self.assertRaises(dbus.exceptions.DBusException, msg=what) as refused:
                call()
            self.assertEqual(refused.exception.get_dbus_name(), LIMITS_EXCEEDED, what)
            gap = ticks.longest_gap(began, time.monotonic())
            self.assertLess(gap, longest, f"{what}: the refresh stopped for {gap - PERIOD:.2f} s")

        # Three hosts that send calls without reading the answers, until their last call.
        began = time.monotonic()
        floods = [self.desktop.run([sys.executable, FLOOD, service, "400", "1000"]) for _ in range(3)]
        self.started.extend(floods)
        for flood in floods:
            flood.wait_line("^answered$", timeout=120)
        ended = time.monotonic()
        gap = ticks.longest_gap(began, ended)
        self.assertLess(gap, PERIOD + LONGEST_STOP, f"the refresh stopped for {gap - PERIOD:.2f} s")
        for flood in floods:
            flood.stop()
        # Still answering, with what it answered before.
        asked = menu.GetGroupProperties(dbus.Array([0], signature="i"), dbus.Array(["children-display"], signature="s"))
        self.assertEqual([(int(i), {str(k): str(v) for k, v in p.items()}) for i, p in asked],
                         [(0, {"children-display": "submenu"})])
        # The sanitizer's allocator keeps what was freed in quarantine: only the program's own
        # allocator says whether the memory goes back.
        if not sanitized:
            harness.wait_for(lambda: resident_kib(program) <= before + 4096, 10,
                             f"the memory to come back to {before} KiB (+4 MiB)")

    def test_the_hosts_own_menu_shows_close_and_its_click_saves_and_ends(self):
        watcher = self.start_watcher()
        program, _ = self.start()
        service = self.registered(watcher)
        path = self.prop(service, "Menu")
        self.assertEqual(str(path), "/MenuBar")
        menu_object = self.bus.get_object(service, path)
        menu = dbus.Interface(menu_object, DBUSMENU)
        properties = dbus.Interface(menu_object, dbus.PROPERTIES_IFACE)
        self.assertEqual(int(properties.Get(DBUSMENU, "Version")), 3)
        self.assertEqual(str(properties.Get(DBUSMENU, "Status")), "normal")
        self.assertEqual(str(properties.Get(DBUSMENU, "TextDirection")), "ltr")

        # What a host draws: the menu's rows under the root, each with its label and state.
        _, (root, root_properties, children) = menu.GetLayout(0, -1, dbus.Array([], signature="s"))
        self.assertEqual(int(root), 0)
        self.assertEqual(str(root_properties["children-display"]), "submenu")
        rows = [(int(child[0]), {str(k): v for k, v in child[1].items()}) for child in children]
        self.assertEqual([str(p["label"]) for _, p in rows], ["C L O S E"])
        close_id, close = rows[0]
        self.assertTrue(close["enabled"] and close["visible"])
        self.assertNotIn("type", close)
        asked = menu.GetGroupProperties(dbus.Array([close_id], signature="i"), dbus.Array(["label"], signature="s"))
        self.assertEqual([(int(i), {str(k): str(v) for k, v in p.items()}) for i, p in asked],
                         [(close_id, {"label": "C L O S E"})])
        self.assertFalse(menu.AboutToShow(0))
        self.assertEqual(list(menu.AboutToShowGroup(dbus.Array([0, close_id, 9999], signature="i"))[1]), [9999])

        # A row the menu does not hold changes nothing; the program's C L O S E saves and ends.
        unknown = dbus.Struct((dbus.Int32(9999), "clicked", dbus.Int32(0, variant_level=1), dbus.UInt32(0)))
        self.assertEqual(list(menu.EventGroup(dbus.Array([unknown], signature="(isvu)"))), [9999])
        menu.Event(close_id, "hovered", dbus.Int32(0, variant_level=1), dbus.UInt32(0))
        harness.stays(program.running, 0.3, "the program running after a hover")
        menu.Event(close_id, "clicked", dbus.Int32(0, variant_level=1), dbus.UInt32(0))
        self.assertEqual(program.wait_exit(5), 0)
        with open(self.settings_file()) as f:
            self.assertIn('"Show Title"=dword:00000001', f.read())
        watcher.wait_line(f"^unregistered {service}$")

    def test_follows_the_watcher_away_to_the_xembed_tray_and_back(self):
        watcher = self.start_watcher()
        program, _ = self.start()
        self.registered(watcher)
        self.assert_no_xembed_icon()

        watcher.stop()
        icon = self.wait_docked()
        self.assert_click_arrives_as_a_hide(icon)

        watcher = self.start_watcher()
        self.registered(watcher)
        harness.wait_for(lambda: self.docked_icon() is None, 3, "the XEmbed icon to go")
        self.assertTrue(program.running())

    def assert_click_arrives_as_a_hide(self, icon):
        window = self.main_window()
        self.desktop.click(*self.desktop.geometry(icon).centre())
        harness.wait_for(lambda: not self.desktop.viewable(window), 3, "the window to hide")

    def test_a_bus_without_a_watcher_means_xembed(self):
        self.start()
        self.wait_docked()

    def test_an_item_the_watcher_refuses_docks_by_xembed(self):
        watcher = self.start_watcher("--refuse")
        self.start()
        watcher.wait_line(r"^refused ")
        self.wait_docked()

    def test_an_incomplete_bus_library_means_xembed(self):
        # Found before the system's copy, a libsystemd without most of sd-bus: the watcher runs,
        # and still the icon docks, as where the library is missing.
        self.assertTrue(harness.options.incomplete_sdbus, "--incomplete-sdbus is needed")
        watcher = self.start_watcher()
        with mock.patch.dict(os.environ, {"LD_LIBRARY_PATH": harness.options.incomplete_sdbus}):
            program, _ = self.start()
        self.wait_docked()
        self.assertTrue(program.running())
        self.assertEqual(watcher.count(r"^registered "), 0)

    def test_a_new_tip_is_signalled_and_a_kept_picture_is_not(self):
        # The tray component's probe, whose clicks change its tip.
        watcher = self.start_watcher()
        probe = self.desktop.run([harness.options.tray_probe, "--retip"])
        self.started.append(probe)
        probe.wait_line("^ready$", timeout=10)
        service = self.registered(watcher)
        self.assertEqual(str(self.prop(service, "ToolTip")[2]), "Quorvel probe")

        self.item(service).Activate(500, 5)
        probe.wait_line(r"^click ", timeout=3)
        watcher.wait_line(r"^signal NewToolTip ")
        watcher.wait_line(r"^signal NewTitle ")
        self.assertEqual(str(self.prop(service, "ToolTip")[2]), "Quorvel probe 1")
        self.assertEqual(str(self.prop(service, "Title")), "Quorvel probe 1")
        self.assertEqual(watcher.count(r"^signal NewIcon "), 0)
        # The host's click reached the component as a press and a release.
        self.assertEqual([line.split()[1] for line in probe.output() if line.startswith("tray ")],
                         ["0x0201", "0x0202"])


if __name__ == "__main__":
    harness.main()
