"""The game program: its options, a headless run without a server, and data folders that hold broken files."""
import json
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

BIN = Path(sys.argv.pop(1)) if len(sys.argv) > 1 else Path("build/release/bin")
GAME = BIN / "flickwell"
RUN_SECONDS = 6


def run(*arguments, timeout=60):
    return subprocess.run([str(GAME), *arguments], capture_output=True, text=True, timeout=timeout)


class Options(unittest.TestCase):
    def test_help_names_every_option(self):
        result = run("--help")
        self.assertEqual(result.returncode, 0)
        for option in ("--server", "--api", "--data-dir", "--size", "--headless", "--quit-after"):
            self.assertIn(option, result.stdout)

    def test_a_bad_option_gets_one_clear_line(self):
        cases = [("--size", "tiny"), ("--server", "ftp://example.org"), ("--quit-after", "-1"), ("--no-such-option",)]
        for case in cases:
            with self.subTest(case=case):
                result = run("--headless", *case)
                self.assertNotEqual(result.returncode, 0)
                self.assertEqual(len(result.stderr.strip().splitlines()), 1, result.stderr)


class HeadlessRun(unittest.TestCase):
    def run_in(self, folder):
        result = run("--headless", "--data-dir", str(folder), "--quit-after", str(RUN_SECONDS))
        self.assertEqual(result.returncode, 0, result.stderr)
        log = (folder / "flickwell.log").read_text(encoding="utf-8", errors="replace")
        self.assertNotIn(" failed: ", log, "no callback or routine may fail")
        return log

    def test_a_fresh_folder_starts_and_keeps_its_settings(self):
        with tempfile.TemporaryDirectory() as temporary:
            folder = Path(temporary) / "player"
            self.run_in(folder)
            settings = json.loads((folder / "settings.json").read_text(encoding="utf-8"))
            self.assertEqual(settings.get("PlayedFirstTime"), 1)
            self.assertEqual(settings.get("CanPlayBG"), 1)

    def test_broken_files_in_the_folder_are_survived(self):
        for name, content in (("settings.json", "{not json"), ("FlickwellUpdateData/api_json", "{\"campaigns\": [ broken")):
            with self.subTest(file=name), tempfile.TemporaryDirectory() as temporary:
                folder = Path(temporary)
                (folder / name).parent.mkdir(parents=True, exist_ok=True)
                (folder / name).write_text(content, encoding="utf-8")
                self.run_in(folder)
                if name == "settings.json":
                    self.assertEqual((folder / "settings.json.bad").read_text(encoding="utf-8"), content, "the broken file is kept aside")


if __name__ == "__main__":
    unittest.main()
