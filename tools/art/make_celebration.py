"""Writes resources/art/match/celebration.svg, the sheet of confetti and stars that flashes up as a
match ends. Scattering a hundred pieces by hand is tedious, so they are placed by a seeded random
generator: the same seed always gives the same drawing, and the SVG is checked in like any other."""
import math
import random
import sys
from pathlib import Path

WIDTH, HEIGHT = 390, 844  # interface units, one portrait screen
COLOURS = ["#FFB23E", "#2FA7B8", "#4CC38A", "#FF7A6B", "#FFF8EC", "#9B8CF5", "#F58CC4"]


def star(x, y, r, colour, opacity):
    points = []
    for i in range(10):
        a = math.pi / 2 + i * math.pi / 5
        radius = r if i % 2 == 0 else r * 0.45
        points.append(f"{x + radius * math.cos(a):.1f},{y - radius * math.sin(a):.1f}")
    return f'  <polygon points="{" ".join(points)}" fill="{colour}" opacity="{opacity:.2f}"/>'


def piece(rng):
    x, y = rng.uniform(0, WIDTH), rng.uniform(0, HEIGHT * 0.8)
    colour, angle = rng.choice(COLOURS), rng.uniform(0, 180)
    # Pieces thin out towards the bottom so the leaderboard below stays readable.
    opacity = 0.95 - 0.6 * y / HEIGHT
    kind = rng.random()
    if kind < 0.5:
        w, h = rng.uniform(5, 9), rng.uniform(10, 16)
        return (f'  <rect x="{-w / 2:.1f}" y="{-h / 2:.1f}" width="{w:.1f}" height="{h:.1f}" rx="1.5" fill="{colour}"'
                f' opacity="{opacity:.2f}" transform="translate({x:.1f} {y:.1f}) rotate({angle:.0f})"/>')
    if kind < 0.8:
        return f'  <circle cx="{x:.1f}" cy="{y:.1f}" r="{rng.uniform(3, 5.5):.1f}" fill="{colour}" opacity="{opacity:.2f}"/>'
    return (f'  <path d="M -8 0 Q -4 -6 0 0 T 8 0" fill="none" stroke="{colour}" stroke-width="3" stroke-linecap="round"'
            f' opacity="{opacity:.2f}" transform="translate({x:.1f} {y:.1f}) rotate({angle:.0f})"/>')


def main():
    target = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).parents[2] / "resources/art/match/celebration.svg"
    rng = random.Random(2024)
    lines = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}" viewBox="0 0 {WIDTH} {HEIGHT}">',
             "  <!-- Confetti and stars over the end of a match; transparent elsewhere. Written by"
             " tools/art/make_celebration.py: change that and run it again rather than editing by hand. -->"]
    lines += [piece(rng) for _ in range(110)]
    lines += [star(rng.uniform(20, WIDTH - 20), rng.uniform(20, HEIGHT * 0.6), rng.uniform(6, 12), "#FFE08A", 0.9)
              for _ in range(12)]
    lines.append("</svg>")
    target.write_text("\n".join(lines) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
