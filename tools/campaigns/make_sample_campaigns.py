#!/usr/bin/env python3
"""Writes the sample content that the server publishes: campaigns/campaigns.json, its pictures (drawn here as
SVG and rendered to PNG by rsvg-convert), and the sample legal texts.

    tools/campaigns/make_sample_campaigns.py [CAMPAIGNS_FOLDER]

The interface texts of the campaigns are the game's built-in ones (resources/texts.tsv), with a few of their own.
"Starlight Science" comes in five languages: the English texts are here, and translations/<code>.json holds
each other language, the interface texts by slot identifier and everything else by its English text. The run
stops, naming them, when a text has no translation, so a new slot or question can't go out half translated.

Run it again after changing the questions below. The videos need the ffmpeg program; without it the videos
already in the folder stay.
"""
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(ROOT, "campaigns")
HERE = os.path.dirname(os.path.abspath(__file__))

# The order of every translations list; the first is the language a player gets after a download.
SCIENCE_LANGUAGES = ["en", "ar", "bg", "ro", "ru"]

# ---------------------------------------------------------------------------------------------------------------
# The questions. Each is (text, right answer, three wrong answers, picture or None, video or None).

SCIENCE = [
    ("Space", "Space", "Stella", "#7F6EE6", [
        ("Which planet is closest to the Sun?", "Mercury", ["Venus", "Earth", "Mars"], None, None),
        ("Which planet has the brightest rings?", "Saturn", ["Mars", "Venus", "Mercury"], "saturn", None),
        ("What is the Sun?", "A star", ["A planet", "A moon", "A comet"], None, None),
        ("About how long does the Moon take to travel once around the Earth?", "About a month",
         ["About a day", "About a week", "About a year"], None, None),
        ("What causes day and night on Earth?", "The Earth turning on its axis",
         ["The Earth travelling around the Sun", "The Moon hiding the Sun", "Clouds covering the Sun"], None, None),
        ("Which planet is called the Red Planet?", "Mars", ["Jupiter", "Neptune", "Venus"], "mars", None),
        ("Which is the largest planet in our solar system?", "Jupiter", ["Saturn", "Earth", "Neptune"], None, None),
    ]),
    ("Our Earth", "Our Earth", "Terra", "#2FA7B8", [
        ("What is the largest ocean on Earth?", "The Pacific Ocean",
         ["The Atlantic Ocean", "The Indian Ocean", "The Arctic Ocean"], None, None),
        ("What do we call water that falls from clouds as rain, snow or hail?", "Precipitation",
         ["Evaporation", "Erosion", "Pollution"], "rain", None),
        ("What is the hot, melted rock that flows out of a volcano called?", "Lava", ["Granite", "Sand", "Clay"],
         None, None),
        ("Which gas makes up most of the air around us?", "Nitrogen", ["Oxygen", "Carbon dioxide", "Hydrogen"],
         None, None),
        ("What do we call the layer of gases that surrounds the Earth?", "The atmosphere",
         ["The crust", "The core", "The mantle"], None, None),
        ("How many continents are there on Earth?", "Seven", ["Five", "Six", "Eight"], None, None),
    ]),
    ("Living Things", "Living Things", "Fern", "#4CC38A", [
        ("What do we call the way plants make their food from sunlight?", "Photosynthesis",
         ["Digestion", "Evaporation", "Germination"], None, None),
        ("Which of these animals is a mammal?", "The dolphin", ["The shark", "The salmon", "The octopus"], None, None),
        ("What does a caterpillar become when it grows up?", "A butterfly or a moth",
         ["A beetle", "A spider", "A bee"], None, None),
        ("Which part of a plant takes in water from the soil?", "The roots", ["The leaves", "The flowers", "The seeds"],
         "plant", None),
        ("Which of these animals is an amphibian?", "The frog", ["The lizard", "The snake", "The turtle"], None, None),
        ("What do bees collect from flowers to make honey?", "Nectar", ["Leaves", "Seeds", "Bark"], None, None),
    ]),
    ("Human Body", "Human Body", "Pulse", "#FF7A6B", [
        ("Which organ pumps blood around the body?", "The heart", ["The lungs", "The liver", "The stomach"], "heart",
         None),
        ("How many bones does an adult human skeleton have?", "206", ["106", "156", "306"], None, None),
        ("Which organs do we use to breathe?", "The lungs", ["The kidneys", "The heart", "The brain"], None, None),
        ("What is the largest organ of the human body?", "The skin", ["The heart", "The brain", "The liver"], None,
         None),
        ("Which sense do we mainly use our tongue for?", "Taste", ["Smell", "Hearing", "Sight"], None, None),
        ("What in our blood carries oxygen around the body?", "Red blood cells",
         ["White blood cells", "Bones", "Hair"], None, None),
    ]),
    ("Materials", "Materials", "Quartz", "#FFB23E", [
        ("At what temperature does pure water boil at sea level?", "100 °C", ["0 °C", "50 °C", "150 °C"], None, None),
        ("What is ice?", "Water in its solid state", ["A kind of glass", "Frozen air", "A kind of salt"], None, None),
        ("Which of these is a gas at room temperature?", "Oxygen", ["Iron", "Salt", "Sugar"], None, None),
        ("What is the chemical formula of water?", "H₂O", ["CO₂", "O₂", "NaCl"], None, None),
        ("What do we call it when a liquid turns into a gas?", "Evaporation", ["Freezing", "Melting", "Condensation"],
         None, None),
        ("Which of these materials is a metal?", "Copper", ["Glass", "Wood", "Plastic"], None, None),
    ]),
    ("Forces and Energy", "Forces and Energy", "Volt", "#F28AC0", [
        ("Watch the ball. Which force pulls it back down to the ground?", "Gravity",
         ["Magnetism", "Friction", "Electricity"], None, "ball"),
        ("Which of these is attracted to a magnet?", "An iron nail", ["A wooden spoon", "A plastic cup", "A glass marble"],
         None, None),
        ("What do we call the force that slows down an object sliding over a surface?", "Friction",
         ["Gravity", "Magnetism", "Buoyancy"], None, None),
        ("Which of these is a renewable source of energy?", "Wind", ["Coal", "Oil", "Natural gas"], None, None),
        ("In a thunderstorm, why do we see the lightning before we hear the thunder?",
         "Light travels faster than sound", ["Sound travels faster than light", "Thunder starts later",
                                             "Our eyes are closer to the sky"], None, None),
        ("What does a thermometer measure?", "Temperature", ["Weight", "Speed", "Length"], None, None),
    ]),
]

