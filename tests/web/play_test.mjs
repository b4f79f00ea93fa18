// A person's way through the page, by the browser's own input events (the DevTools protocol's
// key, mouse and touch events, and a pad through the Gamepad API): the splash, the rating
// dialog, the main menu and the level selection by mouse, level 0's first objective by keyboard,
// the camera by mouse, the hero by the on-screen stick and by a pad, the canvas following the
// page's size, and the sound starting at the first click.
//   node tests/web/play_test.mjs PAGE_DIR [--keep DIR]
// Exit 0 when every check passed, 1 on a failed check, 77 when there is no Chromium to run.
import { decodePng } from './Png.mjs';
import { click, evaluate, key, launch, mouse, pressKey, screenshot, serve, setUp, sleep, touch, waitFor } from './Browser.mjs';

const t = setUp('web play test');
const { check } = t;
const kWidth = 1280, kHeight = 720;
const server = await serve(t.pageDir);
const browser = launch(t.chromium, { width: kWidth, height: kHeight });

async function shot(page, name) {
  const png = await screenshot(page);
  t.save(name + '.png', png);
  return decodePng(png);
}
// The share of pixels in box [x0, y0, x1, y1] that differ (any channel by more than 40) between two shots.
function changed(a, b, [x0, y0, x1, y1] = [0, 0, a.width, a.height]) {
  let n = 0, diff = 0;
  for (let y = y0; y < y1; ++y)
    for (let x = x0; x < x1; ++x, ++n) {
      const i = (y * a.width + x) * 4;
      if (Math.abs(a.rgba[i] - b.rgba[i]) > 40 || Math.abs(a.rgba[i + 1] - b.rgba[i + 1]) > 40 || Math.abs(a.rgba[i + 2] - b.rgba[i + 2]) > 40) ++diff;
    }
  return diff / n;
}
const orangeAt = (img, x, y) => { const i = (y * img.width + x) * 4; return img.rgba[i] > 200 && img.rgba[i + 1] > 110 && img.rgba[i + 1] < 170 && img.rgba[i + 2] < 80; };
// Polls screenshots until the orange button at (x, y) shows; false after `ms`.
async function buttonShown(page, x, y, ms) {
  for (const until = Date.now() + ms; Date.now() < until; await sleep(250))
    if (orangeAt(decodePng(await screenshot(page)), x, y)) return true;
  return false;
}
// The share of pixels in the box where `ink` (a text's colour) shows in one shot and not the other:
// a text that changed, whatever moved behind its translucent panel.
function retexted(a, b, [x0, y0, x1, y1], ink) {
  let n = 0, diff = 0;
  for (let y = y0; y < y1; ++y)
    for (let x = x0; x < x1; ++x, ++n) {
      const i = (y * a.width + x) * 4;
      if (ink(a.rgba.subarray(i, i + 3)) !== ink(b.rgba.subarray(i, i + 3))) ++diff;
    }
  return diff / n;
}
const yellowInk = (c) => c[0] > 190 && c[1] > 150 && c[2] < 110, whiteInk = (c) => c[0] > 200 && c[1] > 200 && c[2] > 200;
const pct = (v) => `${(100 * v).toFixed(1)}%`;
// Keys held and let go at times (ms) from the start, as a person would.
async function play(page, steps) {
  const start = Date.now();
  for (const [at, name, down] of steps) {
    const wait = at - (Date.now() - start);
    if (wait > 0) await sleep(wait);
    await key(page, name, down);
  }
}
// Boxes on the level's HUD at 1280x720 (rows from the top): the objective count, the hint.
const kCountBox = [100, 74, 170, 102], kHintBox = [330, 104, 950, 160], kWorldBox = [0, 200, kWidth, kHeight];

