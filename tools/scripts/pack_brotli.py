"""Packs one file of the browser build with Brotli, beside it as FILE.br, for browsers that take it: it comes
out smaller than gzip's, most of all for the WebAssembly and the scripts.

    pack_brotli.py FILE
"""
import os
import subprocess
import sys
from pathlib import Path


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        import brotli
    except ImportError:
        # The system's Python has the module (python3-brotli) where another one on the path may not.
        if sys.executable != "/usr/bin/python3" and Path("/usr/bin/python3").exists():
            return subprocess.run(["/usr/bin/python3", __file__, *sys.argv[1:]]).returncode
        print("pack_brotli.py: needs Python's brotli module (python3-brotli)", file=sys.stderr)
        return 1
    source = Path(sys.argv[1])
    packed = brotli.compress(source.read_bytes(), quality=11, lgwin=24)
    target = source.with_name(source.name + ".br")
    temporary = target.with_name(target.name + ".part")
    temporary.write_bytes(packed)
    os.replace(temporary, target)
    return 0


if __name__ == "__main__":
    sys.exit(main())
