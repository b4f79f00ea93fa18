// The browser build end to end: serves the page folder on a loopback port, opens it in headless
// Chromium (software WebGL 2), lets the bot play level 0 (?autoplay=1), then checks the console
// for the mission's log lines, a screenshot for the city, the hero and the HUD, and a reload for
// the preferences kept in the browser's storage.
//   node tests/web/page_test.mjs PAGE_DIR [--keep DIR]
// Exit 0 when every check passed, 1 on a failed check, 77 when there is no Chromium to run.
import fs from 'node:fs';
import path from 'node:path';
import { decodePng } from './Png.mjs';
import { evaluate, launch, screenshot, serve, setUp, sleep, waitFor } from './Browser.mjs';

const t = setUp('web page test');
const { check, outDir } = t;
const kWidth = 1280, kHeight = 720;
const kRunLimit = 600e3;  // ms of wall time for the bot's whole run in a software renderer
const server = await serve(t.pageDir);
const origin = server.origin;
const browser = launch(t.chromium, { width: kWidth, height: kHeight, audioWithoutGesture: true });
const openPage = (url) => browser.open(url);

let exitCode = 1;
try {
  // Level 0 as it opens: the city, the hero and the HUD on the page's canvas.
  const view = await openPage(`${origin}/?scene=Gameplay&seed=5`);
  const opened = await waitFor(view, (l) => l.includes('[info] startinggggggg0'), 180e3);
  fs.writeFileSync(path.join(outDir, 'level0-console.txt'), view.lines.join('\n') + '\n');
  check(opened !== null, 'level 0 opened on the page', opened === null ? `console in ${outDir}/level0-console.txt` : '');
  await sleep(6000);  // the scene's cover and the HUD's fade-in are over
  const png = await screenshot(view);
  fs.writeFileSync(path.join(outDir, 'level0.png'), png);
  checkPicture(decodePng(png));
  await view.close();

  // The bot plays level 0 from the level selection through its complete panel.
  const page = await openPage(`${origin}/?autoplay=1&seed=5`);
  const end = await waitFor(page, (l) => l.includes('run finished with exit code'), kRunLimit);
  fs.writeFileSync(path.join(outDir, 'console.txt'), page.lines.join('\n') + '\n');
  const log = page.lines.join('\n') + '\n';
  check(end !== null, 'the bot\'s run ended', end === null ? `no end line within ${kRunLimit / 1000} s; console in ${outDir}/console.txt` : '');
  check(end !== null && end.endsWith('exit code 0'), 'the run ended with exit code 0', end || '');
  for (const line of ["[info] Autoplay: press 'Canvas/Levels/Level0'", '[info] startinggggggg0',
                      "[info] Autoplay: 'Mission0' complete", "[info] Autoplay: press 'Panels/Complete/Card/Collect0'"])
    check(log.includes(line + '\n'), `the console shows "${line}"`, `console in ${outDir}/console.txt`);
  check(!log.includes('[error]') && !log.includes('[page exception]'), 'no error lines on the console',
        page.lines.filter((l) => l.includes('[error]') || l.startsWith('[page exception]')).slice(0, 5).join(' | '));
  const frameLine = page.lines.find((l) => l.includes('mean frame interval'));
  if (frameLine) console.log('     ' + frameLine);

  // The stored preferences (prefs.db, with the reward credited) come back after a reload. The
  // page stores what changed after each frame; a moment passes for IndexedDB to commit it.
  await sleep(1500);
  page.lines.length = 0;  // only the reloaded page's lines from here
  await page.send('Page.navigate', { url: `${origin}/?scene=LevelSelect` });
  const again = await waitFor(page, (l) => l.includes('[info] Unlocked Level'), 120e3);
  const stored = await evaluate(page, `(() => { try { const d = FS.readFile('/data/prefs.db');
      return { size: d.length, cash: new TextDecoder('latin1').decode(d).includes('Cash') }; } catch (e) { return null; } })()`);
  check(again !== null, 'the reloaded page started again', again === null ? 'no level selection line' : '');
  check(stored && stored.size > 0 && stored.cash, 'the preferences came back from the browser\'s storage', JSON.stringify(stored));
  check(again !== null && /Unlocked Level : [1-9]/.test(again), 'the completed level unlocked the next one, kept across the reload', again || '');
} catch (e) {
  check(false, 'the browser session', `${e.stack}\n${browser.err.slice(-2000)}`);
} finally {
  await browser.close();
  server.close();
  exitCode = t.finish();
  process.exit(exitCode);
}

