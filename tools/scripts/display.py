"""Runs windowed programs on a fresh virtual X display of their own, so tests need no screen and never share one.

In a test:

    sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "scripts"))
    from display import VirtualDisplay

    with VirtualDisplay() as display:
        subprocess.run([game, "--size", "390x844"], env=display.env, check=True)

From a shell:  python3 tools/scripts/display.py [--size WxH] -- COMMAND [ARGS...]
"""

import argparse
import os
import select
import shutil
import subprocess
import sys

# Xvfb names its display once it listens; a slow machine under a parallel test run takes a few seconds.
START_TIMEOUT_SECONDS = 20
STOP_TIMEOUT_SECONDS = 5


class VirtualDisplay:
    """An Xvfb server on the first free display number, ended when the block ends."""

    def __init__(self, size="1280x1024", depth=24):
        self.size = size
        self.depth = depth
        self.number = None
        self.process = None

    @property
    def name(self):
        return f":{self.number}"

    @property
    def env(self):
        """The caller's environment, pointed at this display and at no Wayland one."""
        env = {key: value for key, value in os.environ.items() if key not in ("WAYLAND_DISPLAY", "XAUTHORITY")}
        env["DISPLAY"] = self.name
        return env

    def __enter__(self):
        xvfb = shutil.which("Xvfb")
        if not xvfb:
            raise RuntimeError("Xvfb is not installed (Debian package xvfb)")
        read_end, write_end = os.pipe()
        try:
            # -displayfd picks a free number and writes it once the server accepts clients.
            self.process = subprocess.Popen(
                [xvfb, "-displayfd", str(write_end), "-screen", "0", f"{self.size}x{self.depth}", "-nolisten", "tcp"],
                pass_fds=[write_end],
                stdin=subprocess.DEVNULL,
                stdout=subprocess.DEVNULL,
                stderr=subprocess.PIPE,
            )
            os.close(write_end)
            write_end = None
            self.number = self._read_number(read_end)
        except BaseException:
            self._stop()
            raise
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        return self

    def __exit__(self, *_):
        self._stop()

    def _read_number(self, read_end):
        text = b""
        while not text.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], START_TIMEOUT_SECONDS)
            chunk = os.read(read_end, 64) if ready else b""
            if not chunk:
                complaint = ""
                if self.process.poll() is not None:
                    complaint = self.process.stderr.read().decode(errors="replace").strip()
                raise RuntimeError(f"Xvfb did not start: {complaint or 'no display number within the time-out'}")
            text += chunk
        return int(text)

    def _stop(self):
        if self.process is None:
            return
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(STOP_TIMEOUT_SECONDS)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stderr.close()
        self.process = None


def main():
    parser = argparse.ArgumentParser(description="Run a command on a fresh virtual X display.")
    parser.add_argument("--size", default="1280x1024", help="screen size, WxH (default %(default)s)")
    parser.add_argument("command", nargs=argparse.REMAINDER, help="the command, after --")
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no command given")
    with VirtualDisplay(size=args.size) as display:
        return subprocess.run(command, env=display.env).returncode


if __name__ == "__main__":
    sys.exit(main())
