// The page on a phone, in Debian's headless Chromium through puppeteer-core:
// 390x844 CSS pixels at 3x with touch. It checks that the page installs (no
// installability error, a service worker in control, the canvas at the
// device's pixels), plays a game with touch taps and holds the board against
// the native build's dump for the same seed and taps, arms the hammer through
// the page's adverts and smashes a tile with it, turns the sound off,
// takes the back key as the game's, checks that the small labels show and
// that text beyond the page's font is drawn, then stops the server
// and reloads: the service worker serves the page and the game and its
// settings are back; at another screen size the game is laid out and drawn
// again on the canvas's new pixels.
// usage: node page_test.js PAGE_DIR WEB_SERVE NATIVE_TUMBLEQUIN
const fs = require("fs");
const os = require("os");
const path = require("path");
const {
  sleep, freePort, startServer, launch, until, state, toPage, tapControl, settled, playMerges,
  decodePng, nativeDump: nativeRun, openPhone,
} = require("./page_support");

const [pageDir, webServe, native] = process.argv.slice(2);
const SEED = 5;
const failures = [];
function check(ok, what) {
  console.log((ok ? "ok   " : "FAIL ") + what);
  if (!ok) failures.push(what);
}

// Where a named object of the scene lands (a label's middle), in CSS pixels; null when not shown.
async function objectAt(page, name) {
  return page.evaluate((name) => {
    const c = document.getElementById("canvas");
    const r = c.getBoundingClientRect();
    Module.stringToUTF8(name, Module._tq_page_name_buffer(), 64);
    const at = [Module._tq_page_object(0), Module._tq_page_object(1)];
    if (at[0] < 0) return null;
    return { x: r.left + (at[0] * r.width) / c.width, y: r.top + (at[1] * r.height) / c.height };
  }, name);
}

// How many pixels of the label's colour (the game's pale lavender label
// text) are in a box about the named label, on the screen as it shows; asked
// again for up to 3 s (a panel may still be growing open) until at least `want`.
async function labelInk(page, name, halfWidth, halfHeight, want) {
  let n = -1;
  for (let tries = 0; tries < 15 && n < want; ++tries) {
    if (tries) await sleep(200);
    n = await labelInkNow(page, name, halfWidth, halfHeight);
  }
  return n;
}

async function labelInkNow(page, name, halfWidth, halfHeight) {
  const at = await objectAt(page, name);
  if (!at) return -1;
  const png = await page.screenshot({ clip: { x: at.x - halfWidth, y: at.y - halfHeight,
    width: 2 * halfWidth, height: 2 * halfHeight }, captureBeyondViewport: false });
  const { px } = decodePng(png);
  let n = 0;
  for (let i = 0; i < px.length; i += 4)
    if (px[i] > 110 && px[i] < 200 && px[i + 2] > 170 && px[i + 2] - px[i] > 40) ++n;
  return n;
}

// The same game in the native build: its script lines after play begins, then its dump.
const nativeDump = (lines) => nativeRun(native, SEED, ["begin", ...lines]);

