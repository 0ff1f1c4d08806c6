"""Lists the `Class::member` names and the "quoted texts" of a design document that the code does not hold.

    python3 tools/scripts/list_missing_names.py DOCUMENT [--root DIR] [--quiet]

A `Class::member` name stands in the code when that text appears under src/, or when `member` is a word
outside comments in a file that declares `Class` (class, struct or enum). A quoted text stands when it
appears as it is in some file under src/ or resources/ (adjacent string literals joined), or when a format
string of the code that spells out at least half of it prints it. Prints the missing names and texts, then one line
of figures for each; exits 0 either way, since it measures and judges nothing.
"""
import argparse
import re
import sys
from pathlib import Path

NAME = re.compile(r"`([A-Za-z_][A-Za-z_0-9]*)::([A-Za-z_~][A-Za-z_0-9]*)")
QUOTED = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
LINE_COMMENT = re.compile(r"//[^\n]*")
BLOCK_COMMENT = re.compile(r"/\*.*?\*/", re.DOTALL)
CODE_SUFFIXES = {".h", ".cpp", ".hpp", ".cc", ".inl"}


def names_in(document):
    found = {}
    for class_name, member in NAME.findall(document):
        found.setdefault(f"{class_name}::{member}", (class_name, member))
    return found


def texts_in(document):
    # Backticks inside a quotation mark a name, not a text of the system's own.
    return sorted({text for text in QUOTED.findall(document) if text and "`" not in text})


def read_tree(folder):
    files = {}
    for path in sorted(folder.rglob("*")):
        if path.is_file():
            try:
                files[path] = path.read_text(encoding="utf-8")
            except UnicodeDecodeError:
                files[path] = path.read_bytes().decode("utf-8", errors="ignore")
    return files


def declarations(code_files):
    """Maps each declared class, struct or enum name to the comment-free text of the files that declare it."""
    declared = {}
    pattern = re.compile(r"\b(?:class|struct|enum(?:\s+class)?)\s+([A-Za-z_][A-Za-z_0-9]*)\b(?!\s*;)")
    for path, text in code_files.items():
        bare = LINE_COMMENT.sub("", BLOCK_COMMENT.sub("", text))
        for class_name in set(pattern.findall(bare)):
            declared.setdefault(class_name, []).append(bare)
    return declared


def missing_names(names, code_files):
    everything = "\n".join(code_files.values())
    declared = declarations(code_files)
    missing = []
    for full, (class_name, member) in sorted(names.items()):
        if full in everything:
            continue
        word = re.compile(rf"\b{re.escape(member)}\b")
        if any(word.search(text) for text in declared.get(class_name, [])):
            continue
        missing.append(full)
    return missing


ADJACENT_LITERALS = re.compile(r'"[ \t]*\n\s*"')


LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
PLACEHOLDER = re.compile(r"\{[0-9]*(?::[^{}]*)?\}")


def templates(code):
    """The format strings of the code ({} and {:...} placeholders), as patterns of the texts they print."""
    found = []
    for literal in set(LITERAL.findall(code)):
        pieces = PLACEHOLDER.split(literal)
        fixed = sum(len(piece) for piece in pieces)
        # A template must say most of its text itself: "{}: {}" proves nothing.
        if len(pieces) < 2 or fixed < 6:
            continue
        pattern = re.compile("(?:.*?)".join(re.escape(piece.replace("\\n", "\n")) for piece in pieces) + "$")
        found.append((fixed, pattern))
    return found


def printed_by_template(text, patterns):
    return any(fixed * 2 >= len(text) and pattern.match(text) for fixed, pattern in patterns)


def missing_texts(texts, all_files):
    # Adjacent string literals in code are one text, as the compiler joins them.
    everything = "\n".join(
        ADJACENT_LITERALS.sub("", text) if path.suffix in CODE_SUFFIXES else text for path, text in all_files.items()
    )
    patterns = templates("\n".join(text for path, text in all_files.items() if path.suffix in CODE_SUFFIXES))
    # A text in C++ source may carry escaped backslashes or quotes, or be what a format string prints.
    return [
        text
        for text in texts
        if text not in everything
        and text.replace("\\", "\\\\") not in everything
        and not printed_by_template(text, patterns)
    ]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("document", type=Path)
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parents[2])
    parser.add_argument("--quiet", action="store_true", help="print the figures only")
    arguments = parser.parse_args()

    document = arguments.document.read_text(encoding="utf-8")
    source = read_tree(arguments.root / "src")
    code = {path: text for path, text in source.items() if path.suffix in CODE_SUFFIXES}
    everything = {**source, **read_tree(arguments.root / "resources")}

    names = names_in(document)
    texts = texts_in(document)
    lost_names = missing_names(names, code)
    lost_texts = missing_texts(texts, everything)

    if not arguments.quiet:
        print("Names missing from src/:")
        for name in lost_names:
            print(f"  {name}")
        print("Texts missing from src/ and resources/:")
        for text in lost_texts:
            print(f'  "{text}"')
    for label, lost, total in (("names", lost_names, names), ("texts", lost_texts, texts)):
        share = 100.0 * len(lost) / len(total) if total else 0.0
        print(f"{label}: {len(lost)} of {len(total)} missing ({share:.1f} %)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