let page;
try {
  // --- Keyboard and mouse, from the splash to level 0's first objective.
  page = await browser.open(`${server.origin}/?seed=3`);
  check(await waitFor(page, (l) => l.includes('[info] MainMenu'), 180e3) !== null, 'the splash handed over to the main menu');
  const audio = `(() => { const c = Module.SDL2 && Module.SDL2.audioContext; return c ? c.state : 'none'; })()`;
  const before = await evaluate(page, audio);
  // The rating dialog comes up over the menu; its Later button is pressed with the mouse.
  check(await buttonShown(page, 670, 440, 20e3), 'the rating dialog showed over the main menu');
  await click(page, 740, 460);
  check(await waitFor(page, (l) => l.includes('[info] Remind Button pressed'), 10e3) !== null, 'a click on Later closed the rating dialog');
  await sleep(500);
  const after = await evaluate(page, audio);
  check(before === 'suspended' && after === 'running', 'the sound started at the first click (it waits for a gesture)', `before ${before}, after ${after}`);
  await click(page, 640, 330);  // PLAY
  check(await waitFor(page, (l) => l.includes('[info] Unlocked Level : 0'), 30e3) !== null, 'a click on PLAY opened the level selection');
  await sleep(2000);  // behind the scene change's cover
  await click(page, 115, 340);  // the first level's card
  check(await waitFor(page, (l) => l.includes('[info] startinggggggg0'), 90e3) !== null, 'a click on the first card started level 0');
  // The level opens behind an interstitial; its CLOSE button comes after a few seconds and is
  // taken with the keys (the down arrow selects it, Enter presses it): a mouse move there would
  // turn the camera under the ad.
  let closed = await buttonShown(page, 1190, 50, 30e3);
  for (let i = 0; closed && i < 10 && orangeAt(decodePng(await screenshot(page)), 1190, 50); ++i) {
    await pressKey(page, 'ArrowDown', 50);
    await sleep(200);
    await pressKey(page, 'Enter');
    await sleep(700);
  }
  closed = closed && !orangeAt(decodePng(await screenshot(page)), 1190, 50);
  check(closed, 'the keys dismissed the interstitial');
  await sleep(5000);  // the hero and the camera take input once the level's opening is over
  const start = await shot(page, 'level0-start');

  // The keys walk the hero to the glowing spot: Shift and D run right for 1.7 s (clear of the
  // tree and the bench beside the spot), then W runs on through the spot and past it.
  await play(page, [[0, 'Shift', true], [0, 'D', true], [1700, 'D', false], [1700, 'W', true],
                    [3700, 'W', false], [3700, 'Shift', false]]);
  await sleep(1000);
  const done = await shot(page, 'level0-objective');
  const count = retexted(start, done, kCountBox, yellowInk), hint = retexted(start, done, kHintBox, whiteInk);
  check(count > 0.01, 'the objective count moved on (the hero reached the glowing spot)', `${pct(count)} of the count changed`);
  check(hint > 0.02, 'the hint moved on to the ledge', `${pct(hint)} of the hint changed`);
  // The mouse turns the camera: 300 px right in steps and the view swings; 300 px back and it swings
  // back (near where it was: the camera's yaw turns about its tilted pivot, so not exactly).
  for (let i = 1; i <= 15; ++i) { await mouse(page, 'mouseMoved', 115 + 20 * i, 340); await sleep(30); }
  await sleep(2000);  // the camera eases after its pivot
  const turned = await shot(page, 'level0-turned');
  for (let i = 14; i >= 0; --i) { await mouse(page, 'mouseMoved', 115 + 20 * i, 340); await sleep(30); }
  await sleep(2000);
  const back = await shot(page, 'level0-back');
  const swing = changed(done, turned, kWorldBox), returned = changed(turned, back, kWorldBox), rest = changed(done, back, kWorldBox);
  check(swing > 0.3, 'moving the mouse turned the camera', `${pct(swing)} of the view changed`);
  check(returned > 0.3 && rest < swing, 'moving it back turned the camera back', `${pct(returned)} changed on the way back, ${pct(rest)} differs from before, ${pct(swing)} when turned`);

  const errors = page.lines.filter((l) => l.includes('[error]') || l.startsWith('[page exception]'));
  check(errors.length === 0, 'no error lines on the console', errors.slice(0, 5).join(' | '));
  t.save('keyboard-console.txt', page.lines.join('\n') + '\n');
  await page.close();

  // --- Touch: the on-screen stick (170, 170 units from the bottom left) pushed right for 2 s
  // walks the hero across the plaza (ahead of him is a bench), and the camera follows him;
  // standing still the same 2 s, the view hardly changes.
  page = await browser.open(`${server.origin}/?scene=Gameplay&seed=5`);
  check(await waitFor(page, (l) => l.includes('[info] startinggggggg0'), 180e3) !== null, 'level 0 opened for touch');
  await sleep(6000);
  const startTouch = await shot(page, 'touch-before');
  await touch(page, 'touchStart', [[900, 300]]);  // a first touch on the city shows the controls
  await touch(page, 'touchEnd', []);
  await sleep(1500);
  const idle0 = await shot(page, 'touch-idle0');
  await sleep(2000);
  const idle1 = await shot(page, 'touch-idle1');
  await touch(page, 'touchStart', [[170, 550]]);
  for (let i = 1; i <= 8; ++i) { await touch(page, 'touchMove', [[170 + 10 * i, 550]]); await sleep(30); }
  await sleep(1000);
  await shot(page, 'touch-holding');
  await sleep(1000);
  await touch(page, 'touchEnd', []);
  await sleep(500);
  const pushed = await shot(page, 'touch-pushed');
  const still = changed(idle0, idle1, kWorldBox), moved = changed(idle1, pushed, kWorldBox);
  check(still < 0.1 && moved > 0.2, 'the on-screen stick walked the hero', `${pct(moved)} of the view changed, ${pct(still)} standing still`);
  // The touch showed the on-screen controls: the JUMP button's blue at the bottom right.
  const blue = (img) => { const i = (640 * img.width + 1130) * 4; return img.rgba[i + 2] > 180 && img.rgba[i] < 140; };
  check(blue(idle0) && !blue(startTouch), 'a touch brought up the on-screen controls');

  // --- Resizing the page resizes the canvas and the game's drawing area.
  await page.send('Emulation.setDeviceMetricsOverride', { width: 960, height: 600, deviceScaleFactor: 1, mobile: false });
  await sleep(1500);
  const size = await evaluate(page, `(() => { const c = document.getElementById('canvas'); const gl = Module.ctx || (typeof GLctx !== 'undefined' && GLctx);
      return { w: c.width, h: c.height, viewport: gl ? Array.from(gl.getParameter(gl.VIEWPORT)) : null }; })()`);
  check(size.w === 960 && size.h === 600, 'the canvas took the page\'s new size', JSON.stringify(size));
  check(size.viewport && size.viewport[2] === 960 && size.viewport[3] === 600, 'the game draws to the whole new canvas', JSON.stringify(size));
  const small = await shot(page, 'resized');
  check(small.width === 960 && small.height === 600, 'the page shows at 960x600', `${small.width}x${small.height}`);
  await page.close();

  // --- A pad, as the Gamepad API reports one: its left stick pushed right walks the hero.
  const fakePad = `(() => {
    const pad = { id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard', timestamp: 1,
                  axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
    window.__testPad = pad;
    navigator.getGamepads = () => { pad.timestamp += 1; return [pad, null, null, null]; };
  })();`;
  page = await browser.open(`${server.origin}/?scene=Gameplay&seed=5`, { beforeLoad: fakePad });
  check(await waitFor(page, (l) => l.includes('[info] startinggggggg0'), 180e3) !== null, 'level 0 opened with a pad');
  await sleep(6000);
  const pad0 = await shot(page, 'pad-idle');
  // A real stick never rests at exactly 0, and SDL takes an axis' first reported value as its
  // rest position: the fake one reports a resting wobble first, then the push.
  await evaluate(page, 'window.__testPad.axes[0] = 0.01');
  await sleep(300);
  await evaluate(page, 'window.__testPad.axes[0] = 1');
  await sleep(2000);
  await evaluate(page, 'window.__testPad.axes[0] = 0');
  await sleep(500);
  const pad1 = await shot(page, 'pad-pushed');
  const padMoved = changed(pad0, pad1, kWorldBox);
  check(padMoved > 0.2, 'the pad\'s stick walked the hero', `${pct(padMoved)} of the view changed`);
  // Start opens the pause panel over the HUD.
  await evaluate(page, 'window.__testPad.buttons[9].pressed = true, window.__testPad.buttons[9].value = 1');
  await sleep(300);
  await evaluate(page, 'window.__testPad.buttons[9].pressed = false, window.__testPad.buttons[9].value = 0');
  await sleep(1500);
  const paused = await shot(page, 'pad-paused');
  check(orangeAt(paused, 500, 290) && !orangeAt(pad1, 500, 290), 'the pad\'s Start opened the pause panel (its RESUME button showed)');
  t.save('pad-console.txt', page.lines.join('\n') + '\n');
  await page.close();
} catch (e) {
  check(false, 'the browser session', `${e.stack}\n${browser.err.slice(-2000)}`);
} finally {
  await browser.close();
  server.close();
  process.exit(t.finish());
}
