// Drives the browser's game in Chromium as a phone would (390 x 844, touch only), against a running server
// where a native player hosts a room:
//   node browser_page.mjs URL
// A line "room" on the standard input says that the native player's room is open. Prints one JSON line:
// what went over the wire before the first screen, what the page logged (all of it, and its errors), what the
// data folder held before and after a reload, whether the tutorial video's pictures move, and the colours that
// show where the game stood at each step.
//
// Where to tap comes from the game's layout at 390 x 844 (the same on every device of that size); each step
// waits for what the game shows (a pixel) or logs (a console line), never for a fixed time alone.
import { createRequire } from "module";
import { writeFileSync } from "fs";
import { createInterface } from "readline";

const require = createRequire(process.env.FLICKWELL_NODE_MODULES + "/");
const { chromium } = require("playwright-core");

const url = process.argv[2];
const started = Date.now();
const input = createInterface({ input: process.stdin });
const roomOpen = new Promise((resolve) => { input.on("line", (line) => { if (line.trim() === "room") resolve(); }); });
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  args: ["--no-sandbox", "--autoplay-policy=no-user-gesture-required"] });
const context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true,
  deviceScaleFactor: 2, ignoreHTTPSErrors: true });
const page = await context.newPage();
const errors = [];
const lines = [];
const stamps = [];  // seconds since the start, for each line
page.on("console", (message) => {
  lines.push(message.text().replace(/^\w+ \[[^\]]*\] /, ""));  // the game's lines come as "info [player] ..."
  stamps.push(((Date.now() - started) / 1000).toFixed(1));
  if (message.type() === "error") errors.push(message.text());
});
page.on("pageerror", (error) => errors.push(String(error)));
const steps = {};  // seconds since the start at which each step was done
const done = (step) => { steps[step] = Math.round((Date.now() - started) / 100) / 10; };
const keepConsole = () => {
  const file = `${process.env.FLICKWELL_SHOTS || "/tmp"}/flickwell-console.txt`;
  writeFileSync(file, lines.map((line, i) => `${stamps[i]} ${line}`).join("\n") + "\n");
  return file;
};
const fail = async (what) => {
  await shot("failed");
  console.error(`the page's console is in ${keepConsole()}`);
  throw new Error(`${what} (after ${JSON.stringify(steps)})`);
};

// Bytes as they went over the wire, packed, until the page took its loading bar away.
const cdp = await context.newCDPSession(page);
await cdp.send("Network.enable");
let wire = 0;
let shown = false;
cdp.on("Network.loadingFinished", (event) => { if (!shown) wire += event.encodedDataLength; });
await page.goto(url);
await page.waitForFunction(() => document.getElementById("loading").hidden, null, { timeout: 60000 });
shown = true;
const firstScreenBytes = wire;
done("shown");

const shot = (name) => page.screenshot({ path: `${process.env.FLICKWELL_SHOTS || "/tmp"}/flickwell-${name}.png` });
// The colour of one page pixel, read back from a screenshot through a 2D canvas of the page.
const pixel = async ([x, y]) => page.evaluate(async ({ data, x, y }) => {
  const picture = new Image();
  picture.src = "data:image/png;base64," + data;
  await picture.decode();
  const canvas = document.createElement("canvas");
  canvas.width = picture.width;
  canvas.height = picture.height;
  const context = canvas.getContext("2d");
  context.drawImage(picture, 0, 0);
  return Array.from(context.getImageData(x * 2, y * 2, 1, 1).data.slice(0, 3));
}, { data: (await page.screenshot()).toString("base64"), x, y });
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// Waits until `test` holds, looking again every `every` ms; false when `ms` went by first.
const until = async (test, ms, every = 250) => {
  for (const end = Date.now() + ms; Date.now() < end; await sleep(every)) if (await test()) return true;
  return test();
};
// The first console line from `from` on that matches, or null.
const seen = (pattern, from = 0) => {
  for (let i = from; i < lines.length; i++) if (pattern.test(lines[i])) return { at: i, match: lines[i].match(pattern) };
  return null;
};
const logged = async (pattern, from, ms, what) => {
  if (!(await until(() => seen(pattern, from) !== null, ms, 100))) await fail(`the page never logged ${what}`);
  return seen(pattern, from);
};
const orange = ([r, g, b]) => r > 200 && g > 140 && g < 220 && b < 120;  // the primary buttons
const tapAt = async ([x, y]) => { await page.touchscreen.tap(x, y); await sleep(150); };
// A finger put down, moved in small steps and lifted, as a drag on a phone.
const drag = async ([fromX, fromY], [toX, toY], moves = 8) => {
  const touch = (type, x, y) => cdp.send("Input.dispatchTouchEvent",
    { type, touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 1 }] });
  await touch("touchStart", fromX, fromY);
  for (let i = 1; i <= moves; i++) {
    await sleep(20);
    await touch("touchMove", fromX + (toX - fromX) * i / moves, fromY + (toY - fromY) * i / moves);
  }
  await sleep(20);
  await touch("touchEnd", toX, toY);
};

