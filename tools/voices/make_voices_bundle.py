#!/usr/bin/env python3
"""Writes the voice-over bundles that the server publishes, one per language: a zip of seven clip folders,
each holding the spoken lines for one kind of answer as Ogg Opus files.

    tools/voices/make_voices_bundle.py [CONTENT_FOLDER] [--lang CODE]...

The bundles land in CONTENT_FOLDER/distancelearning/voicesbundlesstorage/<code>/voices (campaigns/ by default),
where the game downloads them. The lines are spoken by espeak-ng and encoded by ffmpeg; both programs always
give the same bytes for the same input, and the zip carries fixed dates, so a run over unchanged lines changes
no file. Edit the lines below and run it again.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# The folder names are the game's names for the seven lists; keep them as they are.
FOLDERS = ["correctAnswerVoices", "wrongAnswerVoices", "scorredPerfectVoices", "scorredOkayVoices",
           "scorredBadlyVoices", "correctAnswerAfterSeveralWrongVoices", "startGameVoices"]

# Per language: the espeak-ng voice, then the lines of each folder, in FOLDERS order. A perfect line is also
# said after the fourth, fifth... right answer in a row, so it names no number.
LINES = {
    "en": ("en", [
        ["Well done!", "That's right!"],
        ["Not quite.", "Oh, that's not it."],
        ["Perfect! What a streak!", "You're on fire!"],
        ["Keep it up!", "Nice run!"],
        ["Don't give up, you can do it!", "Take a breath and try again."],
        ["There you go, back on track!", "Great comeback!"],
        ["Let's play!", "Good luck, and have fun!"],
    ]),
    "ar": ("ar", [
        ["أحسنت!", "إجابة صحيحة!"],
        ["ليس تمامًا.", "للأسف، ليست هذه الإجابة."],
        ["ممتاز! يا لها من سلسلة!", "أنت رائع!"],
        ["استمر هكذا!", "أداء جميل!"],
        ["لا تستسلم، يمكنك فعلها!", "خذ نفسًا وحاول مرة أخرى."],
        ["هكذا! عدت إلى الطريق الصحيح!", "عودة رائعة!"],
        ["هيا نلعب!", "حظًا موفقًا، واستمتع!"],
    ]),
    "bg": ("bg", [
        ["Браво!", "Точно така!"],
        ["Не съвсем.", "Ах, не е това."],
        ["Перфектно! Каква серия!", "Ти си неудържим!"],
        ["Продължавай така!", "Добра серия!"],
        ["Не се отказвай, можеш!", "Поеми си дъх и опитай отново."],
        ["Ето така, отново си в играта!", "Страхотно завръщане!"],
        ["Да играем!", "Успех и приятна игра!"],
    ]),
    "ro": ("ro", [
        ["Bravo!", "Exact!"],
        ["Nu chiar.", "Of, nu e asta."],
        ["Perfect! Ce serie!", "Ești de neoprit!"],
        ["Ține-o tot așa!", "Frumoasă serie!"],
        ["Nu renunța, poți s-o faci!", "Respiră adânc și încearcă din nou."],
        ["Așa da, ai revenit în joc!", "Ce revenire!"],
        ["Hai să jucăm!", "Baftă și distracție plăcută!"],
    ]),
    "ru": ("ru", [
        ["Молодец!", "Правильно!"],
        ["Не совсем.", "Увы, это не так."],
        ["Отлично! Какая серия!", "Тебя не остановить!"],
        ["Так держать!", "Хорошая серия!"],
        ["Не сдавайся, у тебя получится!", "Сделай вдох и попробуй ещё раз."],
        ["Вот так, ты снова в игре!", "Отличное возвращение!"],
        ["Давай играть!", "Удачи и приятной игры!"],
    ]),
}

WORDS_PER_MINUTE = 150
BITRATE = "16k"  # speech stays clear, and a language's bundle stays near 50 KB
FIXED_DATE = (2026, 1, 1, 0, 0, 0)


def need(program):
    if shutil.which(program) is None:
        sys.exit(f"make_voices_bundle.py: {program} is missing (Debian package {program})")


def speak(voice, line, target, scratch):
    wav = os.path.join(scratch, "line.wav")
    subprocess.run(["espeak-ng", "-v", voice, "-s", str(WORDS_PER_MINUTE), "-w", wav, line], check=True)
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-i", wav, "-ac", "1", "-ar", "48000", "-c:a", "libopus",
                    "-b:a", BITRATE, "-application", "voip", "-map_metadata", "-1", "-fflags", "+bitexact",
                    "-flags:a", "+bitexact", target], check=True)


def make_bundle(code, target):
    voice, folders = LINES[code]
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        part = target + ".part"
        with zipfile.ZipFile(part, "w", zipfile.ZIP_STORED) as bundle:
            for folder, lines in zip(FOLDERS, folders):
                for number, line in enumerate(lines, start=1):
                    clip = os.path.join(scratch, f"{folder}{number}.opus")
                    speak(voice, line, clip, scratch)
                    entry = zipfile.ZipInfo(f"{folder}/{number:02d}.opus", FIXED_DATE)
                    entry.external_attr = 0o644 << 16
                    with open(clip, "rb") as source:
                        bundle.writestr(entry, source.read())
        os.replace(part, target)
    print(f"{target}: {os.path.getsize(target)} bytes")


def main():
    parser = argparse.ArgumentParser(description="Writes the voice-over bundles.")
    parser.add_argument("content", nargs="?", default=os.path.join(ROOT, "campaigns"))
    parser.add_argument("--lang", action="append", choices=sorted(LINES), help="only these languages")
    options = parser.parse_args()
    need("espeak-ng")
    need("ffmpeg")
    for code in options.lang or sorted(LINES):
        make_bundle(code, os.path.join(options.content, "distancelearning", "voicesbundlesstorage", code, "voices"))


if __name__ == "__main__":
    main()
