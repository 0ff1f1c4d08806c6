"""Writes the game's music and sound effects as 16-bit mono WAV files at 44100 Hz.

    make_sounds.py OUTPUT_FOLDER

Everything is synthesised here from sine partials, filtered noise and envelopes, with one fixed seed,
so a build always writes the same bytes. The two music pieces are loops: a note that rings past the end
of a piece is folded back onto its start, so the last sample runs on into the first without a click.
"""
import math
import random
import sys
import wave
from array import array
from pathlib import Path

RATE = 44100  # samples per second
TAU = 2 * math.pi


def midi_hz(note):
    return 440.0 * 2 ** ((note - 69) / 12)


class Track:
    """A mono mix buffer. A looping track folds whatever runs past its end back onto its start."""

    def __init__(self, seconds, loop=False):
        self.samples = [0.0] * int(round(seconds * RATE))
        self.loop = loop

    def add(self, start_seconds, sound, gain=1.0):
        n, at, done = len(self.samples), int(round(start_seconds * RATE)), 0
        while done < len(sound):
            j = at + done
            if j >= n:
                if not self.loop:
                    return
                j %= n
            count = min(len(sound) - done, n - j)
            mixed = zip(self.samples[j:j + count], sound[done:done + count])
            self.samples[j:j + count] = [old + new * gain for old, new in mixed]
            done += count


def envelope(length, attack, decay, release_at, release):
    """Linear attack, exponential decay with time constant `decay` (seconds; 0 holds), and a linear
    release starting at `release_at` seconds, all in samples of one list."""
    attack_n, rel_start, rel_n = max(1, int(attack * RATE)), int(release_at * RATE), max(1, int(release * RATE))
    fall = math.exp(-1 / (decay * RATE)) if decay > 0 else 1.0
    out, level = [0.0] * length, 1.0
    for i in range(length):
        value = level * min(1.0, i / attack_n)
        if i >= rel_start:
            value *= max(0.0, 1.0 - (i - rel_start) / rel_n)
        out[i] = value
        level *= fall
    return out


def partials(freq, seconds, spectrum, attack=0.005, decay=0.5, release=0.08, hold=None, vibrato=0.0):
    """A note made of harmonics: spectrum is a list of (multiple, level); higher partials die faster."""
    hold = seconds if hold is None else hold
    length = int((hold + release) * RATE)
    env = envelope(length, attack, 0, hold, release)
    out, sin = [0.0] * length, math.sin
    for multiple, level in spectrum:
        f = freq * multiple
        if f > RATE / 2.2:
            continue
        part_decay = decay / (1 + 0.6 * (multiple - 1)) if decay > 0 else 0
        fall = math.exp(-1 / (part_decay * RATE)) if part_decay > 0 else 1.0
        step, phase, amp = TAU * f / RATE, 0.0, level
        if vibrato:
            for i in range(length):
                out[i] += amp * sin(phase)
                phase += step * (1.0 + vibrato * sin(TAU * 5.0 * i / RATE))
                amp *= fall
        else:
            for i in range(length):
                out[i] += amp * sin(phase)
                phase += step
                amp *= fall
    return [a * b for a, b in zip(out, env)]


def sweep(f0, f1, seconds, decay, attack=0.002):
    """A sine whose pitch glides exponentially from f0 to f1: kicks, thuds and whooshes."""
    length = int(seconds * RATE)
    env = envelope(length, attack, decay, seconds * 0.85, seconds * 0.15)
    out, phase = [0.0] * length, 0.0
    for i in range(length):
        f = f0 * (f1 / f0) ** (i / length)
        out[i] = math.sin(phase) * env[i]
        phase += TAU * f / RATE
    return out


