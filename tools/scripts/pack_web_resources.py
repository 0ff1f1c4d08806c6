"""Packs the built-in resources for the browser: the folder that the build made, made smaller for the wire.

    pack_web_resources.py RESOURCES DIST

Sounds go as Opus, which the page turns back into WAV with the browser's own decoder before the game starts;
the larger pictures lose colours that nobody sees, and the full-screen backdrops come at two pixels to a unit; the fonts keep the scripts that the game's languages use,
without hinting or layout tables, which the game's own text layout does not read. Writes two packages that load into /resources:
DIST/resources.data with DIST/resources.js, which the page loads before the game starts, and
DIST/resources-match.data with DIST/resources-match.js, the match's art, which it loads once the first screen
shows, so that the first screen comes sooner.
"""
import base64
import shutil
import subprocess
import sys
from pathlib import Path

# Pictures above this are quantised; the small ones gain little and are mostly interface pieces. The large
# ones are soft backdrops that take a palette of modest quality; the middling ones are drawings (the quiz's
# characters) that keep a finer one.
LARGE_PICTURE_BYTES = 100_000
MIDDLING_PICTURE_BYTES = 40_000
# The full-screen backdrops, drawn at three pixels to a unit, go to the browser at two: a phone's page
# shows them sharp at that, and the first screen comes a quarter of a megabyte sooner.
BACKDROPS = {"art/splash.png", "art/background.png"}
BACKDROP_SCALE = 2 / 3
# Opus bit rates: the music plays under everything else, and is long.
MUSIC_KBPS = 32
EFFECT_KBPS = 48
# What only the matches show (the carrom board, the race, the tutorial videos); the first screens never need it.
# The music too: the first screen plays none, and it starts once it has come (the page unpacks its Opus).
LATER = ("art/board", "art/match", "art/race", "video", "sounds/music_quiz.opus", "sounds/music_bonus.opus")
SKIPPED = {"CMakeFiles", "cmake_install.cmake", "Makefile", "build.ninja"}
PACKAGER = "/usr/share/emscripten/tools/file_packager.py"

# The characters each font keeps. The fallback face only ever serves what the first two lack: symbols.
PUNCTUATION = "U+2000-206F,U+20A0-20CF,U+2100-214F,U+2190-21FF,U+2200-22FF,U+FFFD"
FONT_CHARACTERS = {
    "NotoSans": "U+0000-036F,U+0370-03FF,U+0400-052F,U+1E00-1EFF," + PUNCTUATION,
    "NotoSansArabic": "U+0020-0040,U+0600-06FF,U+0750-077F,U+08A0-08FF,U+FB50-FDFF,U+FE70-FEFF,U+200C-200F,U+FFFD",
    "DejaVuSans": PUNCTUATION + ",U+2300-23FF,U+2460-24FF,U+2500-27BF,U+2B00-2BFF",
}


def font_subsetter() -> list[str] | None:
    """A command that runs fontTools' subsetter, from this Python or the system's."""
    for python in dict.fromkeys([sys.executable, "/usr/bin/python3"]):
        if Path(python).exists() and subprocess.run([python, "-c", "import fontTools.subset"],
                                                     capture_output=True).returncode == 0:
            return [python, "-m", "fontTools.subset"]
    return None


def subset_font(subsetter: list[str] | None, source: Path, target: Path) -> None:
    family = source.stem.split("-")[0]
    if not subsetter or family not in FONT_CHARACTERS:
        shutil.copy2(source, target)
        return
    subprocess.run([*subsetter, str(source), f"--output-file={target}", f"--unicodes={FONT_CHARACTERS[family]}",
                    "--no-hinting", "--layout-features=", "--name-IDs=*", "--notdef-outline"], check=True)


def picture_size(picture: Path) -> tuple[int, int]:
    header = picture.read_bytes()[16:24]
    return int.from_bytes(header[:4], "big"), int.from_bytes(header[4:], "big")


def scaled_picture(source: Path, target: Path, scale: float) -> bool:
    """The picture at `scale` of its size, through librsvg's renderer; False when that can't be had."""
    rsvg = shutil.which("rsvg-convert")
    if not rsvg:
        return False
    width, height = picture_size(source)
    data = base64.b64encode(source.read_bytes()).decode("ascii")
    frame = (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
             f'width="{width}" height="{height}"><image width="{width}" height="{height}" '
             f'xlink:href="data:image/png;base64,{data}"/></svg>')
    done = subprocess.run([rsvg, "-w", str(round(width * scale)), "-h", str(round(height * scale)), "-o", str(target)],
                          input=frame.encode("ascii"))
    return done.returncode == 0 and target.exists()


def smaller_picture(pngquant: str, source: Path, target: Path, quality: str) -> None:
    # A palette shows these as they are on a phone and keeps the first screen's download small.
    done = subprocess.run([pngquant, "--quality", quality, "--speed", "3", "--force", "--output", str(target),
                           str(source)])
    # 99: the quality asked for can't be had with a palette. A palette that saves nothing is not kept either.
    if done.returncode != 0 or target.stat().st_size >= source.stat().st_size:
        shutil.copy2(source, target)


def stage(source: Path, staged: Path) -> None:
    if staged.exists():
        shutil.rmtree(staged)
    opusenc = shutil.which("opusenc")
    pngquant = shutil.which("pngquant")
    subsetter = font_subsetter()
    for path in sorted(source.rglob("*")):
        relative = path.relative_to(source)
        if relative.parts[0] in SKIPPED or path.is_dir():
            continue
        target = staged / relative
        target.parent.mkdir(parents=True, exist_ok=True)
        if path.suffix == ".wav" and opusenc:
            bitrate = MUSIC_KBPS if path.stem.startswith("music") else EFFECT_KBPS
            subprocess.run([opusenc, "--quiet", "--bitrate", str(bitrate), str(path),
                            str(target.with_suffix(".opus"))], check=True)
        elif path.suffix == ".png" and pngquant and path.stat().st_size > MIDDLING_PICTURE_BYTES:
            source_picture = path
            if relative.as_posix() in BACKDROPS and scaled_picture(path, target.with_suffix(".scaled.png"),
                                                                   BACKDROP_SCALE):
                source_picture = target.with_suffix(".scaled.png")
            large = path.stat().st_size > LARGE_PICTURE_BYTES
            smaller_picture(pngquant, source_picture, target, "30-70" if large else "60-90")
            if source_picture != path:
                if not target.exists() or target.stat().st_size >= source_picture.stat().st_size:
                    shutil.copy2(source_picture, target)
                source_picture.unlink()
        elif path.suffix == ".ttf":
            subset_font(subsetter, path, target)
        else:
            shutil.copy2(path, target)


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    source, dist = Path(sys.argv[1]), Path(sys.argv[2])
    staged = dist.parent / "web-resources"
    stage(source, staged)
    later = dist.parent / "web-resources-match"
    if later.exists():
        shutil.rmtree(later)
    for folder in LATER:
        if (staged / folder).exists():
            (later / folder).parent.mkdir(parents=True, exist_ok=True)
            shutil.move(str(staged / folder), str(later / folder))
    for name, folder in (("resources", staged), ("resources-match", later)):
        subprocess.run([sys.executable, PACKAGER, str(dist / f"{name}.data"), "--preload", f"{folder}@/resources",
                        f"--js-output={dist / (name + '.js')}"], check=True, stdout=subprocess.DEVNULL)
    return 0


if __name__ == "__main__":
    sys.exit(main())