MATHS = [
    ("Numbers", "Numbers", "Digit", "#2FA7B8", [
        ("What is 7 × 8?", "56", ["54", "48", "64"], None, None),
        ("What is half of 90?", "45", ["40", "35", "50"], None, None),
        ("Which of these numbers is a prime number?", "13", ["15", "21", "27"], None, None),
        ("What is 1,000 − 375?", "625", ["725", "635", "575"], None, None),
    ]),
    ("Shapes", "Shapes", "Hexa", "#FFB23E", [
        ("How many sides does a hexagon have?", "Six", ["Five", "Seven", "Eight"], None, None),
        ("What do the angles inside a triangle add up to?", "180°", ["90°", "270°", "360°"], None, None),
        ("A square has sides 5 cm long. What is its area?", "25 cm²", ["20 cm²", "10 cm²", "30 cm²"], None, None),
    ]),
]

TIPS = [
    "The Sun is a star, and it is so big that about a million Earths would fit inside it.",
    "Your heart beats about 100,000 times every day.",
    "Plants breathe out the oxygen that we breathe in.",
    "Sound needs air, water or something solid to travel through: in space, nobody can hear you shout.",
]

# ---------------------------------------------------------------------------------------------------------------
# The pictures, as SVG.


def face(colour, emblem):
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="240" height="240" viewBox="0 0 120 120">
  <defs><radialGradient id="g" cx="0.5" cy="0.35" r="0.7">
    <stop offset="0" stop-color="#FFFFFF" stop-opacity="0.45"/><stop offset="1" stop-color="#FFFFFF" stop-opacity="0"/>
  </radialGradient></defs>
  <circle cx="60" cy="60" r="58" fill="{colour}"/>
  <circle cx="60" cy="60" r="58" fill="url(#g)"/>
  <circle cx="60" cy="60" r="55" fill="none" stroke="#FFFFFF" stroke-opacity="0.5" stroke-width="3"/>
  <ellipse cx="44" cy="58" rx="7" ry="9" fill="#1D2B36"/><circle cx="46" cy="55" r="2.6" fill="#FFFFFF"/>
  <ellipse cx="76" cy="58" rx="7" ry="9" fill="#1D2B36"/><circle cx="78" cy="55" r="2.6" fill="#FFFFFF"/>
  <path d="M 44 78 Q 60 92 76 78" fill="none" stroke="#1D2B36" stroke-width="4.5" stroke-linecap="round"/>
  <circle cx="34" cy="74" r="5" fill="#FF7A6B" opacity="0.45"/><circle cx="86" cy="74" r="5" fill="#FF7A6B" opacity="0.45"/>
  {emblem}
