"""The browser's game in Chromium, as a phone, against a native player: served packed by the real server, the
first screen within its budget, a registration form filled in by tapping the game's own keyboard, the native
player's room joined from the room list, a question answered and a shot made by touch, the same board on both
devices after it, a minute frozen in the background that keeps the page in its match, no error on the page, and the content and the saved form still there after a reload.

    browser_page.py BUILD_FOLDER

BUILD_FOLDER holds release/bin/flickwell-server, release/bin/flickwell-test-peer (the native player) and
web/dist. playwright-core comes from npm into the web cache (outside the checkout) on the first run.
"""
import json
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from pathlib import Path

BUILD = Path(sys.argv.pop(1)) if len(sys.argv) > 1 else Path("build")
HERE = Path(__file__).resolve().parent
CACHE = Path(os.environ.get("FLICKWELL_WEB_CACHE") or Path(os.environ.get("XDG_CACHE_HOME") or Path.home() / ".cache")
             / "flickwell" / "web")
FIRST_SCREEN_BUDGET = 2_000_000  # bytes on the wire before the first screen
RELOAD_BUDGET = 100_000  # bytes on the wire for a reload, until its first screen
ROOM = "Browser Table"
PAGE_SECONDS = 300  # for the page's whole run, a minute of it frozen in the background
SAME_PLACE = 1e-3  # units: the logs round to a thousandth
BOARD = re.compile(r"^turn (\d+): player (\d) shoots; the board: (.*)$")
DISC = re.compile(r"(\w+) (\d+) \((-?[\d.]+), (-?[\d.]+)\)")


def node_modules() -> Path:
    folder = CACHE / "node"
    if not (folder / "node_modules" / "playwright-core").exists():
        folder.mkdir(parents=True, exist_ok=True)
        subprocess.run(["npm", "install", "--no-audit", "--no-fund", "--prefix", str(folder), "playwright-core@1"],
                       check=True, capture_output=True)
    return folder / "node_modules"


def free_port() -> int:
    if os.environ.get("FLICKWELL_TEST_PORT"):
        return int(os.environ["FLICKWELL_TEST_PORT"])
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def english_only(value):
    """Every list of translations cut to its English one: a phone downloads each language's questions."""
    if isinstance(value, dict):
        return {key: english_only(item) for key, item in value.items()}
    if isinstance(value, list):
        if value and all(isinstance(item, dict) and "language" in item for item in value):
            value = [item for item in value if item["language"] == "en"]
        return [english_only(item) for item in value]
    return value


def content_with_every_answer_right(folder: Path) -> Path:
    """The sample content in English, with every answer marked right: whichever answer the page's finger taps,
    its player may shoot."""
    content = folder / "content"
    shutil.copytree(HERE.parents[1] / "campaigns", content)
    document = english_only(json.loads((content / "campaigns.json").read_text(encoding="utf-8")))
    for campaign in document["campaigns"]:
        for question in campaign["questions"]:
            for answer in question["answers"]:
                answer["isCorrect"] = True
    (content / "campaigns.json").write_text(json.dumps(document, ensure_ascii=False), encoding="utf-8")
    return content


def discs(board: str) -> dict:
    return {int(view): (tag, float(x), float(y)) for tag, view, x, y in DISC.findall(board)}