const folder = () => page.evaluate(() => {
  const exists = (path) => FS.analyzePath(path).exists;
  return { settings: exists("/data/settings.json"), content: exists("/data/FlickwellUpdateData/api_json") };
});
const savedForm = () => page.evaluate(() => {
  if (!FS.analyzePath("/data/settings.json").exists) return null;
  const settings = JSON.parse(FS.readFile("/data/settings.json", { encoding: "utf8" }));
  return settings.SavedRegFillData ? JSON.parse(settings.SavedRegFillData) : null;
});

// Places on the screen, in page pixels.
const RESTART = [195, 475];  // the "Restart needed" popup's Restart, with no Quit beside it in the browser
const RESTART_FILL = [120, 475];
const FIELDS = { name: [195, 336], email: [195, 425], division: [195, 516] };
const NAME_SECOND_LETTER = [74, 336];  // in the name field, between its first and second letters
const CONSENT = [62, 590];
const CONTINUE = [195, 666];
const CONTINUE_FILL = [100, 666];  // beside its word, where the button's colour shows
const HOST = [100, 253];  // the host-or-join screen's "Host a room", a pixel of its orange
const JOIN_A_ROOM = [195, 385];
const ROW_JOIN = [304, 178];  // the first row of the room list
const ROW_JOIN_FILL = [[274, 178], [304, 162], [304, 194]];
const GOT_IT = [195, 756];  // the match's rules panel
const GOT_IT_FILL = [120, 756];
const ANSWER_A = [195, 557];
const SLIDER = [195, 675];  // the placement slider's handle, player 2's
const SLIDE = 40;  // moves the striker 1.24 units, 34 pixels, to the right
const STRIKER = [229, 564];  // where that leaves the striker, on player 2's base line
const PULL = 45;  // pixels back towards the player: 1.6 units, a firm shot up the board
const SAVED_YES = [195, 442];  // the saved-form offer's "Yes, that's me"
const SAVED_YES_FILL = [120, 442];
const AWAY_SECONDS = 60;  // how long the page is frozen mid-match

// The music follows the first screen, and the page unpacks it for the game.
const musicCame = await until(async () => (await page.evaluate(() =>
  FS.analyzePath("/resources/sounds/music_quiz.wav").exists && FS.analyzePath("/resources/sounds/music_bonus.wav").exists))
  && seen(/^the music has come$/) !== null, 30000);
done("music");

// The first start downloads the content and asks for a restart; after it the registration form shows.
if (!(await until(async () => orange(await pixel(RESTART_FILL)), 90000))) await fail("no restart was asked for");
done("content");
const before = await folder();
await shot("restart");
await tapAt(RESTART);
const white = ([r, g, b]) => r > 245 && g > 245 && b > 245;
if (!(await until(async () => white(await pixel(FIELDS.name)), 30000))) await fail("the form did not show");
await shot("form");

