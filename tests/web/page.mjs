// What the browser tests share: the page served on the loopback, Debian's Chromium headless on
// a fresh profile, the page's report (Module.tiReport) and its console.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

export const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
export const webBuild = path.resolve(process.env.TI_WEB_BUILD || path.join(root, 'build-web'));

// Serves the build on a free port of 127.0.0.1; resolves to { url, stop }.
export function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(root, 'tools/web/serve.py'), '--dir', webBuild, '--port', '0'],
                         { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error('the server ended (' + code + ') before it listened: ' + out)));
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
      if (m) resolve({ url: m[0], stop: () => server.kill() });
    });
  });
}

// Chromium from Debian (on PATH), headless, on a profile of its own that `close` removes.
export async function openBrowser(viewport = { width: 1024, height: 768 }) {
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'ti-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // Chromium refuses root otherwise
  const context = await chromium.launchPersistentContext(profile, { executablePath, headless: true, args, viewport,
                                                                     deviceScaleFactor: 1 });
  return {
    context,
    async close() {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A page of the context whose console errors and uncaught exceptions are collected.
export async function newPage(context) {
  const page = context.pages()[0] || await context.newPage();
  page.errors = [];
  page.on('console', (m) => { if (m.type() === 'error') page.errors.push('console: ' + m.text()); });
  page.on('pageerror', (e) => page.errors.push('exception: ' + e.message));
  return page;
}

export const report = (page) => page.evaluate(() => (window.Module && Module.tiReport && Module._ti_page_report
                                                       ? Module.tiReport() : null)).catch(() => null);
export const scenes = async (page) => (((await report(page)) || {}).scenes || []).map((s) => s.name);

// Waits until the page's report shows `scene` among the scenes opened (after `after` of them);
// the page's clock (performance.now) when it was first seen.
export async function waitForScene(page, scene, { timeout = 30000, after = 0 } = {}) {
  const end = Date.now() + timeout;
  for (;;) {
    const seen = await scenes(page);
    if (seen.slice(after).includes(scene)) return page.evaluate(() => performance.now());
    if (Date.now() > end) throw new Error('the page never opened "' + scene + '"; it opened ' + JSON.stringify(seen));
    await page.waitForTimeout(25);
  }
}

// How many times each sound clip was played so far.
export async function soundCount(page, clip) {
  const r = await report(page);
  return ((r && r.sounds) || []).filter((s) => s.clip === clip).length;
}

// Waits until every kept settings write has been copied into the browser's storage.
export async function waitForPersisted(page, timeout = 10000) {
  await page.waitForFunction(() => Module.tiPersist && Module.tiPersist.done > 0 && !Module.tiPersist.busy &&
                                   !Module.tiPersist.again, null, { timeout });
}
