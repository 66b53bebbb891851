"""What Explorer, Task Manager and the loader read from quorvel.exe, read back from the file:
the manifest's DPI awareness and supported systems, the version information against the
project's version, and the icon's sizes, each picture the size its group row claims.
    resources_test.py --binary quorvel.exe --version 0.1.0
"""

import argparse
import os
import sys
import unittest
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pe_resources  # noqa: E402

WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
SETTINGS_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
# What Explorer picks from at 100 % to 300 %, and the large view.
ICON_SIZES = {16, 20, 24, 32, 40, 48, 64, 256}

options = None


class ResourcesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(options.binary, "rb") as f:
            cls.resources = pe_resources.PeFile(f.read()).resources()

    def test_manifest_declares_per_monitor_awareness_and_windows_10(self):
        manifests = pe_resources.of_type(self.resources, pe_resources.RT_MANIFEST)
        # Resource 1 is the one the loader reads for a program.
        self.assertEqual(list(manifests), [1])
        root = ElementTree.fromstring(manifests[1])
        awareness = [e.text.strip() for e in root.iter(SETTINGS_2016 + "dpiAwareness")]
        self.assertEqual(awareness, ["PerMonitorV2, PerMonitor"])
        aware = [e.text.strip() for e in root.iter(SETTINGS_2005 + "dpiAware")]
        self.assertEqual(aware, ["true/pm"])
        systems = [e.get("Id").lower() for e in root.iter(COMPATIBILITY + "supportedOS")]
        self.assertIn(WINDOWS_10, systems)
        levels = [e.get("level") for e in root.iter("{urn:schemas-microsoft-com:asm.v3}requestedExecutionLevel")]
        self.assertEqual(levels, ["asInvoker"])

    def test_version_information_is_the_project_version(self):
        versions = pe_resources.of_type(self.resources, pe_resources.RT_VERSION)
        self.assertEqual(len(versions), 1)
        file_version, product_version, strings = pe_resources.version_info(next(iter(versions.values())))
        numbers = tuple(int(n) for n in options.version.split("."))
        expected = numbers + (0,) * (4 - len(numbers))
        self.assertEqual(file_version, expected)
        self.assertEqual(product_version, expected)
        self.assertEqual(strings["FileVersion"], options.version)
        self.assertEqual(strings["ProductVersion"], options.version)
        self.assertEqual(strings["ProductName"], "Quorvel")
        self.assertEqual(strings["CompanyName"], "Orvanek")
        self.assertEqual(strings["OriginalFilename"], "quorvel.exe")
        self.assertTrue(strings["FileDescription"])
        self.assertIn("MIT", strings["LegalCopyright"])
        self.assertIn("Copyright", strings["LegalCopyright"])

    def test_icon_group_holds_every_size_from_16_to_256_as_drawn(self):
        groups = pe_resources.of_type(self.resources, pe_resources.RT_GROUP_ICON)
        self.assertEqual(len(groups), 1)
        rows = pe_resources.icon_group(next(iter(groups.values())))
        self.assertEqual({(w, h) for w, h, _, _ in rows}, {(s, s) for s in ICON_SIZES})
        pictures = pe_resources.of_type(self.resources, pe_resources.RT_ICON)
        for width, height, bits, icon in rows:
            with self.subTest(size=width):
                self.assertEqual(bits, 32)
                self.assertIn(icon, pictures)
                self.assertEqual(pe_resources.icon_size(pictures[icon]), (width, height))


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--version", required=True)
    options, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)
