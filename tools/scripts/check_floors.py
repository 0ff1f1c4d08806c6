"""Fails when a file under src/ includes a floor above its own, or a library that its floor must not know."""
import re
import sys
from pathlib import Path

GAME = {"shell", "content", "lobby", "match", "quiz"}
MAY_INCLUDE = {
    "protocol": set(),
    "server": {"protocol"},
    "platform": {"protocol"},
    **{folder: GAME | {"platform"} for folder in GAME},
    "legacy": GAME | {"platform"},
    "scenes": GAME | {"platform", "legacy"},
    "app": GAME | {"platform", "legacy", "scenes"},
}
HIDDEN_FROM_THE_GAME = re.compile(r"SDL|box2d/|curl/|boost/|sys/socket|emscripten|platform/(desktop|browser|headless)/")
INCLUDE = re.compile(r'^#include ["<]([^">]+)[">]', re.MULTILINE)


def faults(source):
    for path in sorted([*source.rglob("*.h"), *source.rglob("*.cpp")]):
        floor = path.relative_to(source).parts[0]
        for included in INCLUDE.findall(path.read_text(encoding="utf-8")):
            other = included.split("/")[0]
            upwards = other in MAY_INCLUDE and other != floor and other not in MAY_INCLUDE[floor]
            hidden = floor in GAME | {"legacy", "scenes"} and HIDDEN_FROM_THE_GAME.match(included)
            if upwards or hidden:
                yield f"{path}: {floor}/ must not include {included}"


if __name__ == "__main__":
    sys.exit("\n".join(faults(Path(sys.argv[1]))) or None)
