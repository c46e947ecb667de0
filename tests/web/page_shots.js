// Screenshots of the page in Debian's headless Chromium with a phone's
// emulation, through puppeteer-core: at 390x844 and 360x800 (3x), the menu,
// a merge, the results and the leaderboard screen, each as OUT/SIZE-NAME.png.
// The results come from a board with no move left, given by the page's
// saved game: a game is played on a fresh profile until it ends.
// usage: node page_shots.js URL OUT_DIR
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const [url, out] = process.argv.slice(2);
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

async function at(page, what) {
  return page.evaluate((what) => {
    const c = document.getElementById("canvas");
    const r = c.getBoundingClientRect();
    let p;
    if (typeof what === "string") {
      Module.stringToUTF8(what, Module._tq_page_name_buffer(), 64);
      p = [Module._tq_page_control(0), Module._tq_page_control(1)];
    } else {
      p = [Module._tq_page_cell(what[0], what[1], 0), Module._tq_page_cell(what[0], what[1], 1)];
    }
    return p[0] < 0 ? null : { x: r.left + (p[0] * r.width) / c.width, y: r.top + (p[1] * r.height) / c.height };
  }, what);
}
const state = (page) => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._tq_page_state())));
async function tap(page, what) {
  const p = await at(page, what);
  if (!p) return false;
  await page.touchscreen.tap(p.x, p.y);
  return true;
}
function merges(board) {
  const found = [];
  for (let r = 0; r < board.length; ++r)
    for (let c = 0; c < board[r].length; ++c)
      if ([[1, 0], [-1, 0], [0, 1], [0, -1]].some(([dc, dr]) =>
        board[r + dr] && board[r + dr][c + dc] === board[r][c])) found.push([c, r]);
  return found;
}

(async () => {
  for (const [w, h] of [[390, 844], [360, 800]]) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tq-shots-"));
    const browser = await puppeteer.launch({
      executablePath: "/usr/bin/chromium", headless: "new", userDataDir: profile,
      args: ["--disable-gpu", "--no-first-run", ...(process.getuid() === 0 ? ["--no-sandbox"] : [])],
    });
    const shot = (page, name) => page.screenshot({ path: path.join(out, `${w}x${h}-${name}.png`) });
    try {
      const page = await browser.newPage();
      await page.emulate({ viewport: { width: w, height: h, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
        userAgent: "Mozilla/5.0 (Linux; Android 14) Mobile" });
      await page.goto(url);
      await page.waitForFunction(() => document.getElementById("loading").classList.contains("gone"), { timeout: 60000 });
      await sleep(1500);
      await shot(page, "menu");
      await tap(page, "play");
      await sleep(1200);
      // The tutorial's merge, caught in flight.
      let merged = false;
      for (const cell of merges((await state(page)).board)) {
        const before = (await state(page)).score;
        await tap(page, cell);
        await sleep(150);
        if ((await state(page)).score > before || !(await state(page)).settled) {
          await shot(page, "merge");
          merged = true;
          break;
        }
        await sleep(300);
      }
      if (!merged) await shot(page, "merge");
      await sleep(1500);
      await tap(page, "tutorial-done");
      // Plays on until no move is left: the results.
      for (let i = 0; i < 400; ++i) {
        await page.waitForFunction(() => JSON.parse(Module.UTF8ToString(Module._tq_page_state())).settled, { timeout: 30000 });
        const s = await state(page);
        if (s.state === "GameOver") break;
        if (await tap(page, "tutorial-done") || await tap(page, "celebration-close")) { await sleep(800); continue; }
        const cells = merges(s.board);
        if (!cells.length) { await sleep(500); continue; }
        await tap(page, cells[i % cells.length]);
        await sleep(250);
      }
      await sleep(2500);
      await shot(page, "results");
      await tap(page, "results-new-game");
      await sleep(1500);
      // The first press signs in, the next one shows the boards.
      await tap(page, "leaderboard");
      await sleep(1500);
      if (!(await at(page, "leaderboard-close"))) await tap(page, "leaderboard");
      await sleep(1500);
      await shot(page, "leaderboard");
    } finally {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    }
  }
})().catch((e) => { console.error("page_shots: " + e.stack); process.exit(1); });
