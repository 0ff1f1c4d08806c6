#!/usr/bin/env python3
"""Writes a campaigns document whose first campaign asks many pictured questions, for `flickwell-bench memory
--campaigns`: the sample's first campaign with its questions repeated until there are as many as asked for,
each with one of the sample's question pictures in its first language. The server publishes it over the
sample's media, so the links stay as they are.

Usage: tools/bench/make_pictured_campaign.py [--questions N] OUT.json
"""

import argparse
import copy
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--questions", type=int, default=200, help="pictured questions in the campaign")
    parser.add_argument("out", help="the document to write")
    options = parser.parse_args()
    with open(os.path.join(ROOT, "campaigns", "campaigns.json"), encoding="utf-8") as sample:
        document = json.load(sample)
    campaign = document["campaigns"][0]
    originals = campaign["questions"]
    pictures = sorted({t["image"] for q in originals for t in q["translations"] if t.get("image")})
    if not pictures:
        raise SystemExit("the sample's first campaign has no question pictures")
    questions = []
    for number in range(options.questions):
        question = copy.deepcopy(originals[number % len(originals)])
        question["id"] = 900000 + number
        for position, translation in enumerate(question["translations"]):
            translation["image"] = pictures[number % len(pictures)] if position == 0 else ""
            translation["video"] = ""
        questions.append(question)
    campaign["questions"] = questions
    with open(options.out, "w", encoding="utf-8") as out:
        json.dump(document, out, ensure_ascii=False, indent=1)


if __name__ == "__main__":
    main()
