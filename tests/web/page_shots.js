// Drives the game's page in Debian's headless Chromium through puppeteer-core
// and takes screenshots. Steps, in order: wait:MS, click:X,Y (a press held for
// 80 ms, as a finger), shot:FILE. The page's console goes to standard output.
// usage: node page_shots.js URL PROFILE_DIR STEP...
const puppeteer = require("puppeteer-core");

(async () => {
  const [url, profile, ...steps] = process.argv.slice(2);
  const browser = await puppeteer.launch({
    executablePath: "/usr/bin/chromium",
    headless: "new",
    userDataDir: profile,
    args: ["--disable-gpu", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync",
           ...(process.getuid() === 0 ? ["--no-sandbox"] : [])],
  });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 540, height: 960 });
    page.on("console", (m) => console.log("page: " + m.text()));
    page.on("pageerror", (e) => console.log("page error: " + e.message));
    await page.goto(url);
    for (const step of steps) {
      const at = step.indexOf(":");
      const op = step.slice(0, at), arg = step.slice(at + 1);
      if (op === "wait") {
        await new Promise((done) => setTimeout(done, Number(arg)));
      } else if (op === "click") {
        const [x, y] = arg.split(",").map(Number);
        await page.mouse.click(x, y, { delay: 80 });
      } else if (op === "shot") {
        await page.screenshot({ path: arg });
      } else {
        throw new Error("unknown step " + step);
      }
    }
  } finally {
    await browser.close();
  }
})().catch((e) => {
  console.error("page_shots: " + e.message);
  process.exit(1);
});
