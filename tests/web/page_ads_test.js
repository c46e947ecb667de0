// The page's advert modes other than the default (free), each on a fresh
// profile at 390x844 @3x with touch taps, as a player sees them, and each
// held against the native build's dump for the same seed and taps:
//   serve: the house banner along the bottom in its one colour (a new one
//     when the page loses or gains the focus), the rewarded card with its countdown over the whole game
//     (it takes every touch; closed early, here by the back gesture, it pays
//     nothing; watched to its end it arms the hammer), and the interstitial
//     card over the menu;
//   fail and off: no banner and no card, the power-up not granted, its flag
//     left pending, the game's log saying why (in the page's console, as in
//     the desktop's log file), and the game playing on: nothing waits;
//   an unknown mode: logged, and the default's adverts.
// usage: node page_ads_test.js PAGE_DIR WEB_SERVE NATIVE_TUMBLEQUIN [SHOTS_DIR]
const fs = require("fs");
const os = require("os");
const path = require("path");
const t = require("./page_support");

const [pageDir, webServe, native, shotsDir] = process.argv.slice(2);
const SEED = 5;
const failures = [];
function check(ok, what) {
  console.log((ok ? "ok   " : "FAIL ") + what);
  if (!ok) failures.push(what);
}

// The house adverts' colours on screen: the banner's amber strip (FLAT: as
// the desktop's window draws it, one colour from end to end) and the card's
// white sheet.
const STRIP = (r, g, b) => r > 150 && g > 110 && b < 110 && r - b > 90;
const FLAT = (r, g, b) => Math.abs(r - 250) < 4 && Math.abs(g - 204) < 4 && Math.abs(b - 77) < 4;
const SHEET = (r, g, b) => r > 235 && g > 235 && b > 245;

// A screenshot of the page, kept as SHOTS_DIR/NAME.png when a folder is
// given; count(is, top, bottom) is how many of its pixels in the band of
// rows from `top` to `bottom` (fractions of its height) are of a colour,
// and `all` the pixels in that band.
async function screen(page, name) {
  const png = await page.screenshot({ captureBeyondViewport: false });
  if (shotsDir && name) fs.writeFileSync(path.join(shotsDir, name + ".png"), png);
  const { w, h, px } = t.decodePng(png);
  return {
    count(is, top, bottom) {
      let n = 0;
      for (let y = Math.floor(top * h); y < Math.floor(bottom * h); ++y)
        for (let x = 0; x < w; ++x) {
          const i = (y * w + x) * 4;
          if (is(px[i], px[i + 1], px[i + 2])) ++n;
        }
      return n;
    },
    all: (top, bottom) => w * (Math.floor(bottom * h) - Math.floor(top * h)),
  };
}

// What the page and the native build both report of the game and its adverts.
function fromPage(s, a) {
  return { board: s.board, score: s.score, state: s.state, mallet_active: s.mallet_active,
    slots: a.slots, inter_try_count: a.inter_try_count, rewarded_try_count: a.rewarded_try_count,
    flags: a.flags, card: a.card !== null };
}
function fromDump(d, flags) {
  const kept = {};
  for (const f of flags) kept[f] = d.keys[f] || 0;
  return { board: d.board, score: d.score, state: d.state, mallet_active: d.mallet_active,
    slots: d.ads.slots, inter_try_count: d.ads.inter_try_count,
    rewarded_try_count: d.ads.rewarded_try_count, flags: kept, card: d.ads.shown !== null };
}
// The native build's scripted loads finish a frame after they are asked
// for, the page's after its latency: with `loads` the page's rewarded slots
// are given the time to fill first.
async function matchesNative(page, lines, what, loads = false) {
  if (loads) await filled(page);
  const a = await t.ads(page);
  const mine = fromPage(await t.state(page), a);
  const theirs = fromDump(t.nativeDump(native, SEED, lines), Object.keys(a.flags));
  const same = JSON.stringify(mine) === JSON.stringify(theirs);
  check(same, what + " as in the native build" +
    (same ? "" : `: page ${JSON.stringify(mine)}, native ${JSON.stringify(theirs)}`));
}

async function filled(page) {
  await t.until("both rewarded videos loaded", async () =>
    (await t.ads(page)).slots.every((s) => s), 10000);
}

// The page on ?ads=MODE in a profile of its own (nothing kept from another
// mode's run): its tab, and the lines of its log as they come.
async function openMode(browser, port, mode) {
  const context = await browser.createIncognitoBrowserContext();
  const { page, log } = await t.openPhone(context,
    `http://127.0.0.1:${port}/?seed=${SEED}&ads=${mode}`);
  return { context, page, log };
}

