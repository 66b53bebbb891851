"""The Debian package made from this build: its name, fields and files, what lintian says of it,
and the packaged (stripped) program passing its self-check.

    test_package.py --build BUILD --source . --version 2.0.0
"""

import argparse
import glob
import os
import shutil
import sys
import tempfile
import unittest

import installcheck

options = argparse.Namespace()

ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
EXPECTED_FILES = {
    "./usr/bin/quorvel",
    "./usr/share/applications/quorvel.desktop",
    "./usr/share/icons/hicolor/scalable/apps/quorvel.svg",
    "./usr/share/man/man1/quorvel.1.gz",
    "./usr/share/metainfo/org.quorvel.Quorvel.metainfo.xml",
    "./usr/share/doc/quorvel/copyright",
    "./usr/share/doc/quorvel/changelog.gz",
} | {f"./usr/share/icons/hicolor/{n}x{n}/apps/quorvel.png" for n in ICON_SIZES}
# Libraries the program uses, by their Debian package names; fontconfig, FreeType and libpng are
# opened at run time.
REQUIRED_DEPENDS = ["libc6", "libstdc++6", "libx11-6", "libfreetype6", "libpng16-16", "libfontconfig1"]


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # One package for all the tests, made in a folder of this run's own.
        cls.folder = tempfile.mkdtemp(prefix="quorvel-package-test-")
        cls.addClassCleanup(shutil.rmtree, cls.folder, True)
        result = installcheck.run(["cpack", "--config", os.path.join(options.build, "CPackConfig.cmake"),
                                   "-B", cls.path("package")], timeout=600)
        assert result.returncode == 0, result.stdout + result.stderr
        arch = installcheck.run(["dpkg", "--print-architecture"]).stdout.strip()
        cls.deb = cls.path("package", f"quorvel_{options.version}_{arch}.deb")
        assert os.path.exists(cls.deb), glob.glob(cls.path("package", "*"))

    @classmethod
    def path(cls, *parts):
        return os.path.join(cls.folder, *parts)

    def field(self, name):
        return installcheck.run(["dpkg-deb", "-f", self.deb, name]).stdout.strip()

    def test_fields(self):
        self.assertEqual(self.field("Package"), "quorvel")
        self.assertEqual(self.field("Version"), options.version)
        depends = {d.split("(")[0].strip() for d in self.field("Depends").split(",")}
        for package in REQUIRED_DEPENDS:
            self.assertIn(package, depends)
        # sd-bus is opened at run time, and the program runs without it.
        self.assertNotIn("libsystemd0", depends)
        recommends = [r.strip() for r in self.field("Recommends").split(",") if r.strip()]
        self.assertEqual("libsystemd0 (>= 243)" in recommends, options.sni)

    def test_a_program_with_packed_relocations_asks_for_a_loader_that_reads_them(self):
        sections = installcheck.run(["readelf", "-SW", os.path.join(options.build, "quorvel")]).stdout
        if ".relr.dyn" not in sections:
            self.skipTest("the relocations of this build are not packed")
        libc = [d.strip() for d in self.field("Depends").split(",") if d.strip().startswith("libc6 ")]
        self.assertIn("libc6 (>= 2.36)", libc)

    def test_files(self):
        listing = installcheck.run(["dpkg-deb", "-c", self.deb]).stdout.splitlines()
        files = {line.split()[-1] for line in listing if line.startswith("-")}
        self.assertEqual(files, EXPECTED_FILES)
        owners = {line.split()[1] for line in listing}
        self.assertEqual(owners, {"root/root"})

    def test_lintian_finds_no_error(self):
        lintian = shutil.which("lintian")
        if not lintian:
            self.skipTest("lintian is not installed")
        result = installcheck.run([lintian, "--fail-on", "error", self.deb], timeout=600)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertNotIn("E: ", result.stdout)

    def test_packaged_program_passes_its_self_check(self):
        root = self.path("unpacked")
        self.assertEqual(installcheck.run(["dpkg-deb", "-x", self.deb, root]).returncode, 0)
        env = installcheck.private_environment(self.path("run"), installcheck.sysroot(options.source))
        result = installcheck.run([os.path.join(root, "usr/bin/quorvel"), "--snapshot",
                                   self.path("window.png")], env=env)
        self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--sni", action="store_true", help="the build has StatusNotifierItem icons")
    options, rest = parser.parse_known_args(namespace=options)
    unittest.main(argv=[sys.argv[0], *rest])
