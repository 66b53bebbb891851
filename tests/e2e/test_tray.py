"""The tray icon: docking into the set-up's tray host, clicks and the tip, the stand-alone window
while no host runs, and docking again when a host (re)starts."""

import harness


class TrayFixture(harness.DesktopTest):
    def icons(self):
        return [w for w in self.desktop.search("--name", self.program.tray_name)
                if not self.desktop.override_redirect(w)]

    def embedded(self, window):
        return "_XEMBED_INFO(" in self.desktop.prop(window, "_XEMBED_INFO")

    def docked_icon(self):
        """The XEmbed icon window, viewable inside a tray host, or None."""
        if not self.desktop.tray_host():
            return None
        for window in self.icons():
            if self.embedded(window) and self.desktop.viewable(window) and len(self.desktop.parent_chain(window)) > 2:
                return window
        return None

    def standalone_icon(self):
        """The viewable stand-alone icon window, or None."""
        for window in self.icons():
            if not self.embedded(window) and self.desktop.viewable(window):
                return window
        return None

    def menu_window(self):
        """The viewable popup menu window (the tray icon's menu), or None."""
        for window in self.desktop.search("--onlyvisible", "--name", "^menu$"):
            if self.desktop.override_redirect(window):
                return window
        return None

    def wait_docked(self):
        icon = harness.wait_for(self.docked_icon, 5, "the icon docked in the tray host")
        harness.wait_for(lambda: self.standalone_icon() is None, 3, "the stand-alone icon to go away")
        return icon

    def wait_standalone(self):
        icon = harness.wait_for(self.standalone_icon, 5, "the stand-alone icon")
        geometry = self.desktop.geometry(icon)
        # In the top-right corner of the screen.
        self.assertEqual(geometry.x + geometry.width, harness.SCREEN[0] - 4)
        self.assertEqual(geometry.y, 4)
        return icon

    def assert_click_arrives(self, icon, program):
        before = program.count(r"^tray 0x0201$")
        self.desktop.click(*self.desktop.geometry(icon).centre())
        harness.wait_for(lambda: program.count(r"^tray 0x0201$") > before, 3, "tray 0x0201")


class TrayWithHostTest(TrayFixture):
    def test_docks_and_reports_clicks(self):
        program = self.launch()
        icon = self.wait_docked()
        geometry = self.desktop.geometry(icon)
        self.assertGreaterEqual(min(geometry.width, geometry.height), 16)
        self.assert_click_arrives(icon, program)
        if self.program.is_probe:
            # The probe's icon is a navy disc: its middle shows it, scaled into the tray's space.
            self.assertEqual(self.desktop.screenshot().pixel(*geometry.centre()), 0x000080)

    def test_tip_shows_while_the_pointer_rests_and_goes_on_leaving(self):
        self.launch()
        icon = self.wait_docked()
        self.desktop.move_pointer(*self.desktop.geometry(icon).centre())

        def tip():
            return [w for w in self.desktop.search("--onlyvisible", "--name", self.program.tray_name)
                    if self.desktop.override_redirect(w)]
        harness.wait_for(tip, 3, "the tip")
        self.desktop.move_pointer(10, 300)
        harness.wait_for(lambda: not tip(), 3, "the tip to hide")

    def test_host_restart_moves_the_icon_out_and_back(self):
        program = self.launch()
        self.wait_docked()
        self.desktop.stop_tray()
        icon = self.wait_standalone()
        self.assert_click_arrives(icon, program)
        self.desktop.start_tray()
        self.assert_click_arrives(self.wait_docked(), program)
        self.assertTrue(program.running())


class TrayWithoutHostTest(TrayFixture):
    tray = False

    def test_standalone_icon_moves_into_a_host_started_later(self):
        program = self.launch()
        icon = self.wait_standalone()
        self.assertNotIn(icon, self.desktop.focused_window())
        self.assertIn("_NET_WM_STATE_ABOVE", self.desktop.prop(icon, "_NET_WM_STATE"))
        self.assert_click_arrives(icon, program)

        self.desktop.with_tray = True
        self.desktop.setup, setup = "openbox", self.desktop.setup  # trayer, whatever the window manager
        try:
            self.desktop.start_tray()
        finally:
            self.desktop.setup = setup
        self.assert_click_arrives(self.wait_docked(), program)


if __name__ == "__main__":
    harness.main()