</svg>"""


EMBLEMS = {
    "Stella": '<circle cx="60" cy="22" r="9" fill="#FFE08A"/><ellipse cx="60" cy="22" rx="17" ry="4" fill="none" '
              'stroke="#FFF8EC" stroke-width="2.5"/>',
    "Terra": '<circle cx="60" cy="21" r="11" fill="#4CC38A"/><path d="M 52 17 q 6 -4 9 2 q 4 6 10 2" fill="none" '
             'stroke="#14465A" stroke-width="3"/>',
    "Fern": '<path d="M 60 34 C 48 24 50 12 60 6 C 70 12 72 24 60 34 Z" fill="#2E8B57"/><path d="M 60 34 V 10" '
            'stroke="#E8FFF1" stroke-width="2"/>',
    "Pulse": '<path d="M 60 34 C 40 20 48 6 60 16 C 72 6 80 20 60 34 Z" fill="#E0453A"/>',
    "Quartz": '<path d="M 60 6 L 72 18 L 60 34 L 48 18 Z" fill="#BFE9F2" stroke="#FFF8EC" stroke-width="2"/>',
    "Volt": '<path d="M 64 4 L 50 22 H 60 L 54 36 L 72 16 H 62 Z" fill="#FFE08A" stroke="#1D2B36" stroke-width="1.5"/>',
    "Digit": '<text x="60" y="30" font-family="DejaVu Sans" font-size="24" font-weight="bold" text-anchor="middle" '
             'fill="#FFF8EC">7</text>',
    "Hexa": '<path d="M 60 6 L 73 13 V 28 L 60 35 L 47 28 V 13 Z" fill="#FFF8EC"/>',
}

NIGHT = """<defs>
    <linearGradient id="night" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#173E66"/><stop offset="1" stop-color="#0B1D33"/>
    </linearGradient>
  </defs>"""


def stars(width, height, count, seed):
    # A fixed little generator, so the same stars come back on every run.
    value, out = seed, []
    for _ in range(count):
        value = (value * 1103515245 + 12345) % 2147483648
        x = value % width
        value = (value * 1103515245 + 12345) % 2147483648
        y = value % height
        r = 0.8 + (value % 7) / 4
        out.append(f'<circle cx="{x}" cy="{y}" r="{r:.2f}" fill="#FFF8EC" opacity="0.8"/>')
    return "\n  ".join(out)


PICTURES = {
    # 390 x 844 units, twice as wide: the game shows the left half as the background.
    "background": f"""<svg xmlns="http://www.w3.org/2000/svg" width="1560" height="1688" viewBox="0 0 780 844">
  {NIGHT}
  <rect width="780" height="844" fill="url(#night)"/>
  {stars(780, 844, 140, 7)}
  <circle cx="300" cy="120" r="60" fill="#FFB23E" opacity="0.18"/>
  <circle cx="300" cy="120" r="34" fill="#FFB23E" opacity="0.35"/>
</svg>""",
    "splash": f"""<svg xmlns="http://www.w3.org/2000/svg" width="780" height="1688" viewBox="0 0 390 844">
  {NIGHT}
  <rect width="390" height="844" fill="url(#night)"/>
  {stars(390, 844, 90, 11)}
  <circle cx="195" cy="640" r="120" fill="#2FA7B8" opacity="0.35"/>
  <ellipse cx="195" cy="640" rx="190" ry="30" fill="none" stroke="#FFB23E" stroke-width="10" opacity="0.7"/>