// The "i" beside the music button plays the game tutorial: its pictures move on the page.
const VIDEO = { x: 60, y: 210, width: 270, height: 270 };
await tapAt([299, 38]);
await sleep(2000);  // the panel opens and the video starts
let picture = await page.screenshot({ clip: VIDEO });
const pictureMoves = await until(async () => {
  const next = await page.screenshot({ clip: VIDEO });
  const moved = !next.equals(picture);
  picture = next;
  return moved;
}, 10000, 500);
// Its card stands where the form had the dark sky: the tutorial is up, and what moved is its video.
await shot("tutorial");
const [cardRed, cardGreen, cardBlue] = await pixel([60, 150]);
const tutorialMoves = cardRed > 240 && cardGreen > 235 && cardBlue > 220 && pictureMoves;
await tapAt([195, 662]);  // skip
if (!(await until(async () => white(await pixel(FIELDS.name)), 10000))) await fail("the tutorial did not close");

// Key centres: the keyboard stands at the bottom, the whole width of the phone, under the form's fields.
// Shift makes a capital of the next letter only.
const ROW_Y = [662.6, 713.7, 763.7, 814.8];
const PITCH = 37.8;
const ROWS = ["qwertyuiop", "asdfghjkl", "zxcvbnm"];
const ROW_X = [24.7, 43.6, 81.2];
const DIGITS = "1234567890";  // the symbols layout's top row
const KEYS = { "@": [96.3, 814.8], ".": [292.6, 814.8], " ": [194.7, 814.8], shift: [36, 763.7],
  layout: [47.3, 814.8], done: [342, 814.8] };
const type = async (text) => {
  for (const c of text) {
    if (KEYS[c]) { await tapAt(KEYS[c]); continue; }
    if (DIGITS.includes(c)) {
      await tapAt(KEYS.layout);
      await tapAt([ROW_X[0] + PITCH * DIGITS.indexOf(c), ROW_Y[0]]);
      await tapAt(KEYS.layout);
      continue;
    }
    const lower = c.toLowerCase();
    if (c !== lower) await tapAt(KEYS.shift);
    const r = ROWS.findIndex((row) => row.includes(lower));
    await tapAt([ROW_X[r] + PITCH * ROWS[r].indexOf(lower), ROW_Y[r]]);
  }
};
await tapAt(FIELDS.name);
// A letter left out and put in afterwards: a tap between the two letters moves the caret there, and the key
// types there.
await type("aa");
await tapAt(NAME_SECOND_LETTER);
await type("d");
await tapAt(FIELDS.email);
await type("ada@school.org");
await tapAt(FIELDS.division);
await type("7B");
await shot("typed");
await tapAt(KEYS.done);
await tapAt(CONSENT);
await tapAt(CONTINUE);
if (!(await until(async () => orange(await pixel(HOST)), 10000))) await fail("the host-or-join screen did not show");
const hostButton = await pixel(HOST);
await shot("lobby");
done("registered");

// The native player's room, from the room list.
await roomOpen;
let mark = lines.length;
await tapAt(JOIN_A_ROOM);
if (!(await until(async () => (await Promise.all(ROW_JOIN_FILL.map(pixel))).some(orange), 15000))) await fail("the room list showed no room");
await shot("rooms");
await tapAt(ROW_JOIN);
await logged(/^in the room /, mark, 15000, "that it is in the room");
done("joined");

// The native player starts the match and shoots first; the rules panel comes up on the way in.
if (!(await until(async () => orange(await pixel(GOT_IT_FILL)), 30000))) await fail("the match's rules panel did not show");
await shot("rules");
await tapAt(GOT_IT);
const myTurn = await logged(/^turn \d+: player 2 shoots/, 0, 60000, "the turn of the page's player");
done("my turn");