class Biquad:
    """A second-order band-pass, low-pass or high-pass filter (bilinear transform of the analogue prototype)."""

    def __init__(self, kind, freq, q=0.707):
        w = TAU * freq / RATE
        alpha, cos_w = math.sin(w) / (2 * q), math.cos(w)
        if kind == "band":
            b = (alpha, 0.0, -alpha)
        elif kind == "low":
            b = ((1 - cos_w) / 2, 1 - cos_w, (1 - cos_w) / 2)
        else:
            b = ((1 + cos_w) / 2, -(1 + cos_w), (1 + cos_w) / 2)
        a0 = 1 + alpha
        self.b = [x / a0 for x in b]
        self.a = [-2 * cos_w / a0, (1 - alpha) / a0]

    def run(self, signal):
        b0, b1, b2 = self.b
        a1, a2 = self.a
        x1 = x2 = y1 = y2 = 0.0
        out = []
        for x in signal:
            y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
            x2, x1, y2, y1 = x1, x, y1, y
            out.append(y)
        return out


def noise(rng, seconds, attack, decay, kind, freq, q=0.707):
    length = int(seconds * RATE)
    raw = [rng.uniform(-1, 1) for _ in range(length)]
    env = envelope(length, attack, decay, seconds * 0.8, seconds * 0.2)
    return [a * b for a, b in zip(Biquad(kind, freq, q).run(raw), env)]


def finish(samples, peak, fade_in=0.002, fade_out=0.01):
    """Scales to the given peak and fades the ends so that nothing starts or stops with a click."""
    top = max(abs(s) for s in samples) or 1.0
    out = [s * peak / top for s in samples]
    for i in range(min(len(out), int(fade_in * RATE))):
        out[i] *= i / (fade_in * RATE)
    n = min(len(out), int(fade_out * RATE))
    for i in range(n):
        out[-1 - i] *= i / n
    return out


def normalise_loop(samples, peak):
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