</svg>""",
    "logo": """<svg xmlns="http://www.w3.org/2000/svg" width="900" height="495" viewBox="0 0 300 165">
  <circle cx="150" cy="62" r="46" fill="#FFB23E"/>
  <ellipse cx="150" cy="62" rx="78" ry="16" fill="none" stroke="#FFF8EC" stroke-width="7"/>
  <path d="M 104 62 A 46 46 0 0 0 196 62" fill="#F28F1E"/>
  <ellipse cx="150" cy="62" rx="78" ry="16" fill="none" stroke="#FFF8EC" stroke-width="7"
           stroke-dasharray="120 200" stroke-dashoffset="-10"/>
  <text x="150" y="150" font-family="DejaVu Sans" font-size="34" font-weight="bold" text-anchor="middle"
        fill="#FFF8EC">Starlight</text>
</svg>""",
    "tutorial": """<svg xmlns="http://www.w3.org/2000/svg" width="900" height="600" viewBox="0 0 300 200">
  <rect width="300" height="200" rx="18" fill="#173E66"/>
  <circle cx="90" cy="100" r="40" fill="#FFB23E"/><path d="M 130 100 H 210" stroke="#FFF8EC" stroke-width="6"
  stroke-linecap="round" stroke-dasharray="12 10"/><circle cx="230" cy="100" r="16" fill="#FFF8EC"/>
</svg>""",
    "saturn": f"""<svg xmlns="http://www.w3.org/2000/svg" width="900" height="540" viewBox="0 0 300 180">
  <rect width="300" height="180" rx="14" fill="#1A2744"/>
  {stars(300, 180, 30, 3)}
  <circle cx="150" cy="90" r="46" fill="#F2C47E"/>
  <path d="M 106 80 H 194 M 108 100 H 192" stroke="#D9A55E" stroke-width="6"/>
  <ellipse cx="150" cy="92" rx="96" ry="22" fill="none" stroke="#FDE7BE" stroke-width="9" transform="rotate(-12 150 92)"/>
</svg>""",
    "mars": f"""<svg xmlns="http://www.w3.org/2000/svg" width="900" height="540" viewBox="0 0 300 180">
  <rect width="300" height="180" rx="14" fill="#1A2744"/>
  {stars(300, 180, 30, 5)}
  <circle cx="150" cy="90" r="58" fill="#D2553A"/>
  <circle cx="130" cy="72" r="10" fill="#A63D28"/><circle cx="170" cy="110" r="14" fill="#A63D28"/>
  <circle cx="176" cy="66" r="6" fill="#A63D28"/><path d="M 118 40 Q 150 30 182 40" stroke="#FFF8EC" stroke-width="6"
  fill="none" stroke-linecap="round"/>
</svg>""",
    "rain": """<svg xmlns="http://www.w3.org/2000/svg" width="900" height="540" viewBox="0 0 300 180">
  <rect width="300" height="180" rx="14" fill="#BFE3EE"/>
  <ellipse cx="120" cy="60" rx="50" ry="28" fill="#7C8FA3"/><ellipse cx="170" cy="52" rx="48" ry="32" fill="#8FA2B5"/>
  <ellipse cx="205" cy="66" rx="38" ry="22" fill="#7C8FA3"/>
  <g stroke="#2F7FD0" stroke-width="5" stroke-linecap="round">
    <path d="M 100 104 l -6 16"/><path d="M 130 112 l -6 16"/><path d="M 160 104 l -6 16"/>
    <path d="M 190 112 l -6 16"/><path d="M 220 104 l -6 16"/><path d="M 115 140 l -6 16"/><path d="M 175 140 l -6 16"/>
  </g>
  <rect x="0" y="164" width="300" height="16" fill="#5FAF5F"/>
