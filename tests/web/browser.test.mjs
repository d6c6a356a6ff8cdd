// The browser build played in Debian's Chromium, headless, as a parent's browser would open it:
// the start-up road to the title, the tap into the teaching scene, a title that looks as the
// native game draws it, the teaching scene's boxes dragged, combined, split and loaded by the
// pointer, and its progress still there after a reload. Every page must log no error.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { PNG } from 'pngjs';
import { root, serve, openBrowser, newPage, waitForScene, scenes, soundCount, waitForPersisted } from './page.mjs';

let server;
before(async () => { server = await serve(); });
after(() => server && server.stop());

// At 1024x768 the page's canvas is the game's screen, pixel for pixel.
const kWidth = 1024, kHeight = 768;
// The title's play button (the native teaching road taps the same point).
const kPlay = { x: 512, y: 374 };

// Screen pixels of a world point of the teaching scene (camera at the origin, 15 units tall).
const screenOf = ([x, y]) => ({ x: Math.round(kWidth / 2 + x * kHeight / 15), y: Math.round(kHeight / 2 - y * kHeight / 15) });

function assertNoErrors(page) {
  assert.deepEqual(page.errors, [], 'the page logged errors');
}

// The native program's screenshot of the title `seconds` after it opened, headless.
function nativeTitleShot(seconds, file) {
  const candidates = [process.env.TI_NATIVE, path.join(root, 'build/twentyisles'), path.join(root, 'build-asan/twentyisles')];
  const binary = candidates.find((c) => c && fs.existsSync(c));
  assert.ok(binary, 'no native build to compare with (set TI_NATIVE, or `make build`)');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'ti-native-'));
  fs.writeFileSync(path.join(dir, 'shot.txt'), `at ${seconds.toFixed(3)} screenshot ${file}\n`);
  execFileSync(binary, ['--headless', '--scene', 'title', '--seed', '1', '--size', `${kWidth}x${kHeight}`,
                        '--run-for', String(seconds + 0.2), '--script', path.join(dir, 'shot.txt'), '--data-dir', dir],
               { stdio: 'ignore', env: { ...process.env, ASAN_OPTIONS: 'detect_leaks=0' } });
  fs.rmSync(dir, { recursive: true, force: true });
  return PNG.sync.read(fs.readFileSync(file));
}

// How far two pictures of the same size are apart: the share of pixels of `b` that differ by
// more than `near` (in their largest channel) from every pixel of `a` within `reach` pixels, and
// the mean difference of the pixels as they stand. The reach forgives what a clock a frame
// apart moves (a drifting cloud, a bobbing car) and the edges of letters a rasterizer places a
// pixel apart; a missing or misplaced picture, a wrong colour or a blank screen are far.
function difference(a, b, { near = 32, reach = 2 } = {}) {
  assert.equal(a.width, b.width);
  assert.equal(a.height, b.height);
  const w = a.width, h = a.height;
  let far = 0, sum = 0;
  for (let y = 0; y < h; ++y) {
    for (let x = 0; x < w; ++x) {
      const i = 4 * (y * w + x);
      for (let c = 0; c < 3; ++c) sum += Math.abs(a.data[i + c] - b.data[i + c]);
      let best = 255;
      for (let dy = -reach; dy <= reach && best > near; ++dy) {
        const yy = y + dy;
        if (yy < 0 || yy >= h) continue;
        for (let dx = -reach; dx <= reach && best > near; ++dx) {
          const xx = x + dx;
          if (xx < 0 || xx >= w) continue;
          const j = 4 * (yy * w + xx);
          const most = Math.max(Math.abs(a.data[j] - b.data[i]), Math.abs(a.data[j + 1] - b.data[i + 1]),
                                Math.abs(a.data[j + 2] - b.data[i + 2]));
          best = Math.min(best, most);
        }
      }
      if (best > near) ++far;
    }
  }
  return { farShare: far / (w * h), mean: sum / (w * h * 3) };
}

test('a fresh page runs the start-up road to the title, and its play button opens the teaching scene', async () => {
  const browser = await openBrowser();
  try {
    const page = await newPage(browser.context);
    await page.goto(server.url + 'index.html');
    const titleAt = await waitForScene(page, 'title', { timeout: 40000 });
    assert.deepEqual(await scenes(page), ['splash', 'logo', 'title']);
    // Past the title's entrance, as the native road taps it.
    await page.waitForTimeout(Math.max(0, titleAt + 3000 - await page.evaluate(() => performance.now())));
    await page.mouse.click(kPlay.x, kPlay.y);
    await waitForScene(page, 'teach', { timeout: 15000 });
    assert.deepEqual(await scenes(page), ['splash', 'logo', 'title', 'Loading', 'teach']);
    assertNoErrors(page);
  } finally {
    await browser.close();
  }
});

