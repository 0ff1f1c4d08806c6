"""Writes the two tutorial videos, resources/video/tutorial_game.mp4 and tutorial_aim.mp4, from the game's own
board art: every frame is an SVG of the board and its discs, drawn by rsvg-convert, and ffmpeg joins the frames
with a few synthesised sounds. The videos show no words, so they serve every language.

  tutorial_game: a turn from the start: a question comes up, the right answer is tapped, the striker is slid
                 along the base line, drawn back and let go, and a man drops into a pocket.
  tutorial_aim:  aiming: the pull sets the direction and the power, and the queen goes in.

Run it again after changing the board art; the videos are checked in, since the build does not need ffmpeg."""
import math
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
ART = ROOT / "resources" / "art" / "board"
OUT = ROOT / "resources" / "video"

SIZE = 360          # pixels of the square video
RATE = 15           # pictures a second
UNIT = 64           # board art units to one board unit
STRIKER_R, MAN_R = 0.335, 0.258
DISC_SCALE = 1.3
POCKETS = [(-5.58, 5.58), (5.58, 5.58), (-5.58, -5.58), (5.58, -5.58)]
BASE_Y = -4.1
S, H = 0.536, 0.464
WHITE_SPOTS = [(S, 0), (-S / 2, H), (-S / 2, -H), (1.5 * S, H), (1.5 * S, -H)]
BLACK_SPOTS = [(-x, -y) for x, y in WHITE_SPOTS]

ACTION, RIGHT, CARD, INK, ACCENT = "#FFB23E", "#4CC38A", "#FFF8EC", "#1D2B36", "#2FA7B8"


def inner(name, prefix):
    """The drawing of one art file without its outer <svg> element, its ids made unique by a prefix."""
    text = (ART / f"{name}.svg").read_text()
    text = re.sub(r"<!--.*?-->", "", text, flags=re.S)
    body = text[text.index(">", text.index("<svg")) + 1:text.rindex("</svg>")]
    body = re.sub(r'id="([^"]+)"', rf'id="{prefix}-\1"', body)
    return re.sub(r'url\(#([^)]+)\)', rf'url(#{prefix}-\1)', body)


BOARD = inner("board", "board")
DISCS = {kind: inner(kind, kind) for kind in ("striker", "white_man", "black_man", "queen")}


def to_art(x, y):
    return x * UNIT, -y * UNIT


def disc(kind, x, y, radius, opacity=1.0):
    # The art's disc is 60 across in a box of 64; on a small screen the discs are drawn larger than life.
    side = 2 * radius * DISC_SCALE * UNIT * 64 / 60
    ax, ay = to_art(x, y)
    return (f'<svg x="{ax - side / 2:.2f}" y="{ay - side / 2:.2f}" width="{side:.2f}" height="{side:.2f}" '
            f'viewBox="0 0 64 64" opacity="{opacity:.2f}">{DISCS[kind]}</svg>')


def finger(x, y, pressed):
    ax, ay = to_art(x, y)
    r = 30 if pressed else 36
    return (f'<circle cx="{ax:.1f}" cy="{ay:.1f}" r="{r}" fill="{INK}" opacity="0.35"/>'
            f'<circle cx="{ax:.1f}" cy="{ay:.1f}" r="{r}" fill="none" stroke="#FFFFFF" stroke-width="6"/>')


def aim_line(start, end):
    (sx, sy), (ex, ey) = to_art(*start), to_art(*end)
    return (f'<line x1="{sx:.1f}" y1="{sy:.1f}" x2="{ex:.1f}" y2="{ey:.1f}" stroke="{ACTION}" stroke-width="9" '
            f'stroke-dasharray="26 18" stroke-linecap="round" opacity="0.9"/>')


def burst(x, y, age):
    """A ring of stars that grows and fades where a disc went in."""
    if not 0 <= age < 1:
        return ""
    ax, ay = to_art(x, y)
    parts = []
    for i in range(8):
        a = i * math.pi / 4
        d = 30 + 90 * age
        parts.append(f'<circle cx="{ax + d * math.cos(a):.1f}" cy="{ay + d * math.sin(a):.1f}" r="{12 * (1 - age):.1f}" '
                     f'fill="{ACTION}" opacity="{1 - age:.2f}"/>')
    return "".join(parts)