class Peer:
    """The native player's program, its lines read as they come."""

    def __init__(self, program: Path, url: str):
        self.lines = []
        self.room_open = threading.Event()
        self.process = subprocess.Popen([str(program), "--server", url, "--room", ROOM, "--seconds", str(PAGE_SECONDS)],
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        for line in self.process.stdout:
            line = line.rstrip("\n")
            self.lines.append(line.removeprefix("peer: "))
            if line == "peer: the room is open":
                self.room_open.set()

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class BrowserPage(unittest.TestCase):
    def test_a_phone_plays_a_native_player_and_keeps_its_data(self):
        server = BUILD / "release" / "bin" / "flickwell-server"
        peer_program = BUILD / "release" / "bin" / "flickwell-test-peer"
        dist = BUILD / "web" / "dist"
        self.assertTrue(server.exists() and peer_program.exists() and (dist / "flickwell.wasm.gz").exists(),
                        "build both presets first")
        port = free_port()
        url = f"http://127.0.0.1:{port}"
        started = time.monotonic()
        with tempfile.TemporaryDirectory() as folder:
            content = content_with_every_answer_right(Path(folder))
            process = subprocess.Popen([str(server), "--listen", f"127.0.0.1:{port}", "--web", str(dist),
                                        "--content", str(content), "--data-dir", str(Path(folder) / "data")],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            peer = None
            try:
                for _ in range(100):
                    with socket.socket() as probe:
                        if probe.connect_ex(("127.0.0.1", port)) == 0:
                            break
                    time.sleep(0.1)
                peer = Peer(peer_program, url)
                environment = dict(os.environ, FLICKWELL_NODE_MODULES=str(node_modules()))
                page = subprocess.Popen(["node", str(HERE / "browser_page.mjs"), url + "/"], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=environment)
                # The page registers while the native player takes its content and opens its room.
                threading.Thread(target=self.pass_on_the_room, args=(peer, page), daemon=True).start()
                # Its standard input stays open for that word, so its output is read beside it.
                output = {}
                readers = [threading.Thread(target=lambda name=name: output.update({name: getattr(page, name).read()}),
                                            daemon=True) for name in ("stdout", "stderr")]
                for reader in readers:
                    reader.start()
                try:
                    page.wait(timeout=PAGE_SECONDS)
                except subprocess.TimeoutExpired:
                    page.kill()
                    page.wait()
                for reader in readers:
                    reader.join(timeout=10)
                out, err = output.get("stdout", ""), output.get("stderr", "")
            finally:
                if peer:
                    peer.stop()
                process.terminate()
                process.wait(timeout=10)
        seconds = time.monotonic() - started
        peer_log = "\n".join(peer.lines[-40:])
        self.assertEqual(page.returncode, 0, f"{err}\nthe native player's last lines:\n{peer_log}")
        seen = json.loads(out.strip().splitlines()[-1])
        print(f"browser test: {seconds:.0f} s, {seen['firstScreenBytes']} bytes before the first screen, "
              f"{seen['reloadShownBytes']} on a reload before its first screen and {seen['reloadOfferBytes']} until "
              f"the saved form is offered; steps at {seen['steps']}", file=sys.stderr)
        self.assertLessEqual(seen["firstScreenBytes"], FIRST_SCREEN_BUDGET)
        self.assertGreater(seen["firstScreenBytes"], 500_000, "the game itself came over the wire")
        self.assertLessEqual(seen["reloadShownBytes"], RELOAD_BUDGET, "\n".join(seen["reloaded"]))
        self.assertEqual(seen["errors"], [])
        self.assertTrue(seen["musicCame"], "the music, which follows the first screen, came and was unpacked")
        self.assertEqual(seen["before"], {"settings": True, "content": True}, "the first start saved its data")
        self.assertEqual(seen["after"], seen["before"], "a reload keeps the data folder")
        self.assertTrue(seen["tutorialMoves"], "the tutorial video plays through the browser's own player")
        red, green, blue = seen["hostButton"]
        self.assertTrue(red > 200 and 140 < green < 220 and blue < 120,
                        f"the host-or-join screen shows its orange button after the form, not {seen['hostButton']}")

        self.assertEqual(seen["answer"], "Correct")
        # The page's shot ended its turn; both devices logged the board as the next one began.
        self.assert_same_board(seen["board"], peer.lines, peer_log)

        # A minute frozen in the background kept the page in the match: nobody left, and it played a turn after
        # it with the native player, whose board it shares.
        self.assertEqual(seen["linesWhileFrozen"], 0, "the page was frozen: it ran nothing for that minute")
        self.assertEqual(seen["leftOnPage"], [])
        self.assertEqual(seen["answerAfterAway"], "Correct")
        self.assert_same_board(seen["boardAfterAway"], peer.lines, peer_log)

        self.assertEqual(seen["form"], {"userName": "ada", "userEmail": "ada@school.org", "userAge": None,
                                        "userDivision": "7B"}, "the form was saved when the room was joined")
        self.assertTrue(seen["continueLit"], "the saved form, taken after the reload, fills every field validly")
        self.assertTrue(seen["lobbyAgain"], "and leads on to the host-or-join screen")

    def assert_same_board(self, page_line, peer_lines, peer_log):
        """The page's line of the board at a turn's start, shot by the page, and the native player's of it."""
        turn, player, board = BOARD.match(page_line).groups()
        self.assertEqual(player, "1", "the turn went back to the native player")
        native = [BOARD.match(line) for line in peer_lines]
        native = [match.group(3) for match in native if match and match.group(1) == turn]
        self.assertTrue(native, f"the native player logged no board for turn {turn}:\n{peer_log}")
        on_page, on_native = discs(board), discs(native[0])
        self.assertGreater(len(on_page), 1, board)
        self.assertEqual(on_page.keys(), on_native.keys(), f"page: {board}\nnative: {native[0]}")
        for view, (tag, x, y) in on_page.items():
            other_tag, other_x, other_y = on_native[view]
            self.assertEqual(tag, other_tag)
            self.assertTrue(abs(x - other_x) <= SAME_PLACE and abs(y - other_y) <= SAME_PLACE,
                            f"{tag} {view} lies at ({x}, {y}) on the page, ({other_x}, {other_y}) natively")

    @staticmethod
    def pass_on_the_room(peer, page):
        """Tells the page once the native player's room is open; a native player that gave up ends the page."""
        while not peer.room_open.wait(0.5):
            if peer.process.poll() is not None or page.poll() is not None:
                page.kill()
                return
        try:
            page.stdin.write("room\n")
            page.stdin.flush()
        except (BrokenPipeError, ValueError):
            pass


if __name__ == "__main__":
    if not shutil.which("node") or not Path(os.environ.get("CHROMIUM", "/usr/bin/chromium")).exists():
        sys.exit("browser_page.py: needs node and chromium (packages-test.txt)")
    unittest.main()
