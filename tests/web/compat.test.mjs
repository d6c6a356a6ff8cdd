// The standard-library pieces of the browser build (engine/platform/web/compat), compiled with
// Debian's emscripten and run in Node.js (tests/web/compat/compat_test.cpp).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { root } from './page.mjs';

test('from_chars reads floating-point numbers as the standard says, and coroutines run', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'ti-compat-'));
  try {
    const program = path.join(dir, 'compat.js');
    execFileSync('em++', ['-std=c++20', '-O1', '-isystem', path.join(root, 'engine/platform/web/compat'), '-sSINGLE_FILE=1',
                          '-sENVIRONMENT=node', path.join(root, 'tests/web/compat/compat_test.cpp'), '-o', program],
                 { stdio: 'inherit', env: { ...process.env, NODE_PATH: '/usr/share/nodejs', EMCC_SKIP_SANITY_CHECK: '1' } });
    let out;
    try {
      out = execFileSync('node', [program], { encoding: 'utf8' });
    } catch (e) {
      out = String(e.stdout);
    }
    assert.match(out, /^\d+ passed, 0 failed$/m, out);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