async function serve(browser, port) {
  const { context, page, log } = await openMode(browser, port, "serve");
  // The banner: the strip along the bottom edge once the first load is done.
  const first = await t.until("the banner", async () => (await t.ads(page)).banner, 10000)
    .catch(() => null);
  const shot = await screen(page, "serve-banner");
  const strip = shot.count(STRIP, 0.965, 1), flat = shot.count(FLAT, 0.965, 1);
  check(first && strip > shot.all(0.965, 1) / 2,
    `the house banner shows along the bottom (${first}, ${strip} pixels)`);
  // Drawn in its one colour to both ends, as on the desktop: its box's edge
  // is not spread along it (the page samples its shapes linearly).
  check(flat > strip * 0.9, `the banner's strip is one colour (${flat} of ${strip} pixels)`);
  // A new banner whenever the page loses or gains the focus, as the window's.
  const banners = [first];
  for (const change of ["blur", "focus"]) {
    await page.evaluate((change) => window.dispatchEvent(new FocusEvent(change)), change);
    banners.push(await t.until("a new banner", async () => {
      const b = (await t.ads(page)).banner;
      return b !== banners[banners.length - 1] && b;
    }, 5000).catch(() => null));
  }
  check(banners.every((b) => b), `losing and gaining the focus each brought a new banner ` +
    JSON.stringify(banners));
  const lines = ["focus lost", "focus gained"];

  await t.tapControl(page, "play");
  await t.until("play", async () => (await t.state(page)).state === "Playing");
  lines.push("begin");
  const merges = await t.playMerges(page, 3, lines);
  check(merges === 3, "three merges by touch under the banner");
  await matchesNative(page, lines, "the board under the banner", true);

  // The hammer's rewarded card: over the whole game, counting down.
  await filled(page);
  const before = await t.state(page);
  await t.tapControl(page, "hammer");
  const card = await t.until("the rewarded card", async () => {
    const a = await t.ads(page);
    return a.card && a.countdown && a;
  }, 5000).catch(() => null);
  check(card && card.card === "POWER-UP" && /^[1-5]$/.test(card.countdown),
    "the hammer's rewarded card shows its countdown " + JSON.stringify(card));
  const sheet = (await screen(page, "serve-rewarded")).count(SHEET, 0, 1);
  check(sheet > 1170 * 2532 / 4, `the card's sheet covers the game (${sheet} pixels)`);
  // It takes every touch: a tap on the board under it does nothing.
  await t.tapCell(page, [2, 4]);
  await t.sleep(300);
  const under = await t.state(page);
  check(JSON.stringify(under.board) === JSON.stringify(before.board) && !under.mallet_active,
    "a tap on the board under the card reached nothing");
  const counted = [card ? card.countdown : ""];
  const earned = await t.until("the reward", async () => {
    const a = await t.ads(page);
    if (a.countdown && counted[counted.length - 1] !== a.countdown) counted.push(a.countdown);
    return (await t.state(page)).mallet_active && a.countdown === "Reward earned!" && a;
  }, 8000).catch(() => null);
  check(earned && earned.card && counted.join(",").endsWith("3,2,1,Reward earned!"),
    `the countdown ran out (${counted.join(", ")}) and armed the hammer with the card still up`);
  check(log.some((l) => l.endsWith("HandleRewardedAdRewarded event received for 1 power-up")),
    "the log says the reward was paid");
  await screen(page, "serve-rewarded-earned");
  await t.tapControl(page, "ad-close");
  await t.until("the card closed", async () => (await t.ads(page)).card === null, 5000);
  await t.tapCell(page, [2, 4]);
  await t.settled(page);
  // The script driver's stand-in pays a rewarded video 1 s after it shows,
  // and closes it itself.
  lines.push("press hammer", "tap 2 4", "wait 2", "tap 2 4", "settle");
  await matchesNative(page, lines, "the hammer smashed the tapped tile", true);

  // Closed before its countdown ends, by the back gesture, the card pays
  // nothing and the flag stays; the back key reaches nothing under the card.
  await filled(page);
  await t.tapControl(page, "hammer");
  await t.until("the rewarded card", async () => (await t.ads(page)).card, 5000);
  await page.goBack();
  const gone = await t.until("the card closed", async () => (await t.ads(page)).card === null,
    5000).catch(() => false);
  check(gone, "the back gesture closed the rewarded card");
  await t.sleep(5500);  // past the countdown it would have run
  lines.push("press hammer", "key escape", "wait 6");
  const closed = await t.ads(page);
  check(!(await t.state(page)).mallet_active && closed.flags.hammer_reward === 1 &&
    !(await t.toPage(page, "stay")), "a card closed early armed nothing, left the hammer's " +
    "flag pending and opened no exit panel");
  await matchesNative(page, lines, "the card closed early", true);

  // The menu shows an interstitial card first; closed, the menu is there.
  await t.tapControl(page, "menu");
  const inter = await t.until("the interstitial", async () => (await t.ads(page)).card, 5000)
    .catch(() => null);
  check(inter === "TUMBLEQUIN", `the menu brought an interstitial card (${inter})`);
  await screen(page, "serve-interstitial");
  await t.tapControl(page, "ad-close");
  await t.until("the card closed", async () => (await t.ads(page)).card === null, 5000);
  check(!!(await t.toPage(page, "continue")), "the menu shows once the card is closed");
  await t.tapControl(page, "continue");
  await t.until("play again", async () => (await t.state(page)).state === "Playing", 5000);
  await t.settled(page);
  lines.push("press menu", "press ad-close", "press continue", "wait 1", "settle");
  await matchesNative(page, lines, "the game after the interstitial", true);
  await context.close();
}