// Level 0 as a player first sees it: the hero on its start spot in the plaza, the HUD over the
// city (the same places the desktop's screenshot test samples, rows from the top). Rectangles,
// most pixels asked to match, so anti-aliasing and small lighting changes pass while a missing
// city (the sky colour), a missing hero or a missing HUD does not.
function checkPicture(img) {
  check(img.width === kWidth && img.height === kHeight, `the screenshot is ${kWidth}x${kHeight}`, `${img.width}x${img.height}`);
  if (img.width !== kWidth || img.height !== kHeight) return;
  const px = (x, y) => { const i = (y * img.width + x) * 4; return [img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]]; };
  const share = ([x0, y0, x1, y1], test) => {
    let n = 0, pass = 0;
    for (let y = y0; y < y1; ++y) for (let x = x0; x < x1; ++x) { ++n; if (test(px(x, y))) ++pass; }
    return pass / n;
  };
  const near = (want, tol) => (c) => c.every((v, i) => Math.abs(v - want[i]) <= tol);
  const dark = (c) => Math.max(...c) <= 100, white = (c) => Math.min(...c) >= 225;
  const paving = near([255, 233, 195], 30), notPaving = (c) => !paving(c);
  const jeans = (c) => c[2] > c[0] + 30 && c[2] > c[1];
  const mostly = (what, box, test, least) => {
    const got = share(box, test);
    check(got >= least, what, `${(100 * got).toFixed(0)}% of box ${box.join(',')} matched, wanted ${(100 * least).toFixed(0)}%`);
  };
  // The city: the street across the bottom, the plaza's paving either side of the hero, no sky below the skyline.
  mostly('city: the street across the bottom', [300, 690, 900, 716], near([70, 72, 78], 24), 0.9);
  mostly('city: the paving left of the hero', [340, 560, 560, 640], near([255, 233, 195], 24), 0.8);
  mostly('city: the paving right of the hero', [700, 560, 900, 640], near([255, 233, 195], 24), 0.8);
  check(share([0, 120, kWidth, kHeight], near([140, 173, 214], 12)) < 0.05, 'city: no sky where the city should be');
  // The hero: a head narrower than its shoulders, a white top, two legs in jeans with paving between.
  mostly('hero: the head', [637, 462, 643, 467], notPaving, 0.9);
  mostly('hero: paving left of the head', [626, 462, 632, 467], paving, 0.9);
  mostly('hero: the white top', [639, 476, 646, 488], white, 0.8);
  // The legs in jeans, wherever the idle pose has them across the hero's width.
  mostly('hero: the legs', [633, 506, 646, 518], jeans, 0.3);
  mostly('hero: paving between the legs', [639, 506, 641, 518], paving, 0.8);
  // The HUD: the pause button's two white bars on dark, the clock's frame, the objective and cash panels.
  mostly('HUD: the pause button\'s left bar', [1206, 45, 1214, 75], white, 0.95);
  mostly('HUD: the pause button\'s right bar', [1226, 45, 1234, 75], white, 0.95);
  mostly('HUD: the pause button between its bars', [1218, 45, 1222, 75], dark, 0.95);
  mostly('HUD: the clock frame', [558, 28, 585, 80], dark, 0.95);
  mostly('HUD: the objective panel', [28, 106, 310, 114], dark, 0.95);
  mostly('HUD: the cash panel', [1002, 28, 1090, 94], dark, 0.95);
}