test('the title in the page looks as the native program draws it', async () => {
  const shots = path.join(root, 'build-web', 'screenshots');
  fs.mkdirSync(shots, { recursive: true });
  const seconds = 4;
  const native = nativeTitleShot(seconds, path.join(shots, 'title_native_1024x768.png'));
  const browser = await openBrowser();
  try {
    const page = await newPage(browser.context);
    await page.goto(server.url + 'index.html?scene=title&seed=1');
    const opened = await waitForScene(page, 'title');
    await page.waitForTimeout(Math.max(0, opened + seconds * 1000 - await page.evaluate(() => performance.now())));
    const file = path.join(shots, 'title_page_1024x768.png');
    await page.locator('#canvas').screenshot({ path: file });
    const shown = PNG.sync.read(fs.readFileSync(file));
    const d = difference(native, shown);
    console.log(`title: ${(100 * d.farShare).toFixed(2)} % of pixels differ visibly, mean difference ${d.mean.toFixed(2)}`);
    assert.ok(d.farShare < 0.02 && d.mean < 8, `the page's title differs from the native one: ${JSON.stringify(d)}`);
    assertNoErrors(page);
  } finally {
    await browser.close();
  }
});

// The teaching scene's touches, as the native first-run road plays them (tests/scenario/
// teach_test.cpp), from the moment the scene opened: combine two boxes with the mouse, split
// the pile with a finger on the touch screen, load the cart, answer the battle's question and
// open the present with the mouse.
async function playTeachingScene(page, openedAt) {
  let t = openedAt + 2000;
  const until = async (ms) => {
    t += ms;
    const now = await page.evaluate(() => performance.now());
    if (t > now) await page.waitForTimeout(t - now);
  };
  // A finger on the touch screen, through the browser's own touch events.
  const cdp = await page.context().newCDPSession(page);
  const touch = (type, p) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: p ? [{ x: p.x, y: p.y, id: 1 }] : [] });
  const swipe = async (from, to, steps, stepMs) => {
    await until(200);
    await touch('touchStart', screenOf(from));
    for (let i = 1; i <= steps; ++i) {
      await until(stepMs);
      await touch('touchMove', screenOf([from[0] + (to[0] - from[0]) * i / steps, from[1] + (to[1] - from[1]) * i / steps]));
    }
    await until(100);
    await touch('touchEnd');
  };
  const drag = async (from, to, steps, stepMs) => {
    await until(200);
    let p = screenOf(from);
    await page.mouse.move(p.x, p.y);
    await page.mouse.down();
    for (let i = 1; i <= steps; ++i) {
      await until(stepMs);
      p = screenOf([from[0] + (to[0] - from[0]) * i / steps, from[1] + (to[1] - from[1]) * i / steps]);
      await page.mouse.move(p.x, p.y);
    }
    await until(100);
    await page.mouse.up();
  };
  const tap = async (ms, at) => {
    await until(ms);
    const p = screenOf(at);
    await page.mouse.click(p.x, p.y);
  };
  await drag([-3.75, -6.3], [0.75, -6.3], 10, 50);      // combine: two single boxes into a pile of 2
  await until(3000);
  assert.equal(await soundCount(page, 'click_number'), 1, 'the box was picked up');
  await swipe([-0.45, -4.3], [-0.45, -7.4], 16, 30);    // split: a finger slides down through the pile
  await until(5000);
  // Only a pile of two, made by the combine, can be split: the split stage follows the combine.
  assert.equal(await soundCount(page, 'number_cut'), 1, 'the slide split the combined pile');
  await drag([-5.25, -6.3], [-2.25, 4.2], 12, 50);      // load: the single box onto the cart
  await until(7000);
  assert.equal(await soundCount(page, 'skateboard_go'), 1, 'the loaded cart drove off');
  await tap(200, [0, -5.55]);                           // the battle's right answer
  await tap(2000, [0, 0]);                              // too early for the present: nothing
  await until(2500);
  await tap(200, [0, 2]);                               // open the present
}

test('the teaching scene played with mouse and touch is kept: after a reload the title leads to the menu', async () => {
  const browser = await openBrowser();
  try {
    const page = await newPage(browser.context);
    await page.goto(server.url + 'index.html?scene=teach&seed=1');
    const opened = await waitForScene(page, 'teach');
    await playTeachingScene(page, opened);
    await waitForScene(page, 'selectgame', { timeout: 20000 });
    assert.equal(await soundCount(page, 'box_open'), 1, 'the present was opened');
    await waitForPersisted(page);
    assertNoErrors(page);

    // The page opened again from its plain address, as a parent's bookmark does.
    await page.goto(server.url + 'index.html');
    page.errors.length = 0;
    const titleAt = await waitForScene(page, 'title', { timeout: 40000 });
    await page.waitForTimeout(Math.max(0, titleAt + 3000 - await page.evaluate(() => performance.now())));
    await page.mouse.click(kPlay.x, kPlay.y);
    await waitForScene(page, 'selectgame', { timeout: 15000 });
    assert.ok(!(await scenes(page)).includes('teach'), 'the finished teaching scene is not shown again');
    assertNoErrors(page);
  } finally {
    await browser.close();
  }
});
