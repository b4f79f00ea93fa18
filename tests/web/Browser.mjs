// What the browser tests share: the page folder served on a loopback port, headless Chromium
// driven over the DevTools protocol (its pipe, NUL-terminated JSON), one tab per page, its
// console lines collected in order, and a check() that counts failures.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export function findChromium() {
  return ['/usr/bin/chromium-headless-shell', '/usr/lib/chromium/chromium-headless-shell'].find((p) => fs.existsSync(p));
}

// The test's arguments: PAGE_DIR [--keep DIR]; exits 77 without Chromium, 1 without a page.
export function setUp(name) {
  const pageDir = path.resolve(process.argv[2] || 'build/web/page');
  const keepAt = process.argv.indexOf('--keep');
  const keep = keepAt > 0;
  const outDir = keep ? path.resolve(process.argv[keepAt + 1]) : fs.mkdtempSync(path.join(os.tmpdir(), 'qv-web-'));
  fs.mkdirSync(outDir, { recursive: true });
  const chromium = findChromium();
  if (!chromium) {
    console.log(`${name}: skipped, no chromium-headless-shell installed (scripts/bootstrap installs it)`);
    process.exit(77);
  }
  if (!fs.existsSync(path.join(pageDir, 'index.html'))) {
    console.log(`${name}: FAILED, no page in ${pageDir} (build it with scripts/web)`);
    process.exit(1);
  }
  const t = { name, pageDir, outDir, keep, chromium, failures: 0, started: Date.now() };
  t.check = (ok, what, detail = '') => {
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${!ok && detail ? ': ' + detail : ''}`);
    if (!ok) ++t.failures;
    return ok;
  };
  t.save = (file, text) => fs.writeFileSync(path.join(outDir, file), text);
  // The closing line; the output folder is kept on a failure or when asked for.
  t.finish = () => {
    console.log(`${name}: ${t.failures ? t.failures + ' failed' : 'passed'} in ${((Date.now() - t.started) / 1000).toFixed(0)} s` +
                (t.failures || keep ? `; console and screenshots in ${outDir}` : ''));
    if (!t.failures && !keep) fs.rmSync(outDir, { recursive: true, force: true });
    return t.failures ? 1 : 0;
  };
  return t;
}

// Static files from the page folder only, on 127.0.0.1.
export async function serve(pageDir) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
  const server = http.createServer((req, res) => {
    const rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.resolve(pageDir, '.' + (rel === '/' ? '/index.html' : rel));
    if (!file.startsWith(pageDir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return { origin: `http://127.0.0.1:${server.address().port}`, close: () => server.close() };
}

// One Chromium with its own profile (kept across launches when `profile` is given, so the
// browser's storage outlives a killed browser), software WebGL 2, a window of width x height.
// audioWithoutGesture lets the page's sound start before any click or key.
export function launch(chromium, { width = 1280, height = 720, profile, audioWithoutGesture = false } = {}) {
  const ownProfile = !profile;
  profile = profile || fs.mkdtempSync(path.join(os.tmpdir(), 'qv-chromium-'));
  const proc = spawn(chromium, [
    '--remote-debugging-pipe', '--no-first-run', '--no-default-browser-check', `--user-data-dir=${profile}`,
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', `--window-size=${width},${height}`,
    ...(audioWithoutGesture ? ['--autoplay-policy=no-user-gesture-required'] : []),
    ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []), 'about:blank',
  ], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
  const b = { proc, profile, err: '', listeners: [] };
  proc.stderr.on('data', (d) => { b.err = (b.err + d).slice(-20000); });
  const toBrowser = proc.stdio[3], fromBrowser = proc.stdio[4];
  toBrowser.on('error', () => {});  // a killed browser's pipe; the pending calls fail below
  let nextId = 1, buffered = '';
  const pending = new Map();
  fromBrowser.on('data', (chunk) => {
    buffered += chunk.toString('utf8');
    for (let end; (end = buffered.indexOf('\0')) >= 0;) {
      const msg = JSON.parse(buffered.slice(0, end));
      buffered = buffered.slice(end + 1);
      if (msg.id && pending.has(msg.id)) {
        const { ok, fail } = pending.get(msg.id);
        pending.delete(msg.id);
        msg.error ? fail(new Error(JSON.stringify(msg.error))) : ok(msg.result);
      } else for (const l of b.listeners) l(msg);
    }
  });
  proc.on('exit', () => { for (const { fail } of pending.values()) fail(new Error('the browser exited')); pending.clear(); });
  b.send = (method, params = {}, sessionId) => {
    const id = nextId++;
    toBrowser.write(JSON.stringify({ id, method, params, ...(sessionId ? { sessionId } : {}) }) + '\0');
    return new Promise((ok, fail) => pending.set(id, { ok, fail }));
  };
  // A tab at width x height; `beforeLoad` is script run in the page before any of its own.
  b.open = async (url, { beforeLoad } = {}) => {
    const { targetId } = await b.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await b.send('Target.attachToTarget', { targetId, flatten: true });
    const page = { sessionId, targetId, lines: [], send: (m, p) => b.send(m, p, sessionId) };
    b.listeners.push((msg) => {
      if (msg.sessionId !== sessionId) return;
      if (msg.method === 'Runtime.consoleAPICalled')
        page.lines.push(msg.params.args.map((a) => a.value ?? a.description ?? '').join(' '));
      if (msg.method === 'Runtime.exceptionThrown')
        page.lines.push('[page exception] ' + (msg.params.exceptionDetails.exception?.description || msg.params.exceptionDetails.text));
    });
    await page.send('Runtime.enable');
    await page.send('Page.enable');
    await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
    // A headless tab that nobody clicked has no focus, and the game pauses its input while unfocused.
    await page.send('Emulation.setFocusEmulationEnabled', { enabled: true });
    if (beforeLoad) await page.send('Page.addScriptToEvaluateOnNewDocument', { source: beforeLoad });
    await page.send('Page.navigate', { url });
    page.close = () => b.send('Target.closeTarget', { targetId });
    return page;
  };
  // Ends the browser; kill() is the crash a test asks for (SIGKILL, nothing flushed).
  b.close = async ({ kill = false } = {}) => {
    if (proc.exitCode === null && proc.signalCode === null) {
      proc.kill(kill ? 'SIGKILL' : 'SIGTERM');
      await new Promise((r) => proc.once('exit', r));
    }
    // Its helper processes (the GPU, the renderer, the storage service) leave on their own once
    // the browser is gone; the profile is free when none is left.
    for (const until = Date.now() + 15e3; Date.now() < until && usingProfile(profile); ) await sleep(100);
    if (ownProfile) fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
  };
  return b;
}

function usingProfile(profile) {
  for (const pid of fs.readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(pid)) continue;
    try { if (fs.readFileSync(`/proc/${pid}/cmdline`, 'latin1').includes(profile)) return true; } catch { /* gone */ }
  }
  return false;
}

