// What the page's tests in Debian's headless Chromium share: the page's
// server, a phone's emulation (390x844 CSS pixels at 3x with touch), the
// game's state through the page's tq_page_* calls, touch taps on cells and
// controls, the pixels of a screenshot, and the native build's dump for the
// same seed and script lines.
const { execFileSync, spawn } = require("child_process");
const net = require("net");
const zlib = require("zlib");
const puppeteer = require("puppeteer-core");

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

async function freePort() {
  return new Promise((done) => {
    const s = net.createServer().listen(0, "127.0.0.1", () => {
      const { port } = s.address();
      s.close(() => done(port));
    });
  });
}

// scripts/web-serve on PORT, once it takes connections.
async function startServer(webServe, pageDir, port) {
  const server = spawn(webServe, [pageDir, String(port)], { stdio: "inherit" });
  for (let i = 0; i < 100; ++i) {
    const up = await new Promise((done) => {
      const c = net.connect(port, "127.0.0.1", () => { c.end(); done(true); });
      c.on("error", () => done(false));
    });
    if (up) return server;
    await sleep(100);
  }
  server.kill();
  throw new Error("the page's server did not start");
}

function launch(profile) {
  return puppeteer.launch({
    executablePath: "/usr/bin/chromium",
    headless: "new",
    userDataDir: profile,
    args: ["--disable-gpu", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", "--autoplay-policy=user-gesture-required",
      ...(process.getuid() === 0 ? ["--no-sandbox"] : [])],
  });
}

async function until(what, fn, ms = 60000) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > end) throw new Error("gave up waiting for " + what);
    await sleep(100);
  }
}

// The game's state as the page reports it, and its adverts.
const state = (page) =>
  page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._tq_page_state())));
const ads = (page) =>
  page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._tq_page_ads())));

// Canvas pixels to the page's CSS pixels, where a finger lands: a cell's
// centre ([column, row]) or a shown control's (its name); null when not shown.
async function toPage(page, what) {
  return page.evaluate((what) => {
    const c = document.getElementById("canvas");
    const r = c.getBoundingClientRect();
    let at;
    if (typeof what === "string") {
      Module.stringToUTF8(what, Module._tq_page_name_buffer(), 64);
      at = [Module._tq_page_control(0), Module._tq_page_control(1)];
    } else {
      at = [Module._tq_page_cell(what[0], what[1], 0), Module._tq_page_cell(what[0], what[1], 1)];
    }
    if (at[0] < 0) return null;
    return { x: r.left + (at[0] * r.width) / c.width, y: r.top + (at[1] * r.height) / c.height };
  }, what);
}

async function tapControl(page, name) {
  const at = await toPage(page, name);
  if (!at) throw new Error("control " + name + " is not shown");
  await page.touchscreen.tap(at.x, at.y);
}

async function tapCell(page, cell) {
  const at = await toPage(page, cell);
  if (!at) throw new Error("no board to tap");
  await page.touchscreen.tap(at.x, at.y);
}

async function settled(page) {
  await sleep(250);
  return until("the board to settle", async () => {
    const s = await state(page);
    return s.settled && s;
  });
}

// The cells with a neighbour of the same number, the smallest numbers and the
// lowest rows first: a tap there merges (in the tutorial only at its hand).
function mergeable(board) {
  const found = [];
  for (let r = 0; r < board.length; ++r)
    for (let c = 0; c < board[r].length; ++c)
      if ([[1, 0], [-1, 0], [0, 1], [0, -1]].some(([dc, dr]) =>
        board[r + dr] && board[r + dr][c + dc] === board[r][c]))
        found.push({ v: board[r][c], cell: [c, r] });
  found.sort((a, b) => a.v - b.v || b.cell[1] - a.cell[1] || a.cell[0] - b.cell[0]);
  return found.map((f) => f.cell);
}

// Taps on cells that can merge until `want` merges have scored; a tap that
// does nothing (the tutorial's first step wants its own cell) is kept too,
// and the tutorial's second step is closed by touch. Adds the script lines
// the native build replays to `lines`; returns the merges made.
async function playMerges(page, want, lines) {
  let merges = 0;
  for (let tries = 0; tries < 30 && merges < want; ++tries) {
    const now = await settled(page);
    if (await toPage(page, "tutorial-done")) {
      await tapControl(page, "tutorial-done");
      lines.push("press tutorial-done", "settle");
      continue;
    }
    const cells = mergeable(now.board);
    if (!cells.length) break;
    const cell = cells[tries % cells.length];
    await tapCell(page, cell);
    lines.push(`tap ${cell[0]} ${cell[1]}`, "settle");
    if ((await settled(page)).score > now.score) ++merges;
  }
  return merges;
}

// The pixels of a PNG (8 bits, RGB or RGBA, not interlaced) as RGBA rows.
function decodePng(png) {
  let at = 8, w = 0, h = 0, channels = 0;
  const idat = [];
  while (at < png.length) {
    const n = png.readUInt32BE(at), type = png.toString("latin1", at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + n);
    if (type === "IHDR") {
      w = body.readUInt32BE(0);
      h = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0 || ![2, 6].includes(body[9]))
        throw new Error("a PNG this test cannot read");
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === "IDAT") {
      idat.push(body);
    }
    at += 12 + n;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = w * channels, out = Buffer.alloc(w * h * 4), prev = Buffer.alloc(stride);
  for (let y = 0; y < h; ++y) {
    const filter = raw[y * (stride + 1)];
    const row = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? row[i - channels] : 0, b = prev[i];
      const c = i >= channels ? prev[i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const pred = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      row[i] = (row[i] + pred) & 255;
    }
    row.copy(prev);
    for (let x = 0; x < w; ++x)
      for (let k = 0; k < 4; ++k)
        out[(y * w + x) * 4 + k] = k < channels ? row[x * channels + k] : 255;
  }
  return { w, h, px: out };
}

// The same game in the native build: its script lines, then its dump.
function nativeDump(native, seed, lines) {
  const script = [...lines, "dump"];
  const out = execFileSync(native, ["--headless", "--memory-store", "--seed", String(seed),
    "--size", "1170x2532", "--script", "-"], { input: script.join("\n") + "\n" });
  const all = out.toString().trim().split("\n");
  return JSON.parse(all[all.length - 1]);
}

// A new tab with a phone's emulation on `url`, once the game's first frame
// shows; `log` gathers the lines the page prints in the console (its log).
async function openPhone(context, url) {
  const page = await context.newPage();
  await page.emulate({
    viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) " +
      "Chrome/156.0.0.0 Mobile Safari/537.36",
  });
  page.on("pageerror", (e) => console.log("page error: " + e.message));
  const fromWorker = [];
  page.on("response", (r) => { if (r.fromServiceWorker()) fromWorker.push(r.url()); });
  const log = [];
  page.on("console", (m) => { if (m.type() === "log") log.push(m.text()); });
  await page.goto(url);
  await until("the first frame", () =>
    page.evaluate(() => document.getElementById("loading").classList.contains("gone")));
  return { page, fromWorker, log };
}

module.exports = {
  sleep, freePort, startServer, launch, until, state, ads, toPage, tapControl, tapCell, settled,
  mergeable, playMerges, decodePng, nativeDump, openPhone,
};