// The page's turn: a question, answered by a tap (every answer of the test's content is right), then the
// slider moves the striker along the base line and a pull back and a release shoot it. Gives the answer's
// line and the board's line that the next turn begins with.
const playTurn = async (turn) => {
  const asked = await logged(/^asking question /, turn.at, 30000, "a question");
  await sleep(500);
  await shot("question");
  const answered = /^Sending (Correct|Wrong) Answer Message/;
  await until(async () => {
    if (seen(answered, asked.at)) return true;
    await tapAt(ANSWER_A);
    return seen(answered, asked.at) !== null;
  }, 25000, 500);
  const answer = await logged(answered, asked.at, 5000, "an answer");
  await sleep(300);
  await drag(SLIDER, [SLIDER[0] + SLIDE, SLIDER[1]]);
  const mark = lines.length;
  const shotMade = await until(async () => {
    if (seen(/^the striker is shot from/, mark)) return true;
    await sleep(700);  // the striker may still step aside from a piece it was put on
    await shot("aim");
    await drag(STRIKER, [STRIKER[0], STRIKER[1] + PULL]);
    await sleep(300);
    return seen(/^the striker is shot from/, mark) !== null;
  }, 15000, 0);
  if (!shotMade) await fail("the striker was not shot");
  const judged = await logged(/^shot judged /, mark, 30000, "the shot's judgement");
  const board = await logged(/^turn \d+: player \d shoots; the board: /, judged.at, 20000, "the board at the turn's end");
  return { answer, board };
};
const { answer, board } = await playTurn(myTurn);
done("answered");
await shot("after-shot");
done("shot");

// The phone goes to the background mid-match: its page is hidden, then frozen for a minute with no frame,
// timer or ping, as a phone does with a page whose app was switched away from or whose screen went off.
// (The browser's own freezing of a page is not at hand here, so the page is told it is hidden and frozen
// as a phone tells it, and its script is held in the debugger.) It keeps its place: back in front, it goes
// on with the match where the native player took it meanwhile, and neither side saw the other leave.
await page.evaluate(() => {
  Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
  Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
  document.dispatchEvent(new Event("visibilitychange"));
  document.dispatchEvent(new Event("freeze"));
});
await cdp.send("Debugger.enable");
await cdp.send("Debugger.pause");
const frozenAt = lines.length;
await sleep(AWAY_SECONDS * 1000);
const linesWhileFrozen = lines.length - frozenAt;
await cdp.send("Debugger.resume");
await cdp.send("Debugger.disable");
const away = lines.length;
await page.evaluate(() => {
  delete document.visibilityState;
  delete document.hidden;
  document.dispatchEvent(new Event("resume"));
  document.dispatchEvent(new Event("visibilitychange"));
});
done("back");
const again = await logged(/^turn \d+: player 2 shoots/, away, 90000, "a turn of the page's player after it came back");
const later = await playTurn(again);
await shot("back");
done("played after coming back");
const leftOnPage = lines.slice(frozenAt).filter((line) =>
  /left the room$|has left the match$|connection to the room was lost|in no room|[Dd]isconnected/.test(line));

// A reload: the content and the saved form are still there, and the form is offered again. The page's files
// are asked about, not fetched again: what comes over the wire until the offer shows is counted.
let reloadBytes = 0;
const reloaded = [];
cdp.on("Network.responseReceived", (event) => {
  reloaded.push(`${event.response.status} ${event.response.url.replace(url, "/")}`);
});
cdp.on("Network.loadingFinished", (event) => { reloadBytes += event.encodedDataLength; });
await page.reload();
await page.waitForFunction(() => document.getElementById("loading").hidden, null, { timeout: 60000 });
const reloadShownBytes = reloadBytes;
if (!(await until(async () => orange(await pixel(SAVED_YES_FILL)), 30000))) await fail("the saved form was not offered");
const reloadOfferBytes = reloadBytes;
const after = await folder();
const form = await savedForm();
await shot("offer");
await tapAt(SAVED_YES);
// The continue button takes taps only with all three fields valid and the consent given.
const continueLit = await until(async () => orange(await pixel(CONTINUE_FILL)), 5000);
await shot("reloaded");
await tapAt(CONTINUE);
const lobbyAgain = await until(async () => orange(await pixel(HOST)), 10000);
done("reloaded");
await browser.close();
keepConsole();
input.close();  // the standard input would keep the program running
process.stdin.destroy();
console.log(JSON.stringify({ firstScreenBytes, musicCame, errors, before, after, hostButton, tutorialMoves, form, continueLit,
  lobbyAgain, answer: answer.match[1], board: lines[board.at], reloadShownBytes, reloadOfferBytes, reloaded,
  answerAfterAway: later.answer.match[1], boardAfterAway: lines[later.board.at], leftOnPage, linesWhileFrozen, steps,
  lines }));