</svg>""",
    "plant": """<svg xmlns="http://www.w3.org/2000/svg" width="900" height="540" viewBox="0 0 300 180">
  <rect width="300" height="90" fill="#CDEBF5"/><rect y="90" width="300" height="90" fill="#8A5A3B"/>
  <path d="M 150 90 V 40" stroke="#3E9B4F" stroke-width="6"/>
  <path d="M 150 60 C 120 40 110 60 150 66 Z M 150 52 C 180 30 192 52 150 58 Z" fill="#4CC38A"/>
  <g stroke="#F3E1C0" stroke-width="3" fill="none" stroke-linecap="round">
    <path d="M 150 90 V 150"/><path d="M 150 104 Q 130 120 118 150"/><path d="M 150 104 Q 172 122 184 152"/>
    <path d="M 150 124 Q 140 140 132 164"/><path d="M 150 124 Q 162 142 170 166"/>
  </g>
  <g fill="#2F7FD0"><circle cx="110" cy="160" r="4"/><circle cx="196" cy="158" r="4"/><circle cx="150" cy="170" r="4"/></g>
</svg>""",
    "heart": """<svg xmlns="http://www.w3.org/2000/svg" width="900" height="540" viewBox="0 0 300 180">
  <rect width="300" height="180" rx="14" fill="#FFF1EE"/>
  <path d="M 150 150 C 80 110 80 40 130 40 C 142 40 150 50 150 58 C 150 50 158 40 170 40 C 220 40 220 110 150 150 Z"
        fill="#E0453A"/>
  <path d="M 138 40 V 20 M 160 42 V 16 M 172 44 Q 190 24 206 30" stroke="#2F7FD0" stroke-width="8" fill="none"
        stroke-linecap="round"/>
  <path d="M 40 100 H 80 L 90 80 L 102 122 L 112 100 H 130" stroke="#1D2B36" stroke-width="4" fill="none"
        stroke-linejoin="round"/>
</svg>""",
}



def advert(headline, question, right_to_left):
    """The image advert, its two lines in the advert's language; the moon sits where a reader starts."""
    moon, words = (230, 110) if right_to_left else (70, 190)
    direction = ' direction="rtl"' if right_to_left else ""
    font = 'font-family="Noto Sans, Noto Sans Arabic, DejaVu Sans" text-anchor="middle"'
    # About 18 bold letters fit beside the moon at full size; a longer line gets smaller letters.
    headline_size = min(16.0, 16.0 * 18 / max(1, len(headline)))
    question_size = min(12.0, 12.0 * 26 / max(1, len(question)))
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="600" height="360" viewBox="0 0 300 180">
  <rect width="300" height="180" rx="14" fill="#173E66"/>
  {stars(300, 180, 25, 9)}
  <circle cx="{moon}" cy="90" r="36" fill="#FFE08A"/>
  <circle cx="{moon + 14}" cy="80" r="31" fill="#173E66"/>
  <text x="{words}" y="84" {font} font-size="{headline_size:.1f}" font-weight="bold"{direction} fill="#FFF8EC">{headline}</text>
  <text x="{words}" y="110" {font} font-size="{question_size:.1f}"{direction} fill="#A9C3CC">{question}</text>
