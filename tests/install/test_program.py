"""The program of this build as a process: its version, and its self-check, which passes on the
file as built and refuses a copy with one byte changed, whichever compiler made it.

    test_program.py --binary build/quorvel --source . --version 2.0.0
"""

import argparse
import os
import sys
import unittest

import installcheck

options = argparse.Namespace()


class Program(installcheck.Scratch):
    def run_program(self, program, *arguments):
        env = installcheck.private_environment(self.scratch, installcheck.sysroot(options.source))
        return installcheck.run([program, *arguments], env=env)

    def test_version_is_the_project_version(self):
        result = self.run_program(options.binary, "--version")
        self.assertEqual((result.returncode, result.stdout), (0, f"Quorvel {options.version}\n"))

    def test_self_check_passes_as_built_and_refuses_a_changed_copy(self):
        cases = [("as built", options.binary, 0), ("one byte changed", self.path("quorvel-changed"), 1)]
        installcheck.damaged_copy(options.binary, cases[1][1])
        for what, program, status in cases:
            with self.subTest(what):
                png = self.path(what.replace(" ", "-") + ".png")
                result = self.run_program(program, "--snapshot", png)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertEqual(os.path.exists(png), status == 0)
                self.assertEqual("has been modified" in result.stderr, status != 0, result.stderr)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--version", required=True)
    options, rest = parser.parse_known_args(namespace=options)
    unittest.main(argv=[sys.argv[0], *rest])
