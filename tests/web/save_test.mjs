// The player's storage on the page survives a page killed while it saves: the bot plays level 0
// and the page's process is crashed (the DevTools protocol's Page.crash: no unload, no flush) at
// moments around the complete panel's COLLECT, where the preferences and the save file are
// written and the page stores them in IndexedDB; each time the page is opened again, and the
// preferences and the save must be a whole version (the old or the new), read by the game
// without an error. A last, uninterrupted run must then store the new one. (The browser itself is
// not killed: this Chromium cannot open an IndexedDB again after its own unclean exit.)
//   node tests/web/save_test.mjs PAGE_DIR [--keep DIR]
// Exit 0 when every check passed, 1 on a failed check, 77 when there is no Chromium to run.
import { evaluate, launch, serve, setUp, sleep, waitFor } from './Browser.mjs';

const t = setUp('web save test');
const { check } = t;
const server = await serve(t.pageDir);
const browser = launch(t.chromium, { audioWithoutGesture: true });
// Where the browser is crashed: ms after a console line. The level's completion unlocks the next
// one (a preference write), COLLECT credits the reward and saves.
const kComplete = "[info] Autoplay: 'Mission0' complete", kCollect = "[info] Autoplay: press 'Panels/Complete/Card/Collect0'";
const kCrashes = [[kComplete, 0], [kComplete, 30], [kCollect, 0], [kCollect, 250]];

// What the page's storage holds, read from the reopened page before the game changes it: each
// file's size, prefs.db's header and the save record's first bytes.
const kStored = `(() => {
  const out = {};
  for (const name of FS.readdir('/data')) {
    if (name === '.' || name === '..' || FS.isDir(FS.stat('/data/' + name).mode)) continue;
    const d = FS.readFile('/data/' + name);
    out[name] = { size: d.length, head: Array.from(d.subarray(0, 16)) };
  }
  return out;
})()`;
const sqliteHeader = Array.from(Buffer.from('SQLite format 3\0', 'latin1'));

// The page's storage emptied (IDBFS keeps /data in the database named after it), from a tab on
// the same origin that runs no game.
async function newPlayer() {
  const tab = await browser.open(`${server.origin}/no-game-here`);
  await sleep(300);
  const r = await evaluate(tab, `new Promise((ok) => { const q = indexedDB.deleteDatabase('/data');
      q.onsuccess = () => ok('deleted'); q.onerror = () => ok('error ' + q.error); q.onblocked = () => ok('blocked'); })`);
  await tab.close();
  if (r !== 'deleted') throw new Error('could not empty the page\'s storage: ' + r);
}

// The page opened again: what it read, and the level selection's line.
async function reopen(label) {
  const page = await browser.open(`${server.origin}/?scene=LevelSelect`);
  try {
    const line = await waitFor(page, (l) => l.includes('[info] Unlocked Level : '), 120e3);
    const stored = line ? await evaluate(page, kStored) : null;
    t.save(`${label}-console.txt`, page.lines.join('\n') + '\n');
    const errors = page.lines.filter((l) => l.includes('[error]') || l.startsWith('[page exception]'));
    check(line !== null, `${label}: the page opened again`);
    check(errors.length === 0, `${label}: the game read its stored data without an error`, errors.slice(0, 3).join(' | '));
    const prefs = stored && stored['prefs.db'];
    check(!prefs || (prefs.size % 512 === 0 && prefs.head.every((b, i) => b === sqliteHeader[i])),
          `${label}: prefs.db is a whole SQLite file`, JSON.stringify(prefs));
    check(!stored || !Object.keys(stored).some((n) => n.endsWith('-journal') || n.includes('.tmp')),
          `${label}: no half-written file was stored`, JSON.stringify(Object.keys(stored || {})));
    const unlocked = line ? Number(line.split(':').pop()) : -1;
    check(unlocked === 0 || unlocked === 1, `${label}: the progress is the old or the new one`, line || '');
    return unlocked;
  } finally {
    await page.close();
  }
}

try {
  for (const [after, ms] of kCrashes) {
    const label = `crashed ${ms} ms after ${after === kComplete ? 'the level\'s completion' : 'COLLECT'}`;
    // Each try starts from a new player (the old version: nothing unlocked past level 0).
    await newPlayer();
    const page = await browser.open(`${server.origin}/?autoplay=1&seed=5`);
    const pressed = await waitFor(page, (l) => l.includes(after), 240e3);
    if (ms) await sleep(ms);
    page.send('Page.crash').catch(() => {});  // answered by the crash, if at all
    await sleep(1000);
    await page.close().catch(() => {});
    check(pressed !== null, `${label}: the bot got there`);
    console.log(`     ${label}: level ${await reopen(label)} unlocked after reopening`);
  }
  // Uninterrupted, the new progress is stored (the crashes above were not all that kept it old).
  await newPlayer();
  const page = await browser.open(`${server.origin}/?autoplay=1&seed=5`);
  check(await waitFor(page, (l) => l.includes('run finished with exit code 0'), 600e3) !== null, 'the last run finished');
  await sleep(1500);  // the page stores what changed after each frame; IndexedDB commits it
  await page.close();
  check(await reopen('after a clean run') === 1, 'after a clean run the completed level stays unlocked');
} catch (e) {
  check(false, 'the browser session', e.stack);
} finally {
  await browser.close();
  server.close();
  process.exit(t.finish());
}