def question_card(rise, chosen):
    """The quiz card over a dimmed board: a question mark and four answers; the chosen one turns green."""
    if rise <= 0:
        return ""
    y = 440 * (1 - rise)
    parts = [f'<rect x="-440" y="-440" width="880" height="880" fill="#0B2633" opacity="{0.55 * rise:.2f}"/>',
             f'<g transform="translate(0 {y:.1f})">',
             f'<rect x="-300" y="-290" width="600" height="580" rx="40" fill="{CARD}"/>',
             f'<circle cx="0" cy="-190" r="62" fill="{ACCENT}"/>',
             '<text x="0" y="-160" font-family="DejaVu Sans" font-weight="bold" font-size="92" fill="#FFFFFF" '
             'text-anchor="middle">?</text>']
    for i in range(4):
        top = -90 + i * 92
        fill = RIGHT if chosen and i == 1 else "#FFFFFF"
        parts.append(f'<rect x="-250" y="{top}" width="500" height="72" rx="22" fill="{fill}" stroke="#E6D9C3" '
                     'stroke-width="4"/>')
        parts.append(f'<circle cx="-205" cy="{top + 36}" r="22" fill="{INK}"/>')
        parts.append(f'<rect x="-160" y="{top + 28}" width="{300 - 40 * (i % 3)}" height="16" rx="8" fill="{INK}" '
                     'opacity="0.35"/>')
        if chosen and i == 1:
            parts.append(f'<path d="M -216 {top + 36} l 8 9 l 16 -18" stroke="#FFFFFF" stroke-width="6" fill="none" '
                         'stroke-linecap="round" stroke-linejoin="round"/>')
    parts.append("</g>")
    return "".join(parts)


def frame_svg(items):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="{SIZE}" height="{SIZE}" viewBox="-440 -440 880 880">'
            f'<rect x="-440" y="-440" width="880" height="880" fill="#0B2633"/>{BOARD}{"".join(items)}</svg>')


def ease(t):
    t = min(1.0, max(0.0, t))
    return t * t * (3 - 2 * t)


def lerp(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)


def along(start, direction, distance):
    return (start[0] + direction[0] * distance, start[1] + direction[1] * distance)


def unit(a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dy)
    return (dx / length, dy / length), length


def shot_frames(t, striker_from, striker_to, target_kind, target, pocket, start):
    """The discs of a shot whose timeline begins at `start` seconds: slide, pull back, let go, pot."""
    items = []
    slide_end, pull_end, hit_at, pot_at = start + 1.4, start + 2.9, start + 3.3, start + 4.1
    striker = lerp(striker_from, striker_to, ease((t - start) / 1.4))
    direction, _ = unit(striker_to, target)
    contact_distance = math.hypot(target[0] - striker_to[0], target[1] - striker_to[1]) - (STRIKER_R + MAN_R) * DISC_SCALE
    pull = ease((t - slide_end) / 1.2) if t < pull_end else 0
    target_pos, potted = target, False
    if t >= pull_end:
        travelled = min(1.0, (t - pull_end) / (hit_at - pull_end))
        striker = along(striker_to, direction, contact_distance * travelled)
        if t >= hit_at:
            into, to_pocket = unit(target, pocket)
            travelled = min(1.0, (t - hit_at) / (pot_at - hit_at))
            target_pos = along(target, into, to_pocket * travelled)
            striker = along(striker, (-direction[0], -direction[1]), min(0.6, (t - hit_at) * 0.8))
            potted = t >= pot_at
    if not potted:
        fade = 1 - max(0.0, (t - (pot_at - 0.15)) / 0.15) if t >= hit_at else 1
        items.append(disc(target_kind, *target_pos, MAN_R, max(0.0, fade)))
    if slide_end <= t < pull_end:
        back = along(striker_to, (-direction[0], -direction[1]), 0.4 + 1.6 * pull)
        items.append(aim_line(striker_to, along(striker_to, direction, 1.5 + 4 * pull)))
        items.append(disc("striker", *striker, STRIKER_R))
        items.append(finger(*back, True))
    else:
        items.append(disc("striker", *striker, STRIKER_R))
        if start - 0.3 <= t < slide_end:
            items.append(finger(*striker, t >= start))
    items.append(burst(*pocket, (t - pot_at) / 0.8))
    return items, (hit_at, pot_at)


