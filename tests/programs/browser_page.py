"""The browser's game in Chromium, as a phone: served packed by the real server, the first screen within its
budget, no error on the page, a data folder that outlives a reload, and a registration form filled in by
tapping the game's own keyboard that leads to the host-or-join screen.

    browser_page.py BUILD_FOLDER

BUILD_FOLDER holds release/bin/flickwell-server and web/dist. playwright-core comes from npm into the web
cache (outside the checkout) on the first run.
"""
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

BUILD = Path(sys.argv.pop(1)) if len(sys.argv) > 1 else Path("build")
HERE = Path(__file__).resolve().parent
CACHE = Path(os.environ.get("FLICKWELL_WEB_CACHE") or Path(os.environ.get("XDG_CACHE_HOME") or Path.home() / ".cache")
             / "flickwell" / "web")
FIRST_SCREEN_BUDGET = 3_000_000  # bytes on the wire before the first screen


def node_modules() -> Path:
    folder = CACHE / "node"
    if not (folder / "node_modules" / "playwright-core").exists():
        folder.mkdir(parents=True, exist_ok=True)
        subprocess.run(["npm", "install", "--no-audit", "--no-fund", "--prefix", str(folder), "playwright-core@1"],
                       check=True, capture_output=True)
    return folder / "node_modules"


def free_port() -> int:
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class BrowserPage(unittest.TestCase):
    def test_a_phone_loads_plays_and_keeps_its_data(self):
        server = BUILD / "release" / "bin" / "flickwell-server"
        dist = BUILD / "web" / "dist"
        self.assertTrue(server.exists() and (dist / "flickwell.wasm.gz").exists(), "build both presets first")
        port = free_port()
        with tempfile.TemporaryDirectory() as data:
            process = subprocess.Popen([str(server), "--listen", f"127.0.0.1:{port}", "--web", str(dist),
                                        "--content", str(HERE.parents[1] / "campaigns"), "--data-dir", data],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                for _ in range(100):
                    with socket.socket() as probe:
                        if probe.connect_ex(("127.0.0.1", port)) == 0:
                            break
                    time.sleep(0.1)
                environment = dict(os.environ, FLICKWELL_NODE_MODULES=str(node_modules()))
                done = subprocess.run(["node", str(HERE / "browser_page.mjs"), f"http://127.0.0.1:{port}/"],
                                      capture_output=True, text=True, timeout=240, env=environment)
            finally:
                process.terminate()
                process.wait(timeout=10)
        self.assertEqual(done.returncode, 0, done.stderr)
        seen = json.loads(done.stdout.strip().splitlines()[-1])
        self.assertLessEqual(seen["firstScreenBytes"], FIRST_SCREEN_BUDGET)
        self.assertGreater(seen["firstScreenBytes"], 500_000, "the game itself came over the wire")
        self.assertEqual(seen["errors"], [])
        self.assertEqual(seen["before"], {"settings": True, "content": True}, "the first start saved its data")
        self.assertEqual(seen["after"], seen["before"], "a reload keeps the data folder")
        self.assertTrue(seen["tutorialMoves"], "the tutorial video plays through the browser's own player")
        red, green, blue = seen["hostButton"]
        self.assertTrue(red > 200 and 140 < green < 220 and blue < 120,
                        f"the host-or-join screen shows its orange button after the form, not {seen['hostButton']}")


if __name__ == "__main__":
    if not shutil.which("node") or not Path(os.environ.get("CHROMIUM", "/usr/bin/chromium")).exists():
        sys.exit("browser_page.py: needs node and chromium (packages-test.txt)")
    unittest.main()
