"""Turns resources/texts.tsv into the built-in text table (UIText.json) and its list of slots (UISlots.json)."""
import json
import sys
from pathlib import Path

source, folder = Path(sys.argv[1]), Path(sys.argv[2])
texts = {}
for number, line in enumerate(source.read_text(encoding="utf-8").splitlines(), 1):
    if not line or line.startswith("#"):
        continue
    identifier, tab, text = line.partition("\t")
    if not tab or identifier in texts:
        sys.exit(f"{source}:{number}: expected a new identifier, a tab and a text")
    texts[identifier] = text.replace("\\n", "\n")

folder.mkdir(parents=True, exist_ok=True)
for name, content in ("UIText", {"textContent": list(texts.values())}), ("UISlots", list(texts)):
    (folder / f"{name}.json").write_text(json.dumps(content, indent=2, ensure_ascii=False), encoding="utf-8")
