"""A TERM, INT or HUP signal (the session ending, Ctrl-C, a closed terminal) ends the program the
way the tray menu's C L O S E does: the settings are saved, the tray icon goes, the instance lock
is released, and the status is 0; also when it comes while the program is still connecting to the
display, and also when the settings cannot be written (the reason goes to standard error, no box
waits for a person who is not there). Losing the X server ends it the same way: the settings are
saved first."""

import os
import select
import shutil
import signal
import socket
import threading

import harness
from program_window import FULL, TITLE_ROW, ProgramTest

ENDING_SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)


class SignalTest(ProgramTest):
    def assert_ends_like_close(self, ending):
        program, window = self.start()
        self.wait_docked()
        # The title row hidden by a double-click on a gauge: only a save keeps that.
        gauge = (FULL.x + 60, FULL.y + TITLE_ROW + 10)
        self.desktop.xdotool("mousemove", *gauge, "click", "--repeat", 2, "--delay", 100, 1)
        shorter = harness.Geometry(FULL.x, FULL.y, FULL.width, FULL.height - TITLE_ROW)
        self.desktop.wait_geometry(window, shorter)

        program.process.send_signal(ending)
        self.assertEqual(program.wait_exit(5), 0, program.errors[-5:])
        self.assertIsNone(self.docked_icon())
        with open(self.settings_file()) as f:
            self.assertIn('"Show Title"=dword:00000000', f.read())

        # The lock went with it: a new start runs.
        again, _ = self.start()
        again.stop()


    def test_term_with_unwritable_settings_says_why_and_ends(self):
        # A file where the settings' folder should be: every save fails.
        config = os.path.join(self.desktop.home, ".config")
        os.makedirs(config, exist_ok=True)
        blocker = os.path.join(config, "quorvel")
        shutil.rmtree(blocker, ignore_errors=True)
        with open(blocker, "w") as f:
            f.write("a file where the folder should be\n")
        self.addCleanup(os.remove, blocker)
        program, _ = self.start()
        self.wait_docked()
        program.process.send_signal(signal.SIGTERM)
        self.assertEqual(program.wait_exit(5), 0, program.errors[-5:])
        harness.wait_for(lambda: any("Failed to set data for 'Drive Enable Show'" in line for line in program.errors),
                         2, f"the reason on standard error; got {program.errors[-5:]}")

    def test_term_while_connecting_to_the_display_ends_with_status_zero(self):
        # The program's connection is held before the server's first answer: the signal comes
        # while the start is under way, before any window or handler of the program exists.
        for attempt in range(3):
            with HeldDisplay(self.desktop.display) as held:
                env = self.desktop.env()
                env["DISPLAY"] = held.name
                program = harness.Program([self.program.binary], env)
                self.started.append(program)
                harness.wait_for(held.connected, 10, "the program's connection to the display")
                program.process.send_signal(signal.SIGTERM)
                held.release()
                self.assertEqual(program.wait_exit(10), 0, f"attempt {attempt}: {program.errors[-5:]}")


class HeldDisplay:
    """A display name whose connections wait, unanswered, until release(); then they are passed
    through to the real server."""

    def __init__(self, real):
        self.real = os.path.join("/tmp/.X11-unix", "X" + real.lstrip(":").split(".")[0])
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        for number in range(600, 700):
            path = f"/tmp/.X11-unix/X{number}"
            if os.path.exists(path) or os.path.exists(f"/tmp/.X{number}-lock"):
                continue
            try:
                self.listener.bind(path)
            except OSError:
                continue
            self.path, self.name = path, f":{number}"
            break
        else:
            raise RuntimeError("no free display number for the held display")
        self.listener.listen(8)
        self.accepted = []
        self.released = threading.Event()
        self.closing = False
        self.thread = threading.Thread(target=self._accept, daemon=True)
        self.thread.start()

    def connected(self):
        return bool(self.accepted)

    def release(self):
        self.released.set()

    def _accept(self):
        while not self.closing:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            self.accepted.append(client)
            threading.Thread(target=self._relay, args=(client,), daemon=True).start()

    def _relay(self, client):
        self.released.wait()
        server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            server.connect(self.real)
            ends = {client: server, server: client}
            while not self.closing:
                ready, _, _ = select.select(list(ends), [], [], 0.2)
                for end in ready:
                    data = end.recv(65536)
                    if not data:
                        return
                    ends[end].sendall(data)
        except OSError:
            return
        finally:
            server.close()
            client.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.closing = True
        self.released.set()
        self.listener.close()
        os.unlink(self.path)


class DisplayLostTest(ProgramTest):
    def test_killing_the_server_after_a_title_toggle_saves_it_and_ends_with_status_zero(self):
        program, window = self.start()
        self.wait_docked()
        gauge = (FULL.x + 60, FULL.y + TITLE_ROW + 10)
        self.desktop.xdotool("mousemove", *gauge, "click", "--repeat", 2, "--delay", 100, 1)
        shorter = harness.Geometry(FULL.x, FULL.y, FULL.width, FULL.height - TITLE_ROW)
        self.desktop.wait_geometry(window, shorter)

        self.desktop.kill_server()
        self.assertEqual(program.wait_exit(5), 0, program.errors[-5:])
        with open(self.settings_file()) as f:
            self.assertIn('"Show Title"=dword:00000000', f.read())


# One test per signal, each with a fresh desktop state (setUp, tearDown) of its own.
for _ending in ENDING_SIGNALS:
    setattr(SignalTest, f"test_{_ending.name.lower()}_saves_removes_the_icon_and_releases_the_lock",
            lambda self, ending=_ending: self.assert_ends_like_close(ending))


if __name__ == "__main__":
    harness.main()
