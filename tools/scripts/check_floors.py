"""Fails when a file under src/ includes a floor above its own, or a library that its floor must not know,
or when a header of one game folder includes more of another than its records."""
import re
import sys
from pathlib import Path

# The four game folders stand side by side on the shell; they link as one library.
PEERS = {"content", "lobby", "match", "quiz"}
GAME = {"shell"} | PEERS
MAY_INCLUDE = {
    "protocol": set(),
    "server": {"protocol"},
    "platform": {"protocol"},
    "shell": {"platform"},
    **{folder: GAME | {"platform"} for folder in PEERS},
    "legacy": GAME | {"platform"},
    "scenes": GAME | {"platform", "legacy"},
    "app": GAME | {"platform", "legacy", "scenes"},
}
HIDDEN_FROM_THE_GAME = re.compile(r"SDL|box2d/|curl/|boost/|sys/socket|emscripten|platform/(sdl|browser|native)/")
INCLUDE = re.compile(r'^#include ["<]([^">]+)[">]', re.MULTILINE)
# class Name [final] : public Base, ...; the bases without their namespaces and template arguments.
DERIVED = re.compile(r"^(?:class|struct) (\w+)(?: final)? : ([^{;]+)", re.MULTILINE)
BASE = re.compile(r"(?:public|protected|private)?\s*(?:\w+::)*(\w+)")


def components(source):
    """The names of every class that is a component: Component itself and all classes built on one."""
    bases = {}
    for header in source.rglob("*.h"):
        for name, listed in DERIVED.findall(header.read_text(encoding="utf-8")):
            bases.setdefault(name, set()).update(BASE.match(part.strip()).group(1) for part in listed.split(","))
    found = {"Component"}
    while grown := {name for name, of in bases.items() if name not in found and of & found}:
        found |= grown
    return found


def is_record(header, component_names):
    """A record header declares plain data and free functions, no component."""
    declared = {name for name, _ in DERIVED.findall(header.read_text(encoding="utf-8"))}
    return header.is_file() and not declared & component_names


def faults(source):
    component_names = components(source)
    for path in sorted([*source.rglob("*.h"), *source.rglob("*.cpp")]):
        floor = path.relative_to(source).parts[0]
        for included in INCLUDE.findall(path.read_text(encoding="utf-8")):
            other = included.split("/")[0]
            upwards = other in MAY_INCLUDE and other != floor and other not in MAY_INCLUDE[floor]
            hidden = floor in GAME | {"legacy", "scenes"} and HIDDEN_FROM_THE_GAME.match(included)
            if upwards or hidden:
                yield f"{path}: {floor}/ must not include {included}"
            # Between the four game folders a header takes only records: a component of another folder
            # belongs in a .cpp file.
            elif path.suffix == ".h" and floor in PEERS and other in PEERS - {floor} and not is_record(source / included, component_names):
                yield f"{path}: a header of {floor}/ may include only records of {other}/, not {included}"


if __name__ == "__main__":
    sys.exit("\n".join(faults(Path(sys.argv[1]))) or None)
