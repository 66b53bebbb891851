"""`cmake --install` into a temporary prefix: exactly the expected files, each accepted by the
tool that checks its kind, and the login switch of the installed program.

    test_install_tree.py --build BUILD --source . --version 2.0.0
"""

import argparse
import os
import re
import shutil
import sys
import unittest
import xml.etree.ElementTree as ElementTree

import installcheck

options = argparse.Namespace()

ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
METAINFO = "share/metainfo/org.quorvel.Quorvel.metainfo.xml"
EXPECTED_FILES = {
    "bin/quorvel",
    "share/applications/quorvel.desktop",
    "share/icons/hicolor/scalable/apps/quorvel.svg",
    "share/man/man1/quorvel.1",
    METAINFO,
    "share/doc/quorvel/copyright",
} | {f"share/icons/hicolor/{n}x{n}/apps/quorvel.png" for n in ICON_SIZES}
# The icon's colours: tile edge, tile, track, bar and gauge border.
ICON_COLOURS = {"#004000", "#008000", "#000000", "#808000", "#00ff00"}


def require(tool):
    path = shutil.which(tool)
    if not path:
        raise unittest.SkipTest(f"{tool} is not installed")
    return path


class InstallTree(installcheck.Scratch):
    def setUp(self):
        super().setUp()
        self.prefix = self.path("prefix")
        result = installcheck.run(["cmake", "--install", options.build, "--prefix", self.prefix])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def file(self, relative):
        return os.path.join(self.prefix, relative)

    def test_installs_exactly_the_expected_files(self):
        found = set()
        for folder, _, names in os.walk(self.prefix):
            for name in names:
                found.add(os.path.relpath(os.path.join(folder, name), self.prefix))
        self.assertEqual(found, EXPECTED_FILES)
        self.assertTrue(os.access(self.file("bin/quorvel"), os.X_OK))

    def test_menu_entry_is_valid_and_names_the_icon(self):
        entry = self.file("share/applications/quorvel.desktop")
        result = installcheck.run([require("desktop-file-validate"), entry])
        self.assertEqual((result.returncode, result.stdout), (0, ""), result.stderr)
        text = installcheck.read_text(entry)
        for line in ("Categories=System;Monitor;", "Icon=quorvel", "Exec=quorvel"):
            self.assertIn(line + "\n", text)
        self.assertRegex(text, r"\nComment=\S")

    def test_metadata_is_valid_and_carries_the_version(self):
        metainfo = self.file(METAINFO)
        result = installcheck.run([require("appstreamcli"), "validate", "--no-net", metainfo])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        root = ElementTree.parse(metainfo).getroot()
        self.assertEqual(root.find("launchable").text, "quorvel.desktop")
        self.assertEqual([r.get("version") for r in root.iter("release")], [options.version])

    def test_manual_is_clean_and_covers_its_sections(self):
        page = self.file("share/man/man1/quorvel.1")
        result = installcheck.run([require("man"), "--warnings", "-l", page],
                                  env={**os.environ, "MANWIDTH": "80", "MAN_KEEP_FORMATTING": "0"})
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        text = re.sub(".\b", "", result.stdout)  # no overstriking
        for section in ("OPTIONS", "DRIVE LETTERS", "FILES", "ENVIRONMENT", "EXIT STATUS", "STARTING AT LOGIN"):
            self.assertIn("\n" + section + "\n", text)
        for option in ("--snapshot", "--list-drives", "--autostart", "--version"):
            self.assertIn(option, text)
        self.assertIn(f"Quorvel {options.version}", text)

    def test_icons_are_drawn_at_each_size(self):
        identify = require("identify")
        for size in ICON_SIZES:
            with self.subTest(size=size):
                png = self.file(f"share/icons/hicolor/{size}x{size}/apps/quorvel.png")
                # Scaling a picture blends its colours; one drawn at its size keeps only its own
                # and full transparency.
                result = installcheck.run([identify, "-format", "%w %h %[channels]\n", png])
                self.assertEqual(result.stdout.split(), [str(size), str(size), "srgba"], result.stderr)
                histogram = installcheck.run(["convert", png, "-format", "%c", "histogram:info:-"]).stdout
                pixels = {(rgb.lower(), alpha) for rgb, alpha in re.findall(r"#([0-9A-Fa-f]{6})([0-9A-Fa-f]{2})\b", histogram)}
                opaque = {"#" + rgb for rgb, alpha in pixels if alpha.upper() == "FF"}
                self.assertEqual(opaque, ICON_COLOURS, histogram)
                self.assertEqual({alpha.upper() for _, alpha in pixels}, {"FF", "00"}, histogram)
        svg = ElementTree.parse(self.file("share/icons/hicolor/scalable/apps/quorvel.svg")).getroot()
        self.assertEqual(svg.tag, "{http://www.w3.org/2000/svg}svg")
        self.assertEqual({r.get("fill") for r in svg}, ICON_COLOURS)

    def test_licence_is_the_mit_licence(self):
        text = installcheck.read_text(self.file("share/doc/quorvel/copyright"))
        self.assertIn("Copyright: 2026 The Quorvel developers\n", text)
        self.assertIn("Permission is hereby granted, free of charge", text)

    def test_autostart_switch_writes_and_removes_exactly_the_entry(self):
        program = self.file("bin/quorvel")
        env = installcheck.private_environment(self.scratch)
        config = env["XDG_CONFIG_HOME"]
        entry = os.path.join(config, "autostart", "quorvel.desktop")

        on = installcheck.run([program, "--autostart", "on"], env=env)
        self.assertEqual(on.returncode, 0, on.stderr)
        self.assertIn(entry, on.stdout)
        self.assertEqual(sorted(os.listdir(os.path.join(config, "autostart"))), ["quorvel.desktop"])
        self.assertIn(f"\nExec={program}\n", installcheck.read_text(entry))
        result = installcheck.run([require("desktop-file-validate"), entry])
        self.assertEqual((result.returncode, result.stdout), (0, ""), result.stderr)

        for attempt in ("first", "again"):
            with self.subTest(off=attempt):
                off = installcheck.run([program, "--autostart", "off"], env=env)
                self.assertEqual(off.returncode, 0, off.stderr)
                self.assertFalse(os.path.exists(entry))
        self.assertEqual(sorted(os.listdir(config)), ["autostart"])


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--version", required=True)
    options, rest = parser.parse_known_args(namespace=options)
    unittest.main(argv=[sys.argv[0], *rest])