def cluster(leave_out=()):
    items = [disc("queen", 0, 0, MAN_R)] if "queen" not in leave_out else []
    items += [disc("white_man", x * DISC_SCALE, y * DISC_SCALE, MAN_R) for x, y in WHITE_SPOTS]
    items += [disc("black_man", x * DISC_SCALE, y * DISC_SCALE, MAN_R) for x, y in BLACK_SPOTS]
    return items


def game_tutorial(t):
    answer_at = 2.6
    rise = ease((t - 0.8) / 0.5) if t < 3.6 else 1 - ease((t - 3.6) / 0.4)
    shot, times = shot_frames(t, (0, BASE_Y), (-1.2, BASE_Y), "white_man", (-4.35, 2.87), POCKETS[0], 4.2)
    items = cluster() + shot + [question_card(rise, t >= answer_at)]
    if 1.9 <= t < answer_at + 0.5:
        items.append(finger(-0.2, -0.59 - 1.2 * (1 - ease((t - 1.9) / 0.5)), t >= answer_at - 0.1))
    return items, [answer_at] + list(times)


def aim_tutorial(t):
    shot, times = shot_frames(t, (0, BASE_Y), (1.0, BASE_Y), "queen", (4.21, 2.68), POCKETS[1], 0.6)
    return cluster(leave_out=("queen",)) + shot, list(times)


def sound(cues, seconds):
    """A chime for the right answer, a click for the hit and a low drop for the pocket, in one expression."""
    chime, click, drop = cues
    parts = []
    if chime is not None:
        parts.append(f"0.35*(sin(2*PI*880*(t-{chime}))+0.6*sin(2*PI*1320*(t-{chime})))*exp(-5*(t-{chime}))*gte(t\\,{chime})")
    parts.append(f"0.5*sin(2*PI*1100*(t-{click}))*exp(-60*(t-{click}))*gte(t\\,{click})")
    parts.append(f"0.6*sin(2*PI*160*(t-{drop}))*exp(-9*(t-{drop}))*gte(t\\,{drop})")
    return f"aevalsrc={'+'.join(parts)}:s=22050:d={seconds}"


def make(name, seconds, draw):
    target = OUT / f"{name}.mp4"
    with tempfile.TemporaryDirectory() as frames:
        cues = []
        for frame in range(int(seconds * RATE)):
            t = frame / RATE
            items, cues = draw(t)
            svg = Path(frames) / f"{frame:04d}.svg"
            svg.write_text(frame_svg(items))
            subprocess.run(["rsvg-convert", "-o", str(svg.with_suffix(".png")), str(svg)], check=True)
        if len(cues) == 2:
            cues = [None] + cues
        OUT.mkdir(parents=True, exist_ok=True)
        subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-framerate", str(RATE), "-i",
                        os.path.join(frames, "%04d.png"), "-f", "lavfi", "-i", sound(cues, seconds),
                        "-c:v", "libx264", "-pix_fmt", "yuv420p", "-crf", "31", "-preset", "veryslow",
                        "-c:a", "aac", "-b:a", "40k", "-shortest", "-movflags", "+faststart", str(target)],
                       check=True)
    print(f"{target.relative_to(ROOT)}: {target.stat().st_size // 1024} KB")


def main():
    for tool in ("rsvg-convert", "ffmpeg"):
        if subprocess.run(["which", tool], capture_output=True).returncode != 0:
            sys.exit(f"{tool} is missing")
    make("tutorial_game", 10, game_tutorial)
    make("tutorial_aim", 6.5, lambda t: (aim_tutorial(t)[0], aim_tutorial(t)[1]))


if __name__ == "__main__":
    main()