</svg>"""


# ---------------------------------------------------------------------------------------------------------------


def render(svg, target):
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as source:
        source.write(svg)
    try:
        subprocess.run(["rsvg-convert", "--output", target, source.name], check=True)
    finally:
        os.unlink(source.name)


def built_in_texts():
    texts = []
    with open(os.path.join(ROOT, "resources", "texts.tsv"), encoding="utf-8") as table:
        for line in table:
            line = line.rstrip("\n")
            if not line or line.startswith("#") or "\t" not in line:
                continue
            identifier, text = line.split("\t", 1)
            texts.append((identifier, text.replace("\\n", "\n")))
    return texts


class Translator:
    """Every text of a campaign in its languages, from translations/<code>.json; it remembers what it lacks."""

    def __init__(self, languages):
        self.languages = languages
        self.tables = {}
        for language in languages[1:]:
            with open(os.path.join(HERE, "translations", f"{language}.json"), encoding="utf-8") as table:
                self.tables[language] = json.load(table)
        self.missing = []

    def text(self, language, english, slot=None):
        if language == "en":
            return english
        table = self.tables[language]["ui" if slot else "content"]
        found = table.get(slot or english)
        if found is None:
            self.missing.append(f"{language}: {slot or english}")
            return english
        return found

    def each(self, english, key="text", slot=None):
        return [{"language": language, key: self.text(language, english, slot)} for language in self.languages]


def campaign(campaign_id, name, title, description, groups, media, voice_and_ads, tagline, languages):
    say = Translator(languages)
    characters, questions = [], []
    for code, (category, character_name, mascot, colour, items) in enumerate(groups, start=1):
        render(face(colour, EMBLEMS[mascot]), os.path.join(OUT, "media", name, "characters", f"{mascot}.png"))
        characters.append({
            "name": category,
            "code": str(code),
            "image": f"media/{name}/characters/{mascot}.png",
            "translations": [{"language": language, "name": say.text(language, category),
                              "description": say.text(language, f"{mascot} asks about {category}")}
                             for language in languages],
        })
        for text, right, wrong, picture, video in items:
            answers = [{"answer": right, "isCorrect": True, "translations": say.each(right, "answer")}]
            answers += [{"answer": w, "isCorrect": False, "translations": say.each(w, "answer")} for w in wrong]
            questions.append({
                "id": campaign_id * 1000 + len(questions) + 1,
                "question": text,
                "translations": [{
                    "language": language,
                    "text": say.text(language, text),
                    "image": f"media/{name}/questions/{picture}.png" if picture else "",
                    "video": f"media/{name}/videos/{video}.mp4" if video else "",
                } for language in languages],
                "category": {"id": campaign_id * 10 + code, "name": category, "translations": say.each(category, "name")},
                "answers": answers,
            })

    ui = []
    for identifier, text in built_in_texts():
        if identifier == "taglineTxt":
            ui.append({"identifier": identifier, "translations": say.each(tagline)})
        else:
            ui.append({"identifier": identifier,
                       "translations": [{"language": language, "text": say.text(language, text, identifier)}
                                        for language in languages]})

    campaign_translations = []
    for language in languages:
        translation = {"language": language, "name": say.text(language, title),
                       "description": say.text(language, description),
                       "logo": "", "backgroundImage": "", "splashScreenImage": "", "tutorBonusGameImage": "",
                       "backgroundVideo": "", "serverTutorialVideo": "", "clientTutorialVideo": ""}
        translation.update(media)
        campaign_translations.append(translation)

    # The adverts: every translation of a tip is one advert of its language. The video speaks no language, so
    # each language shows the same one; the picture has its words drawn in.
    text_tips, video_tips, image_tips = [], [], []
    if voice_and_ads:
        text_tips = [{"text": tip, "translations": say.each(tip)} for tip in TIPS]
        video_tips = [{"name": "Moon phases", "translations": [
            {"language": language, "video": f"media/{name}/tips/moon.mp4"} for language in languages]}]
        image_tips = [{"name": "Look up tonight", "translations": [
            {"language": language, "image": f"media/{name}/tips/advert_{language}.png"} for language in languages]}]
        for language in languages:
            render(advert(say.text(language, "Look up tonight!"), say.text(language, "Can you find the Moon?"),
                          language == "ar"),
                   os.path.join(OUT, "media", name, "tips", f"advert_{language}.png"))

    if say.missing:
        sys.exit("make_sample_campaigns.py: these texts have no translation:\n  " + "\n  ".join(say.missing))
    return {
        "id": campaign_id,
        "name": name,
        "adsActive": voice_and_ads,
        "voicesBundleLink": "distancelearning/voicesbundlesstorage/en/voices" if voice_and_ads else "",
        "isVoiceChatAvailable": voice_and_ads,
        "distributionModel": "B2B",
        "compatibleGames": ["Hourfall"],
        "translations": campaign_translations,
        "characters": characters,
        "textTips": text_tips,
        "videoTips": video_tips,
        "imageTips": image_tips,
        "userInterfaceTexts": ui,
        "questions": questions,
    }


LEGAL = {
    "en": ("SAMPLE TEXT. These terms come with the sample content of Flickwell and are no legal advice. A school that "
           "publishes its own campaigns writes its own terms here.\n\nPlay fairly, be kind in the chat, and use "
           "your first name only.",
           "SAMPLE TEXT. This privacy note comes with the sample content of Flickwell and is no legal advice.\n\nThe "
           "game sends your first name, e-mail address, class and quiz answers to your school's server, which keeps "
           "the match reports for your teacher."),
    "ar": ("نص تجريبي. هذه الشروط جزء من المحتوى التجريبي للعبة Flickwell وليست استشارة قانونية.\n\nالعب بإنصاف، وكن "
           "لطيفًا في الدردشة، واستخدم اسمك الأول فقط.",
           "نص تجريبي. ملاحظة الخصوصية هذه جزء من المحتوى التجريبي للعبة Flickwell وليست استشارة قانونية.\n\nترسل "
           "اللعبة اسمك الأول وبريدك الإلكتروني وصفك وإجاباتك إلى خادم مدرستك."),
    "bg": ("ПРИМЕРЕН ТЕКСТ. Тези условия са част от примерното съдържание на Flickwell и не са правен съвет.\n\n"
           "Играй честно, бъди любезен в чата и използвай само малкото си име.",
           "ПРИМЕРЕН ТЕКСТ. Тази бележка за поверителност е част от примерното съдържание на Flickwell и не е правен "
           "съвет.\n\nИграта изпраща малкото ти име, имейла, класа и отговорите ти до сървъра на училището."),
    "ro": ("TEXT DE PROBĂ. Acești termeni fac parte din conținutul de probă al Flickwell și nu sunt un sfat juridic.\n\n"
           "Joacă cinstit, fii amabil în chat și folosește doar prenumele tău.",
           "TEXT DE PROBĂ. Această notă de confidențialitate face parte din conținutul de probă al Flickwell și nu "
           "este un sfat juridic.\n\nJocul trimite prenumele, adresa de e-mail, clasa și răspunsurile tale către "
           "serverul școlii."),
    "ru": ("ОБРАЗЕЦ ТЕКСТА. Эти условия входят в пробное содержимое Flickwell и не являются юридической "
           "консультацией.\n\nИграй честно, будь вежлив в чате и указывай только своё имя.",
           "ОБРАЗЕЦ ТЕКСТА. Это уведомление о конфиденциальности входит в пробное содержимое Flickwell и не является "
           "юридической консультацией.\n\nИгра отправляет твоё имя, адрес электронной почты, класс и ответы на "
           "сервер школы."),
}


def ball_video(target):
    """Three seconds of a ball that falls, bounces and comes to rest, with a thud at each bounce."""
    if subprocess.run(["which", "ffmpeg"], capture_output=True).returncode != 0:
        print("ffmpeg is missing: the video stays as it is", file=sys.stderr)
        return
    rate, seconds = 25, 3
    floor, top, radius = 300, 40, 26
    with tempfile.TemporaryDirectory() as frames:
        height, speed, bounces = float(top), 0.0, []
        for frame in range(rate * seconds):
            speed += 9.81 * 120 / rate / rate * 4
            height += speed
            if height > floor - radius:
                height = floor - radius
                if abs(speed) > 6:
                    bounces.append(frame / rate)
                speed = -speed * 0.6
            squash = 1.0 if height < floor - radius - 1 else 0.85
            svg = f"""<svg xmlns="http://www.w3.org/2000/svg" width="480" height="360" viewBox="0 0 480 360">
  <rect width="480" height="360" fill="#BFE3EE"/><rect y="{floor}" width="480" height="60" fill="#5FAF5F"/>
  <ellipse cx="240" cy="{floor + 4}" rx="{radius * (1.6 - (floor - height) / floor)}" ry="5" fill="#1D2B36"
           opacity="0.25"/>
  <ellipse cx="240" cy="{height + radius * (1 - squash)}" rx="{radius / squash}" ry="{radius * squash}" fill="#FF7A6B"/>
  <circle cx="231" cy="{height - 8}" r="7" fill="#FFFFFF" opacity="0.5"/>