def write(folder, name, samples):
    data = array("h", (max(-32767, min(32767, int(round(s * 32767)))) for s in samples))
    with wave.open(str(folder / name), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(data.tobytes())


# Instruments ---------------------------------------------------------------------------------------

def soft_piano(note, seconds):
    return partials(midi_hz(note), seconds, [(1, 1.0), (2, 0.28), (3, 0.08), (4, 0.03)], 0.008, 1.4, 0.25)


def mallet(note, seconds):
    return partials(midi_hz(note), seconds, [(1, 1.0), (2, 0.12), (4, 0.22), (6.8, 0.04)], 0.003, 0.45, 0.2)


def round_bass(note, seconds):
    # Phone speakers lose the fundamental, so the second and third harmonics carry the line.
    return partials(midi_hz(note), seconds, [(1, 1.0), (2, 0.55), (3, 0.22)], 0.01, 0.9, 0.08)


def bright_pluck(note, seconds):
    return partials(midi_hz(note), seconds, [(1, 1.0), (2, 0.45), (3, 0.25), (4, 0.12), (5, 0.06)], 0.002, 0.22, 0.06)


def bell(note, seconds, decay=0.6):
    return partials(midi_hz(note), seconds, [(1, 1.0), (2.0, 0.35), (3.0, 0.12), (4.2, 0.1)], 0.002, decay, 0.15)


def brass(note, seconds):
    return partials(midi_hz(note), seconds, [(k, 1.0 / k) for k in range(1, 8)], 0.03, 0, 0.12, vibrato=0.004)


# Music ---------------------------------------------------------------------------------------------

def music_quiz(rng):
    """Calm, 80 beats a minute, eight bars of four: 24 s exactly, in F major."""
    beat = 60 / 80
    track = Track(32 * beat, loop=True)
    chords = [(41, (57, 60, 65)), (45, (57, 60, 64)), (46, (58, 62, 65)), (48, (55, 60, 64)),
              (41, (57, 60, 65)), (50, (57, 62, 65)), (43, (55, 58, 62)), (48, (55, 60, 64))]
    melody = [
        [(0, 1, 69), (1, 1, 72), (2, 0.5, 74), (2.5, 0.5, 72), (3, 1, 69)],
        [(0, 1.5, 67), (1.5, 0.5, 69), (2, 2, 72)],
        [(0, 1, 74), (1, 1, 77), (2, 1, 74), (3, 1, 72)],
        [(0, 1.5, 69), (1.5, 0.5, 67), (2, 2, 67)],
        [(0, 1, 69), (1, 1, 72), (2, 1, 77), (3, 1, 74)],
        [(0, 1.5, 77), (1.5, 0.5, 74), (2, 1, 72), (3, 1, 69)],
        [(0, 1, 67), (1, 1, 69), (2, 1, 70), (3, 1, 74)],
        [(0, 3, 72), (3, 1, 67)],
    ]
    for bar, ((root, voicing), tune) in enumerate(zip(chords, melody)):
        start = bar * 4 * beat
        for at in (0, 2):
            for k, note in enumerate(voicing):
                # A gentle strum: the chord's notes follow one another by 12 ms.
                track.add(start + at * beat + 0.012 * k, soft_piano(note, 1.9 * beat), 0.10)
        for at, length, note in ((0, 1.5, root), (1.5, 0.5, root + 7), (2, 1.5, root), (3.5, 0.5, root + 12)):
            track.add(start + at * beat, round_bass(note, length * beat * 0.9), 0.30)
        for at, length, note in tune:
            track.add(start + at * beat, mallet(note, length * beat * 0.95), 0.30)
        for at in (0, 2):
            track.add(start + at * beat, sweep(110, 48, 0.22, 0.09), 0.32)
        for eighth in range(8):
            accent = 1.0 if eighth % 2 else 0.55
            track.add(start + eighth * beat / 2, noise(rng, 0.07, 0.004, 0.025, "high", 7000), 0.06 * accent)
        for at in (1, 3):
            track.add(start + at * beat, noise(rng, 0.12, 0.001, 0.035, "band", 2200, 1.2), 0.10)
    return normalise_loop(track.samples, 0.70)


def music_bonus(rng):
    """Livelier, 160 beats a minute, eight bars of four: 12 s exactly, in C major."""
    beat = 60 / 160
    track = Track(32 * beat, loop=True)
    chords = [(36, (60, 64, 67)), (43, (59, 62, 67)), (45, (60, 64, 69)), (41, (60, 65, 69))] * 2
    lead = [
        [(0, 3, 79), (3, 1, 81), (4, 2, 79), (6, 2, 76)],
        [(0, 3, 74), (3, 1, 76), (4, 4, 79)],
        [(0, 3, 76), (3, 1, 79), (4, 2, 81), (6, 2, 84)],
        [(0, 4, 81), (4, 2, 79), (6, 2, 76)],
        [(0, 3, 79), (3, 1, 81), (4, 2, 84), (6, 2, 81)],
        [(0, 3, 79), (3, 1, 76), (4, 4, 74)],
        [(0, 2, 76), (2, 2, 79), (4, 2, 81), (6, 2, 79)],
        [(0, 2, 81), (2, 2, 84), (4, 4, 86)],
    ]
    eighth = beat / 2
    for bar, ((root, voicing), tune) in enumerate(zip(chords, lead)):
        start = bar * 4 * beat
        arp = [voicing[0], voicing[1], voicing[2], voicing[0] + 12, voicing[2], voicing[1], voicing[0], voicing[1]]
        for k, note in enumerate(arp):
            track.add(start + k * eighth, bright_pluck(note, eighth * 0.9), 0.12)
        for k in range(8):
            note = root + (12 if k % 2 else 0)
            track.add(start + k * eighth, round_bass(note, eighth * 0.8), 0.26)
        for at, length, note in tune:
            track.add(start + at * eighth, mallet(note, length * eighth * 0.95), 0.26)
        for at in (0, 2, 3.5):
            track.add(start + at * beat, sweep(140, 50, 0.18, 0.07), 0.42)
        for at in (1, 3):
            track.add(start + at * beat, noise(rng, 0.16, 0.001, 0.05, "band", 1800, 0.9), 0.30)
        for k in range(8):
            track.add(start + k * eighth, noise(rng, 0.05, 0.001, 0.015, "high", 8000), 0.10 if k % 2 else 0.05)
    return normalise_loop(track.samples, 0.70)


# Effects -------------------------------------------------------------------------------------------

def button(rng):
    tick = partials(1400, 0.03, [(1, 1.0), (2.7, 0.3)], 0.001, 0.012, 0.02)
    click = noise(rng, 0.02, 0.0005, 0.004, "band", 3500, 1.5)
    out = Track(0.07)
    out.add(0, tick, 0.8)
    out.add(0, click, 0.4)
    return finish(out.samples, 0.55)


def register(rng):
    out = Track(0.75)
    out.add(0, bell(84, 0.18), 0.7)  # C6
    out.add(0.11, bell(91, 0.5, 0.5), 0.8)  # G6
    out.add(0.11, bell(79, 0.5, 0.5), 0.3)  # G5 under it
    return finish(out.samples, 0.7, fade_out=0.05)


def scan(rng):
    """The question opens: a rising breath of noise with a few sparkles on top."""
    seconds = 0.8
    length = int(seconds * RATE)
    # A state-variable filter stays smooth while its band slides from 600 Hz up to 5 kHz.
    low = band = 0.0
    whoosh = []
    for i in range(length):
        f = 2 * math.sin(math.pi * 600 * (5000 / 600) ** (i / length) / RATE)
        high = rng.uniform(-1, 1) - low - 0.5 * band
        band += f * high
        low += f * band
        whoosh.append(band)
    shape = [math.sin(math.pi * i / length) ** 1.5 for i in range(length)]
    out = Track(seconds + 0.3)
    out.add(0, [w * s for w, s in zip(whoosh, shape)], 1.0)
    for k, note in enumerate((88, 91, 95, 100)):
        out.add(0.25 + 0.09 * k, bell(note, 0.08, 0.12), 0.18)
    return finish(out.samples, 0.6, fade_out=0.08)


def correct(rng):
    out = Track(0.9)
    out.add(0, bell(76, 0.14, 0.35), 0.8)  # E5
    out.add(0.12, bell(83, 0.6, 0.45), 0.9)  # B5
    out.add(0.12, bell(88, 0.6, 0.45), 0.35)  # E6
    return finish(out.samples, 0.75, fade_out=0.06)


def wrong(rng):
    out = Track(0.75)
    for at, note in ((0, 64), (0.2, 60)):  # E4 then C4, falling
        tone = partials(midi_hz(note), 0.22, [(1, 1.0), (3, 0.3), (5, 0.12)], 0.01, 0.25, 0.1)
        out.add(at, Biquad("low", 1400).run(tone), 0.9)
    return finish(out.samples, 0.45, fade_out=0.06)


def multiplier(rng):
    out = Track(1.0)
    for k, note in enumerate((72, 76, 79, 84, 88)):
        out.add(0.07 * k, bell(note, 0.12, 0.3), 0.55 + 0.08 * k)
    out.add(0.35, bell(91, 0.5, 0.5), 0.5)
    return finish(out.samples, 0.72, fade_out=0.08)


def win(rng):
    """A short fanfare: three quick notes, then a held chord with a cymbal swell."""
    out = Track(2.2)
    for at, note, length in ((0, 67, 0.12), (0.15, 67, 0.12), (0.3, 72, 0.3)):
        out.add(at, Biquad("low", 3000).run(brass(note, length)), 0.45)
    for note in (72, 76, 79, 84):
        out.add(0.65, Biquad("low", 3200).run(brass(note, 1.0)), 0.3)
    for note in (84, 88, 91):
        out.add(0.65, bell(note, 0.9, 0.7), 0.12)
    out.add(0.6, noise(rng, 1.4, 0.02, 0.5, "high", 6000), 0.1)
    out.add(0.65, sweep(120, 50, 0.3, 0.12), 0.5)
    return finish(out.samples, 0.78, fade_out=0.2)


def disc_hit(rng):
    """Wood on wood: a short knock with two body resonances."""
    out = Track(0.12)
    out.add(0, noise(rng, 0.03, 0.0003, 0.006, "band", 2600, 1.4), 0.8)
    out.add(0, partials(1850, 0.06, [(1, 1.0)], 0.0005, 0.018, 0.04), 0.6)
    out.add(0, partials(930, 0.06, [(1, 1.0)], 0.0005, 0.028, 0.04), 0.45)
    return finish(out.samples, 0.7, fade_in=0.0005, fade_out=0.02)


def pocket(rng):
    """A disc drops into the pocket net: a soft low thud and a little rattle."""
    out = Track(0.45)
    out.add(0, sweep(150, 60, 0.35, 0.09), 0.9)
    out.add(0, noise(rng, 0.08, 0.001, 0.02, "low", 900), 0.5)
    for k in range(3):
        out.add(0.06 + 0.045 * k, noise(rng, 0.03, 0.0005, 0.008, "band", 1200 + 300 * k, 2.0), 0.25 / (k + 1))
    return finish(out.samples, 0.75, fade_out=0.05)


def countdown_tick(rng):
    out = Track(0.08)
    out.add(0, partials(1500, 0.04, [(1, 1.0), (2.4, 0.25)], 0.0005, 0.012, 0.03), 0.9)
    out.add(0, noise(rng, 0.015, 0.0003, 0.003, "band", 4000, 1.5), 0.3)
    return finish(out.samples, 0.5, fade_in=0.0005, fade_out=0.02)


def dice_roll(rng):
    """A die tumbling across the board: a run of small knocks that slow and soften, then one settling knock."""
    out = Track(0.75)
    at, gap = 0.0, 0.035
    for k in range(11):
        level = 0.9 - 0.05 * k
        pitch = rng.uniform(1900, 2700)
        out.add(at, noise(rng, 0.025, 0.0003, 0.005, "band", pitch, 1.6), level)
        out.add(at, partials(pitch * 0.55, 0.03, [(1, 1.0), (2.3, 0.3)], 0.0004, 0.01, 0.02), level * 0.5)
        at += gap * rng.uniform(0.8, 1.25)
        gap *= 1.13
    out.add(min(at, 0.62), noise(rng, 0.04, 0.0004, 0.012, "band", 1500, 1.2), 0.7)
    out.add(min(at, 0.62), partials(700, 0.06, [(1, 1.0)], 0.0005, 0.025, 0.03), 0.4)
    return finish(out.samples, 0.7, fade_in=0.0005, fade_out=0.03)


def pin_step(rng):
    """A pin hops one square: a light wooden tap with a little upward tone."""
    out = Track(0.12)
    out.add(0, noise(rng, 0.02, 0.0003, 0.004, "band", 3200, 1.8), 0.6)
    out.add(0, sweep(900, 1300, 0.07, 0.03, 0.001), 0.5)
    return finish(out.samples, 0.55, fade_in=0.0005, fade_out=0.02)


def pin_out(rng):
    """A pin leaves its start: a springy rise and a bright landing."""
    out = Track(0.5)
    out.add(0, sweep(300, 1200, 0.22, 0.15), 0.7)
    out.add(0.2, bell(84, 0.12, 0.2), 0.45)  # C6
    out.add(0.2, noise(rng, 0.03, 0.0004, 0.006, "band", 2800, 1.5), 0.35)
    return finish(out.samples, 0.65, fade_out=0.05)


def capture(rng):
    """A pin is taken: a knock, then a falling slide that sends it home."""
    out = Track(0.8)
    out.add(0, noise(rng, 0.04, 0.0004, 0.01, "band", 1800, 1.3), 0.8)
    out.add(0, partials(220, 0.08, [(1, 1.0), (2, 0.4)], 0.001, 0.04, 0.04), 0.6)
    slide = sweep(900, 140, 0.55, 0.3)
    out.add(0.06, Biquad("low", 2500).run(slide), 0.55)
    return finish(out.samples, 0.7, fade_out=0.08)


SOUNDS = {
    "music_quiz.wav": music_quiz, "music_bonus.wav": music_bonus, "button.wav": button,
    "register.wav": register, "scan.wav": scan, "correct.wav": correct, "wrong.wav": wrong,
    "multiplier.wav": multiplier, "win.wav": win, "disc_hit.wav": disc_hit, "pocket.wav": pocket,
    "countdown_tick.wav": countdown_tick, "dice_roll.wav": dice_roll, "pin_step.wav": pin_step,
    "pin_out.wav": pin_out, "capture.wav": capture,
}


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_sounds.py OUTPUT_FOLDER")
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for name, make in SOUNDS.items():
        # Each sound has its own generator so that changing one leaves the others' noise unchanged.
        write(folder, name, make(random.Random(name)))


if __name__ == "__main__":
    main()
