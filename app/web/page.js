// The page around the game: the command line from a few URL parameters, the player's storage
// (IndexedDB through IDBFS at /data), loading progress, and the log lines on the console.
'use strict';
(function () {
  const statusLine = document.getElementById('status');
  const canvas = document.getElementById('canvas');
  const params = new URLSearchParams(location.search);

  // Only these parameters reach the game, each checked: a link cannot name files or options.
  const args = [];
  const levels = params.get('autoplay');
  if (levels !== null) {
    if (!/^[1-9][0-9]?$/.test(levels)) throw new Error('autoplay: a level count from 1 to 99');
    args.push('--scene', 'LevelSelect', '--autoplay', '--autoplay-levels', levels, '--set-pref', 'Activity=0');
  }
  const seed = params.get('seed');
  if (seed !== null && /^[0-9]{1,18}$/.test(seed)) args.push('--seed', seed);
  const scene = params.get('scene');
  if (scene !== null && /^[A-Za-z0-9_]{1,64}$/.test(scene) && levels === null) args.push('--scene', scene);
  const seconds = params.get('seconds');
  if (seconds !== null && /^[0-9]{1,6}$/.test(seconds)) args.push('--seconds', seconds);

  // What is stored changes only inside a frame (a save writes a new file and renames it over the
  // old one before the frame ends), so a sync started between frames copies a state the game
  // left complete; IDBFS writes every changed file in one IndexedDB transaction, so the stored
  // copy moves from one such state to the next, never half-way.
  let syncing = false, again = false, lastSeen = '', storageLost = false;
  const kReadAttempts = 10;  // 500 ms apart
  function storedState() {
    const parts = [];
    (function walk(dir) {
      for (const name of FS.readdir(dir)) {
        if (name === '.' || name === '..') continue;
        const path = dir + '/' + name, st = FS.stat(path);
        if (FS.isDir(st.mode)) walk(path); else parts.push(path + ':' + st.size + ':' + st.mtime.getTime());
      }
    })('/data');
    return parts.sort().join('|');
  }
  function persist() {
    if (storageLost) return;
    if (syncing) { again = true; return; }
    const state = storedState();
    if (state === lastSeen) return;
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.error('[error] could not store the save data in the browser: ' + err);
      else lastSeen = state;
      if (again) { again = false; persist(); }
    });
  }

  window.Module = {
    canvas: canvas,
    arguments: args,
    print: (text) => console.log(text),
    printErr: (text) => console.log(text),
    setStatus: (text) => {
      statusLine.textContent = text;
      statusLine.style.display = text ? 'block' : 'none';
    },
    preRun: [() => {
      FS.mkdir('/data');
      FS.mount(IDBFS, {}, '/data');
      Module.addRunDependency('stored data');
      // The browser's storage can be busy for a moment (a browser restarted after a crash still
      // closing its old database): the read is tried again. If it never succeeds, nothing is
      // written this session, so the player's stored progress is not replaced by a fresh start.
      (function read(attempt) {
        FS.syncfs(true, (err) => {
          if (err && attempt < kReadAttempts) { setTimeout(() => read(attempt + 1), 500); return; }
          if (err) {
            storageLost = true;
            console.error('[error] could not read the save data from the browser (' + err +
                          '); this session\'s progress will not be stored');
          }
          lastSeen = storedState();
          Module.removeRunDependency('stored data');
        });
      })(1);
    }],
    postRun: [() => {
      Module.setStatus('');
      // Checked after every frame the browser paints; nothing is written while nothing changed.
      (function watch() { persist(); requestAnimationFrame(watch); })();
      window.addEventListener('pagehide', persist);
      document.addEventListener('visibilitychange', persist);
    }],
    onAbort: (what) => {
      statusLine.className = 'error';
      Module.setStatus('The game stopped: ' + what);
    },
  };
  canvas.addEventListener('pointerdown', () => canvas.focus());
})();
