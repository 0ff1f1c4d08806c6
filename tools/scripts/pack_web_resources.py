"""Packs the built-in resources for the browser: the folder that the build made, made smaller for the wire.

    pack_web_resources.py RESOURCES DIST

Sounds go as Opus, which the page turns back into WAV with the browser's own decoder before the game starts,
and the largest pictures lose colours that nobody sees. Writes DIST/resources.data and DIST/resources.js, the
package that the page loads into /resources.
"""
import shutil
import subprocess
import sys
from pathlib import Path

# Pictures above this are quantised; the small ones gain little and are mostly interface pieces.
LARGE_PICTURE_BYTES = 100_000
SKIPPED = {"CMakeFiles", "cmake_install.cmake", "Makefile", "build.ninja"}
PACKAGER = "/usr/share/emscripten/tools/file_packager.py"


def stage(source: Path, staged: Path) -> None:
    if staged.exists():
        shutil.rmtree(staged)
    opusenc = shutil.which("opusenc")
    pngquant = shutil.which("pngquant")
    for path in sorted(source.rglob("*")):
        relative = path.relative_to(source)
        if relative.parts[0] in SKIPPED or path.is_dir():
            continue
        target = staged / relative
        target.parent.mkdir(parents=True, exist_ok=True)
        if path.suffix == ".wav" and opusenc:
            subprocess.run([opusenc, "--quiet", "--bitrate", "64", str(path), str(target.with_suffix(".opus"))],
                           check=True)
        elif path.suffix == ".png" and pngquant and path.stat().st_size > LARGE_PICTURE_BYTES:
            done = subprocess.run([pngquant, "--quality", "80-98", "--speed", "3", "--force", "--output",
                                   str(target), str(path)])
            if done.returncode != 0:  # 99: the quality asked for can't be had with a palette
                shutil.copy2(path, target)
        else:
            shutil.copy2(path, target)


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    source, dist = Path(sys.argv[1]), Path(sys.argv[2])
    staged = dist.parent / "web-resources"
    stage(source, staged)
    subprocess.run([sys.executable, PACKAGER, str(dist / "resources.data"), "--preload", f"{staged}@/resources",
                    f"--js-output={dist / 'resources.js'}", "--no-heap-copy"], check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