</svg>"""
            render(svg, os.path.join(frames, f"{frame:03d}.png"))
        # Commas inside a filter's arguments are escaped for the filter graph.
        thuds = "+".join(f"0.8*sin(2*PI*70*(t-{at:.2f}))*exp(-30*(t-{at:.2f}))*gte(t\\,{at:.2f})" for at in bounces)
        encode_video(frames, rate, seconds, thuds or "0", 30, target)


def encode_video(frames, rate, seconds, sound, quality, target):
    """Numbered PNG frames and a sound formula as a small MP4 that every player opens."""
    os.makedirs(os.path.dirname(target), exist_ok=True)
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-framerate", str(rate), "-i",
                    os.path.join(frames, "%03d.png"), "-f", "lavfi", "-i",
                    f"aevalsrc={sound}:s=22050:d={seconds}", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                    "-crf", str(quality), "-c:a", "aac", "-b:a", "32k", "-shortest", "-movflags", "+faststart",
                    "-fflags", "+bitexact", target], check=True)


def moon_video(target):
    """The video advert: four seconds of the Moon waxing from a thin crescent to full, with a soft chime."""
    if subprocess.run(["which", "ffmpeg"], capture_output=True).returncode != 0:
        print("ffmpeg is missing: the video stays as it is", file=sys.stderr)
        return
    rate, seconds = 12, 4
    with tempfile.TemporaryDirectory() as frames:
        count = rate * seconds
        for frame in range(count):
            # The shadow slides off the disc to the right, and the last second holds the full Moon.
            shift = min(1.0, frame / (count - rate)) * 110
            svg = f"""<svg xmlns="http://www.w3.org/2000/svg" width="320" height="240" viewBox="0 0 320 240">
  <defs><clipPath id="disc"><circle cx="160" cy="110" r="54"/></clipPath></defs>
  {NIGHT}
  <rect width="320" height="240" fill="url(#night)"/>
  {stars(320, 240, 40, 13)}
  <circle cx="160" cy="110" r="54" fill="#FFE08A"/>
  <circle cx="140" cy="96" r="8" fill="#E8C66A" opacity="0.6"/><circle cx="176" cy="128" r="11" fill="#E8C66A"
  opacity="0.5"/>
  <circle cx="{150 + shift}" cy="104" r="58" fill="#0F2A47" opacity="0.93" clip-path="url(#disc)"/>
  <path d="M 40 214 Q 160 188 280 214 V 240 H 40 Z" fill="#14465A"/>