// The first console line passing `test` (looking only at lines from `from` on), or null after
// `ms` or at a page exception.
export async function waitFor(page, test, ms, from = 0) {
  const until = Date.now() + ms;
  while (Date.now() < until) {
    const hit = page.lines.slice(from).find(test);
    if (hit) return hit;
    if (page.lines.some((l) => l.startsWith('[page exception]'))) return null;
    await sleep(100);
  }
  return null;
}

export async function evaluate(page, expression) {
  const r = await page.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
  if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
  return r.result.value;
}

export async function screenshot(page) {
  const shot = await page.send('Page.captureScreenshot', { format: 'png' });
  return Buffer.from(shot.data, 'base64');
}

// The browser's own input pipeline (the same events a person's keyboard, mouse and screen make).
const kKeys = {  // name -> [key, code, legacy keyCode, location]
  W: ['w', 'KeyW', 87], A: ['a', 'KeyA', 65], S: ['s', 'KeyS', 83], D: ['d', 'KeyD', 68],
  Shift: ['Shift', 'ShiftLeft', 16, 1], Space: [' ', 'Space', 32], Enter: ['Enter', 'Enter', 13],
  Escape: ['Escape', 'Escape', 27], ArrowUp: ['ArrowUp', 'ArrowUp', 38], ArrowDown: ['ArrowDown', 'ArrowDown', 40],
  ArrowLeft: ['ArrowLeft', 'ArrowLeft', 37], ArrowRight: ['ArrowRight', 'ArrowRight', 39],
};
export async function key(page, name, down) {
  const [k, code, keyCode, location = 0] = kKeys[name];
  await page.send('Input.dispatchKeyEvent', {
    type: down ? 'keyDown' : 'keyUp', key: k, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode, location,
    ...(down && k.length === 1 ? { text: k } : {}),
  });
}
export async function pressKey(page, name, holdMs = 80) {
  await key(page, name, true);
  await sleep(holdMs);
  await key(page, name, false);
}
// x, y in CSS pixels from the page's top left.
export async function mouse(page, type, x, y, button = 'none') {
  await page.send('Input.dispatchMouseEvent', { type, x, y, button, clickCount: type === 'mouseMoved' ? 0 : 1,
                                                 buttons: type === 'mousePressed' ? 1 : 0 });
}
export async function click(page, x, y, holdMs = 80) {
  await mouse(page, 'mouseMoved', x, y);
  await mouse(page, 'mousePressed', x, y, 'left');
  await sleep(holdMs);
  await mouse(page, 'mouseReleased', x, y, 'left');
}
// Touch points in CSS pixels; an empty list ends the touch.
export async function touch(page, type, points) {
  await page.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
}
