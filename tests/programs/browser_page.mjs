// Drives the browser's game in Chromium as a phone would (390 x 844, touch only), against a running server:
//   node browser_page.mjs URL
// Prints one JSON line: what went over the wire before the first screen, what the page logged as errors,
// what the data folder held before and after a reload, whether the tutorial video's pictures move, and the
// colour where the host-or-join screen's "Host a room" button stands once the form was filled in through the
// game's own keyboard.
import { createRequire } from "module";

const require = createRequire(process.env.FLICKWELL_NODE_MODULES + "/");
const { chromium } = require("playwright-core");

const url = process.argv[2];
const SETTLE_MS = 45000;
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  args: ["--no-sandbox", "--autoplay-policy=no-user-gesture-required"] });
const context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true,
  deviceScaleFactor: 2, ignoreHTTPSErrors: true });
const page = await context.newPage();
const errors = [];
page.on("console", (message) => { if (message.type() === "error") errors.push(message.text()); });
page.on("pageerror", (error) => errors.push(String(error)));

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

const folder = () => page.evaluate(() => {
  const exists = (path) => FS.analyzePath(path).exists;
  return { settings: exists("/data/settings.json"), content: exists("/data/FlickwellUpdateData/api_json") };
});
// The content downloads at the first start; the data folder is written back every two seconds.
await page.waitForTimeout(SETTLE_MS);
const before = await folder();

// The first download ends with a popup asking for a restart; after it the registration form shows.
const shot = (name) => page.screenshot({ path: `${process.env.FLICKWELL_SHOTS || "/tmp"}/flickwell-${name}.png` });
// The colour of one page pixel in a screenshot, read back through a 2D canvas of the page.
const pixel = (png, [x, y]) => page.evaluate(async ({ data, x, y }) => {
  const picture = new Image();
  picture.src = "data:image/png;base64," + data;
  await picture.decode();
  const canvas = document.createElement("canvas");
  canvas.width = picture.width;
  canvas.height = picture.height;
  const context = canvas.getContext("2d");
  context.drawImage(picture, 0, 0);
  return Array.from(context.getImageData(x * 2, y * 2, 1, 1).data.slice(0, 3));
}, { data: png.toString("base64"), x, y });
const tapAt = async ([x, y]) => { await page.touchscreen.tap(x, y); await page.waitForTimeout(250); };
await shot("restart");
await tapAt([195, 440]);
await page.waitForTimeout(8000);
await shot("form");

// The "i" beside the music button plays the game tutorial: its pictures move on the page.
const VIDEO = { x: 60, y: 210, width: 270, height: 270 };
await tapAt([299, 38]);
await page.waitForTimeout(2500);
const tutorialBefore = await page.screenshot({ clip: VIDEO });
await page.waitForTimeout(1500);
const tutorialAfter = await page.screenshot({ clip: VIDEO });
// Its card stands where the form had the dark sky: the tutorial is up, and what moved is its video.
const [cardRed, cardGreen, cardBlue] = await pixel(await shot("tutorial"), [60, 150]);
const tutorialMoves = cardRed > 240 && cardGreen > 235 && cardBlue > 220 && !tutorialBefore.equals(tutorialAfter);
await tapAt([195, 662]);  // skip
await page.waitForTimeout(1000);

// Key centres in page pixels (390 x 844) while the keyboard stands at the top, clear of the form's fields.
// Shift stays on until the letters key, so capitals come last in a field.
const ROW_Y = [29.6, 80.7, 130.7, 181.8];
const PITCH = 37.8;
const ROWS = ["qwertyuiop", "asdfghjkl", "zxcvbnm"];
const ROW_X = [24.7, 43.6, 81.2];
const DIGITS = "1234567890";  // the symbols layout's top row
const KEYS = { "@": [96.3, 181.8], ".": [292.6, 181.8], " ": [194.7, 181.8], shift: [36, 130.7],
  layout: [47.3, 181.8], done: [342, 181.8] };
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
const FIELDS = { name: [195, 336], email: [195, 425], division: [195, 516] };
await tapAt(FIELDS.name);
await type("ada");
await tapAt(FIELDS.email);
await type("ada@school.org");
await tapAt(FIELDS.division);
await type("7B");
await shot("typed");
await tapAt(KEYS.done);
await tapAt([62, 579]);  // consent
await tapAt([195, 644]);  // continue
await page.waitForTimeout(3000);
// The host-or-join screen's "Host a room" button, where the form had the dark sky.
const HOST = [100, 250];
const hostButton = await pixel(await shot("lobby"), HOST);
await page.reload();
await page.waitForFunction(() => document.getElementById("loading").hidden, null, { timeout: 60000 });
await page.waitForTimeout(15000);
const after = await folder();
await shot("reloaded");
await browser.close();
console.log(JSON.stringify({ firstScreenBytes, errors, before, after, hostButton, tutorialMoves }));
