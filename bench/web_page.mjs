// Figures of the browser build in Debian's Chromium, headless (make web first):
//
//     node bench/web_page.mjs [--runs 5] [--seconds 5]
//
// - navigation to the first drawn frame: from the start of the page's navigation to the end of
//   the first frame that drew the start scene (Module.tiFirstFrameMs), on a fresh profile each
//   run; the median and the spread;
// - frames a second on the title: the game's frames that ran, and the browser's display frames,
//   over `--seconds` once the title's entrance is over;
// - what the page downloads: each file of the folder as sent, and compressed (gzip -9), the
//   form a web server that compresses would send.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { serve, openBrowser, newPage, waitForScene, webBuild } from '../tests/web/page.mjs';

const arg = (name, fallback) => {
  const i = process.argv.indexOf('--' + name);
  return i > 0 ? Number(process.argv[i + 1]) : fallback;
};
const runs = arg('runs', 5), seconds = arg('seconds', 5);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const server = await serve();
try {
  const first = [];
  for (let i = 0; i < runs; ++i) {
    const browser = await openBrowser();
    const page = await newPage(browser.context);
    await page.goto(server.url + 'index.html');
    await page.waitForFunction(() => window.Module && Module.tiFirstFrameMs !== undefined, null, { timeout: 60000 });
    first.push(await page.evaluate(() => Module.tiFirstFrameMs));
    await browser.close();
  }
  console.log(`navigation to the first drawn frame: median ${median(first).toFixed(0)} ms ` +
              `(${Math.min(...first).toFixed(0)}–${Math.max(...first).toFixed(0)} ms, ${runs} runs)`);

  const browser = await openBrowser();
  const page = await newPage(browser.context);
  await page.goto(server.url + 'index.html?scene=title');
  await waitForScene(page, 'title');
  await page.waitForTimeout(3000);
  const counted = await page.evaluate((ms) => new Promise((done) => {
    let display = 0;
    const tick = () => { ++display; if (performance.now() < end) requestAnimationFrame(tick); };
    const game0 = Module.tiFrames, t0 = performance.now(), end = t0 + ms;
    requestAnimationFrame(tick);
    setTimeout(() => done({ game: Module.tiFrames - game0, display, ms: performance.now() - t0 }), ms + 50);
  }), seconds * 1000);
  await browser.close();
  console.log(`the title: ${(1000 * counted.game / counted.ms).toFixed(1)} game frames a second, ` +
              `${(1000 * counted.display / counted.ms).toFixed(1)} display frames a second (over ${seconds} s)`);

  let sent = 0, packed = 0;
  for (const name of ['index.html', 'index.js', 'index.wasm', 'index.data']) {
    const bytes = fs.readFileSync(path.join(webBuild, name));
    const gz = zlib.gzipSync(bytes, { level: 9 }).length;
    sent += bytes.length;
    packed += gz;
    console.log(`  ${name}: ${(bytes.length / 1e6).toFixed(2)} MB, ${(gz / 1e6).toFixed(2)} MB compressed`);
  }
  console.log(`what the page downloads: ${(sent / 1e6).toFixed(2)} MB, ${(packed / 1e6).toFixed(2)} MB compressed`);
} finally {
  server.stop();
}
