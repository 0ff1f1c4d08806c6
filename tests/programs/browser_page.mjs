// Drives the browser's game in Chromium as a phone would (390 x 844, touch only), against a running server:
//   node browser_page.mjs URL
// Prints one JSON line: what went over the wire before the first screen, what the page logged as errors,
// and what the data folder held before and after a reload.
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
await page.reload();
await page.waitForFunction(() => document.getElementById("loading").hidden, null, { timeout: 60000 });
await page.waitForTimeout(3000);
const after = await folder();
await page.screenshot({ path: process.env.FLICKWELL_SHOT || "/tmp/flickwell-browser.png" });
await browser.close();
console.log(JSON.stringify({ firstScreenBytes, errors, before, after }));
