"""The tray icon as a StatusNotifierItem: on a private session bus with the tests' own watcher,
the real program registers its item (pictures and tip) instead of docking by XEmbed, answers the
host's Activate with the tray component's click timing and ContextMenu with its menu, shows the
same menu to hosts that draw it themselves (dbusmenu), tells the host of a new tip, and moves between the watcher and the XEmbed tray as the watcher comes and goes; with a bus library it cannot use, it docks by XEmbed."""

import os
import sys
import time
from unittest import mock

import dbus

import harness
from program_window import FULL, ProgramTest

WATCHER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sni_watcher.py")
ITEM = "org.kde.StatusNotifierItem"
DBUSMENU = "com.canonical.dbusmenu"
MENU_BORDER, ROW_HEIGHT = 3, 20
DOUBLE_CLICK_TIME = 0.5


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

    def assert_no_xembed_icon(self):
        # Long enough for a host to have docked an icon that was offered.
        time.sleep(0.5)
        self.assertIsNone(self.docked_icon())
        self.assertIsNone(self.standalone_icon())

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
        time.sleep(DOUBLE_CLICK_TIME + 0.5)
        self.assertTrue(self.desktop.viewable(window))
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
        time.sleep(0.3)
        self.assertTrue(program.running())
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