// fail and off: what a load's failure says in the game's log.
const FAILED = {
  fail: "Internal error: house adverts are set to fail",
  off: "No fill",
};

async function noAdverts(browser, port, mode) {
  const { context, page, log } = await openMode(browser, port, mode);
  // The loads fail and are retried three times, then no more: nothing waits.
  await t.until("the retries to end", async () => {
    const a = await t.ads(page);
    return a.inter_try_count === 3 && a.rewarded_try_count === 3;
  }, 15000).catch(() => null);
  const said = (what) => log.some((l) => l.endsWith(
    `${what} event received with message: ${FAILED[mode]}`));
  check(said("HandleRewardedAdFailedToLoad") && said("HandleFailedToReceiveAd"),
    `${mode}: the log says the rewarded and interstitial loads failed ("${FAILED[mode]}")`);
  const strip = (await screen(page, mode + "-menu")).count(STRIP, 0.9, 1);
  check((await t.ads(page)).banner === null && strip === 0, `${mode}: no banner (${strip})`);

  const lines = ["ads fail banner 1000", "ads fail interstitial 1000",
    "ads fail rewarded 1000", "begin"];
  await t.tapControl(page, "play");
  await t.until("play", async () => (await t.state(page)).state === "Playing");
  const merges = await t.playMerges(page, 3, lines);
  check(merges === 3, `${mode}: three merges by touch`);

  // The hammer: no card, nothing granted, its flag pending, the log says why.
  const heard = log.length;
  await t.tapControl(page, "hammer");
  await t.sleep(2000);
  const a = await t.ads(page);
  const s = await t.state(page);
  const after = log.slice(heard);
  check(a.card === null && !s.mallet_active && a.flags.hammer_reward === 1,
    `${mode}: the hammer showed no card and was not granted; its flag is pending`);
  check(after.some((l) => l.endsWith("HandleRewardedAdFailedToLoad event received with " +
    "message: " + FAILED[mode])), `${mode}: the log says the hammer's video failed to load ` +
    JSON.stringify(after));
  lines.push("press hammer", "wait 2");
  await matchesNative(page, lines, `${mode}: the hammer not granted`);

  // The game plays on: a merge scores, the menu opens with no card.
  check(await t.playMerges(page, 1, lines) === 1, `${mode}: a merge after the hammer's press`);
  await t.tapControl(page, "menu");
  await t.until("the menu", () => t.toPage(page, "continue"), 5000);
  const menuAds = await t.ads(page);
  check(menuAds.card === null, `${mode}: the menu opened with no interstitial`);
  await t.tapControl(page, "continue");
  await t.until("play again", async () => (await t.state(page)).state === "Playing", 5000);
  await t.settled(page);
  lines.push("press menu", "wait 1", "press continue", "wait 1", "settle");
  await matchesNative(page, lines, `${mode}: the game after the menu`);
  await context.close();
}

// A mode the page does not know: the log says so and the page plays as in
// the default, free (no banner; the power-up row works as page_test.js shows).
async function unknownMode(browser, port) {
  const { context, page, log } = await openMode(browser, port, "sometimes");
  await t.sleep(1500);  // past the first loads a banner would wait for
  check(log.some((l) => l.endsWith("page: no advert mode sometimes; free")) &&
    (await t.ads(page)).banner === null && (await t.ads(page)).slots.every((s) => s),
    "an unknown mode is logged and the adverts are the default's " + JSON.stringify(log));
  await context.close();
}

(async () => {
  const started = Date.now();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tq-page-ads-"));
  if (shotsDir) fs.mkdirSync(shotsDir, { recursive: true });
  const port = await t.freePort();
  const server = await t.startServer(webServe, pageDir, port);
  const browser = await t.launch(profile);
  try {
    await serve(browser, port);
    for (const mode of ["fail", "off"]) await noAdverts(browser, port, mode);
    await unknownMode(browser, port);
  } finally {
    await browser.close();
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  const seconds = Math.round((Date.now() - started) / 1000);
  if (failures.length) {
    console.log(`page_ads_test: ${failures.length} failed (${seconds} s)`);
    process.exit(1);
  }
  console.log(`page_ads_test: passed (${seconds} s)`);
})().catch((e) => {
  console.error("page_ads_test: " + e.stack);
  process.exit(1);
});