</svg>"""
            render(svg, os.path.join(frames, f"{frame:03d}.png"))
        encode_video(frames, rate, seconds, "0.25*sin(2*PI*660*t)*exp(-2*t)+0.18*sin(2*PI*990*t)*exp(-3*t)", 32,
                     target)


def main():
    for picture in ("logo", "background", "splash", "tutorial"):
        render(PICTURES[picture], os.path.join(OUT, "media", "starlight", f"{picture}.png"))
    science_media = {"logo": "media/starlight/logo.png", "backgroundImage": "media/starlight/background.png",
                     "splashScreenImage": "media/starlight/splash.png",
                     "tutorBonusGameImage": "media/starlight/tutorial.png"}
    for picture in ("saturn", "mars", "rain", "plant", "heart"):
        render(PICTURES[picture], os.path.join(OUT, "media", "starlight", "questions", f"{picture}.png"))
    ball_video(os.path.join(OUT, "media", "starlight", "videos", "ball.mp4"))
    moon_video(os.path.join(OUT, "media", "starlight", "tips", "moon.mp4"))

    document = {"campaigns": [
        campaign(1, "starlight", "Starlight Science", "Space, Earth, life, the body, materials and forces.",
                 SCIENCE, science_media, True, "Answer. Aim. Discover.", SCIENCE_LANGUAGES),
        campaign(2, "numberpark", "Number Park", "A short round of numbers and shapes.", MATHS, {}, False,
                 "Answer. Aim. Count.", ["en"]),
    ]}
    with open(os.path.join(OUT, "campaigns.json"), "w", encoding="utf-8") as out:
        json.dump(document, out, ensure_ascii=False, indent=2)
        out.write("\n")
    for language, (terms, privacy) in LEGAL.items():
        for folder, text in (("termsandConditions", terms), ("privacypolicy", privacy)):
            os.makedirs(os.path.join(OUT, folder), exist_ok=True)
            with open(os.path.join(OUT, folder, f"{language}.txt"), "w", encoding="utf-8") as out:
                out.write(text + "\n")


if __name__ == "__main__":
    main()