(async () => {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tq-page-"));
  const port = await freePort();
  let server = await startServer(webServe, pageDir, port);
  const browser = await launch(profile);
  try {
    const url = `http://127.0.0.1:${port}/?seed=${SEED}`;
    let { page } = await openPhone(browser, url);

    // Installable: a worker in control, no installability error, the icons and manifest.
    await until("the service worker", () =>
      page.evaluate(() => navigator.serviceWorker.ready.then(() => true)));
    const cdp = await page.target().createCDPSession();
    const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
    check(installabilityErrors.length === 0,
      "no installability errors " + JSON.stringify(installabilityErrors));
    const manifest = await page.evaluate(() => fetch("manifest.webmanifest").then((r) => r.json()));
    check(manifest.display === "standalone" && manifest.orientation === "portrait" &&
      ["192x192", "512x512"].every((s) => manifest.icons.some((i) => i.sizes === s)) &&
      manifest.icons.some((i) => i.purpose === "maskable"), "the manifest's display and icons");
    const canvas = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      return { w: c.width, h: c.height, cw: c.clientWidth, ch: c.clientHeight,
        touch: getComputedStyle(c).touchAction, select: getComputedStyle(document.body).userSelect };
    });
    check(canvas.w === 1170 && canvas.h === 2532 && canvas.cw === 390 && canvas.ch === 844,
      "the canvas fills the screen at the device's pixels " + JSON.stringify(canvas));
    check(canvas.touch === "none" && canvas.select === "none", "no browser gestures or selection");
    // The loading screen is painted before the program is fetched: its title
    // is the page's largest paint, and the downloads must not hold it back.
    const order = await page.evaluate(() => {
      const paint = performance.getEntriesByName("first-contentful-paint")[0];
      const program = performance.getEntriesByType("resource")
        .find((e) => e.name.endsWith("/tumblequin_page.js"));
      return { paint: paint && paint.startTime, program: program && program.startTime };
    });
    check(order.paint > 0 && order.program >= order.paint,
      "the program is fetched after the loading screen is painted " + JSON.stringify(order));

    // Text beyond the page's font: Greek, Cyrillic and more Latin from its
    // fallback cut, anything else (Chinese here) as replacement marks; never nothing.
    const drawn = (text) => page.evaluate((text) => {
      Module.stringToUTF8(text, Module._tq_page_name_buffer(), 64);
      return JSON.parse(Module.UTF8ToString(Module._tq_page_text()));
    }, text);
    for (const [text, marks] of [["Zo\u00eb", false], ["\u03a9\u03bc\u03ad\u03b3\u03b1", false],
      ["\u0416\u0435\u043d\u044f", false], ["Nguy\u1ec5n \u01a0", false], ["\u2192 \u20b9", false],
      ["\u674e\u5c0f\u9f99", true]]) {
      const t = await drawn(text);
      check(t && t.ink > 0 && t.marks === marks,
        `${JSON.stringify(text)} is drawn ${marks ? "as replacement marks" : "from the fonts"} ` +
        JSON.stringify(t));
    }

    // A game, by touch: play, then merges wherever the board offers one.
    await tapControl(page, "play");
    await until("play", async () => (await state(page)).state === "Playing");
    const sound = await page.evaluate(() => !!(Module.SDL2 && Module.SDL2.audioContext));
    check(sound, "the first touch opened the sound device");
    // Taps on cells that can merge until three merges have scored.
    const lines = [];
    const merges = await playMerges(page, 3, lines);
    const played = await settled(page);
    const dump = nativeDump(lines);
    check(merges === 3, `three merges by touch (${lines.filter((l) => l !== "settle").join(", ")})`);
    check(JSON.stringify(played.board) === JSON.stringify(dump.board) &&
      played.score === dump.score,
      `the board and score (${played.score}) match the native build's (${dump.score})`);
    // Labels small enough to be blended straight into the pixels show on the
    // page's canvas too: the top bar's SCORE.
    const scoreInk = await labelInk(page, "score_label", 30, 8, 20);
    check(scoreInk > 20, `the top bar's SCORE label is drawn (${scoreInk} pixels)`);

    // A power-up on the page's advert mode, free: the hammer's video is
    // granted at once, it arms, and the next tap smashes the tile there,
    // as the native build does for the same taps.
    await tapControl(page, "hammer");
    const armed = await until("the hammer armed", async () =>
      (await state(page)).mallet_active, 5000).catch(() => false);
    check(armed, "the hammer's video was granted on the page");
    if (armed) {
      const at = await toPage(page, [2, 4]);
      await page.touchscreen.tap(at.x, at.y);
      const smashed = await settled(page);
      // The script driver's stand-in pays a rewarded video 1 s after it shows.
      lines.push("press hammer", "wait 2", "tap 2 4", "settle");
      const dumped = nativeDump(lines);
      check(!smashed.mallet_active && JSON.stringify(smashed.board) !== JSON.stringify(played.board) &&
        JSON.stringify(smashed.board) === JSON.stringify(dumped.board) && dumped.mallet_active === false,
        "the armed hammer smashed the tapped tile as in the native build");
    }

    // A double tap does not zoom the page.
    await page.touchscreen.tap(195, 40);
    await page.touchscreen.tap(195, 40);
    check(await page.evaluate(() => visualViewport.scale === 1 && scrollY === 0),
      "no zoom or scrolling after a double tap");

    // The trophy opens the game's leaderboard screen on the local boards (the
    // first press signs in, as on the desktop; the next one shows them).
    await tapControl(page, "leaderboard");
    await sleep(1000);
    if (!(await toPage(page, "leaderboard-close"))) await tapControl(page, "leaderboard");
    await until("the leaderboard screen", () => toPage(page, "leaderboard-close"), 5000);
    check(true, "the trophy opened the leaderboard screen");
    await sleep(1000);  // it grows open first
    const titleInk = await labelInk(page, "high_score_title", 60, 10, 30);
    check(titleInk > 30, `the BEST SCORE board title is drawn (${titleInk} pixels)`);
    await tapControl(page, "leaderboard-close");
    await until("the leaderboard screen closed", async () =>
      !(await toPage(page, "leaderboard-close")), 5000);
    await sleep(500);

    // The sound switch; the back key opens the game's exit panel.
    await tapControl(page, "sound");
    await until("the sound off", async () => (await state(page)).sound === 0, 5000);
    await page.goBack();
    await until("the exit panel", () => toPage(page, "stay"), 5000);
    check(true, "the back key opened the exit panel");
    await tapControl(page, "stay");
    await sleep(1000);
    await until("play again", async () => (await state(page)).state === "Playing", 5000);
    const before = await settled(page);
    await sleep(2500);  // the page writes its storage back every second

    // Offline: no server at all, a new visit.
    server.kill();
    server = null;
    await page.close();
    const again = await openPhone(browser, url);
    page = again.page;
    const back = await state(page);
    check(again.fromWorker.some((u) => u.endsWith(".wasm")) &&
      again.fromWorker.some((u) => u.endsWith(".data")), "the service worker served the page");
    check(JSON.stringify(back.board) === JSON.stringify(before.board) &&
      back.score === before.score, "the game is kept across the offline visit");
    check(back.sound === 0, "the sound setting is kept");
    // The services' files beside the settings, back from the browser's storage.
    const kept = await page.evaluate(() => FS.readdir("/data").filter((n) =>
      FS.isFile(FS.stat("/data/" + n).mode) && FS.stat("/data/" + n).size > 0));
    check(["leaderboards.sqlite3", "reminders.sqlite3", "events.sqlite3"].every((n) =>
      kept.includes(n)), "the services' files are kept beside the settings " + JSON.stringify(kept));
    check(!!(await toPage(page, "continue")), "the menu offers to continue");

    // Another screen size: the canvas takes its pixels and the game is drawn
    // again there, whole and at its new places.
    await page.setViewport({ width: 360, height: 800, deviceScaleFactor: 3, isMobile: true,
      hasTouch: true });
    const resized = await until("the canvas at the new size", () => page.evaluate(() => {
      const c = document.getElementById("canvas");
      return c.width === 1080 && c.height === 2400 && { w: c.width, h: c.height };
    }), 10000);
    // The game lays itself out on the canvas's new pixels (its board in the
    // middle of them), and draws there.
    const middle = (e) => Math.abs(e[0] + e[1] - resized.w) < 0.02 * resized.w;
    let edges = [];
    for (let tries = 0; tries < 25 && !middle(edges); ++tries) {
      if (tries) await sleep(200);
      edges = await page.evaluate(() => [Module._tq_page_cell(0, 0, 0),
        Module._tq_page_cell(5, 0, 0)]);
    }
    const resizedInk = await labelInk(page, "score_label", 30, 8, 20);
    check(middle(edges) && resizedInk > 20,
      `at 360x800 the canvas is ${resized.w}x${resized.h}, the board's first and last columns ` +
      `at x ${edges.map(Math.round).join(" and ")}, the SCORE label drawn (${resizedInk} pixels)`);
  } finally {
    await browser.close();
    if (server) server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  if (failures.length) {
    console.log(`page_test: ${failures.length} failed`);
    process.exit(1);
  }
  console.log("page_test: passed");
})().catch((e) => {
  console.error("page_test: " + e.stack);
  process.exit(1);
});
