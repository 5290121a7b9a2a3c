// The page's side of the web device (src/platform/web): what the browser offers and the game
// reaches through Module.vx* (the data folder in IndexedDB, Web Audio, the page's events, tabs,
// sharing, the dialogs' answers), the command line taken from the page's address, the loading
// screen and the service worker. Runs before the game's code starts.
/* global Module, FS, ENV, addRunDependency, removeRunDependency */

(function () {
  var params = new URLSearchParams(location.search);
  // The page's address may pick the language and the movers' seed (for links and tests).
  var args = ['--data-dir', '/data'];
  var lang = params.get('lang');
  if (lang && /^[a-z]{2}$/.test(lang)) args.push('--system-language', lang);
  var seed = params.get('seed');
  if (seed && /^[0-9]{1,10}$/.test(seed)) args.push('--seed', seed);
  Module.arguments = args;

  var statusBox = document.getElementById('status');
  var bar = statusBox && statusBox.querySelector('#bar div');
  var message = document.getElementById('message');
  Module.setStatus = function (text) {
    var m = /\((\d+(\.\d+)?)\/(\d+)\)/.exec(text || '');
    if (m && bar) bar.style.width = Math.round(100 * parseFloat(m[1]) / parseFloat(m[3])) + '%';
  };
  Module.vxShowMessage = function (text) {
    if (!statusBox) return;
    statusBox.classList.remove('done');
    statusBox.style.pointerEvents = 'auto';
    if (bar) bar.parentNode.style.display = 'none';
    message.textContent = text;
  };
  Module.onAbort = function (what) {
    Module.vxShowMessage('Vendrix stopped: ' + what + '. Reload the page to play again.');
  };
  Module.vxToast = function (text, buttonText, onButton) {
    var toast = document.getElementById('toast');
    if (!toast) return;
    document.getElementById('toast-text').textContent = text;
    var button = document.getElementById('toast-button');
    button.hidden = !buttonText;
    button.textContent = buttonText || '';
    button.onclick = onButton || null;
    toast.classList.add('shown');
    clearTimeout(Module.vxToastTimer);
    if (!buttonText) Module.vxToastTimer = setTimeout(function () { toast.classList.remove('shown'); }, 3000);
  };
  Module.onRuntimeInitialized = function () {
    if (statusBox) statusBox.classList.add('done');
  };
  // Automation of the page (the browser tests): one console line, its JSON answer.
  Module.vendrixConsole = function (line) {
    return JSON.parse(Module.ccall('vx_web_console', 'string', ['string'], [line]));
  };
})();

// --- the game's server: the one that served the page ------------------------------------------
Module.preRun = (Module.preRun || []).concat([function () {
  if (location.protocol === 'http:' || location.protocol === 'https:') {
    ENV.VENDRIX_GAME_SERVER_URL = location.origin + '/vdx/';
    ENV.VENDRIX_CONFIG_HOST = location.origin;
    ENV.VENDRIX_SOCIAL_GRAPH_URL = location.origin + '/social/graph/';
    ENV.VENDRIX_SOCIAL_DIALOG_URL = location.origin + '/social/dialog/';
  }
}]);

// --- the data folder in IndexedDB ---------------------------------------------------------------
// The files of /data live in the page's memory while it runs and in IndexedDB between visits: one
// record a file (its bytes and its time), written in one transaction of strict durability, so the
// lasting copy always holds whole files of one moment. A copy counts as done only when the browser
// says the transaction is complete; an error or an abort (the storage full) fails the whole copy
// and nothing of it is kept. (Emscripten's IDBFS loses an error of a single file and never
// answers when the browser aborts the transaction, so it is not used.)
Module.vxStorage = {
  available: false, error: '', state: 'saving', written: 0, saved: 0, db: null,
  kept: {},  // path -> "mtime:size" of what IndexedDB holds
  root: '/data',
  files: function () {
    var found = {};
    var walk = function (dir) {
      FS.readdir(dir).forEach(function (name) {
        if (name === '.' || name === '..') return;
        var path = dir + '/' + name;
        var stat = FS.stat(path);
        if (FS.isDir(stat.mode)) walk(path);
        else if (FS.isFile(stat.mode)) found[path] = stat.mtime.getTime() + ':' + stat.size;
      });
    };
    walk(this.root);
    return found;
  },
  open: function (then) {
    var self = this;
    var fail = function (e) {
      self.error = String((e && (e.name || e.message)) || e || 'IndexedDB is not available');
      then();
    };
    var request;
    try {
      request = indexedDB.open('vendrix', 1);
    } catch (e) {
      return fail(e);
    }
    request.onupgradeneeded = function () { request.result.createObjectStore('files'); };
    request.onerror = function () { fail(request.error); };
    request.onblocked = function () { fail('IndexedDB is blocked by another tab'); };
    request.onsuccess = function () {
      var db = request.result;
      var read = db.transaction('files', 'readonly');
      var store = read.objectStore('files');
      var all = store.openCursor();
      all.onsuccess = function () {
        var cursor = all.result;
        if (!cursor) return;
        var path = String(cursor.key), record = cursor.value;
        if (path.startsWith(self.root + '/') && record && record.data instanceof Uint8Array) {
          FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
          FS.writeFile(path, record.data);
          FS.utime(path, record.mtime, record.mtime);
          var stat = FS.stat(path);
          self.kept[path] = stat.mtime.getTime() + ':' + stat.size;
        }
        cursor.continue();
      };
      read.oncomplete = function () {
        self.db = db;
        self.available = true;
        then();
      };
      read.onerror = read.onabort = function () { fail(read.error); };
    };
  },
  // Copies what changed in the data folder to IndexedDB; the game hears when it is confirmed.
  copy: function () {
    var self = this;
    var answer = function (ok, text) { Module.ccall('vx_web_storage_copied', null, ['number', 'string'], [ok ? 1 : 0, text || '']); };
    var now = this.files();
    var changed = Object.keys(now).filter(function (p) { return self.kept[p] !== now[p]; });
    var removed = Object.keys(this.kept).filter(function (p) { return !(p in now); });
    if (!changed.length && !removed.length) return setTimeout(function () { answer(true); }, 0);
    var t;
    try {
      t = this.db.transaction('files', 'readwrite', { durability: 'strict' });
      var store = t.objectStore('files');
      changed.forEach(function (p) { store.put({ data: FS.readFile(p), mtime: FS.stat(p).mtime.getTime() }, p); });
      removed.forEach(function (p) { store.delete(p); });
    } catch (e) {
      return setTimeout(function () { answer(false, String(e.name || e)); }, 0);
    }
    t.oncomplete = function () {
      changed.forEach(function (p) { self.kept[p] = now[p]; });
      removed.forEach(function (p) { delete self.kept[p]; });
      answer(true);
    };
    // An error of one record aborts the whole transaction (nothing is kept); the abort says why.
    t.onabort = function () { answer(false, String((t.error && (t.error.name || t.error.message)) || 'the copy was aborted')); };
  }
};
Module.preRun.push(function () {
  FS.mkdir('/data');
  addRunDependency('vendrix-data');
  // The game starts once the saved data is back (or known to be unreachable).
  Module.vxStorage.open(function () { removeRunDependency('vendrix-data'); });
});
// Asks the browser to keep this site's data under storage pressure (a game's progress).
if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});

// --- sound: Web Audio ---------------------------------------------------------------------------
Module.vxAudio = {
  ctx: null, buffers: {}, waiting: {}, voices: {}, unlocked: false,
  context: function () {
    if (!this.ctx) {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return null;
      try { this.ctx = new Context(); } catch (e) { return null; }
    }
    return this.ctx;
  },
  // Browsers keep sound off until a touch or a key: the first one turns it on.
  unlock: function () {
    var c = this.context();
    this.unlocked = true;
    if (c && c.state === 'suspended' && !Module.vxPage.hidden) c.resume().catch(function () {});
  },
  suspend: function (hidden) {
    var c = this.ctx;
    if (!c) return;
    if (hidden) c.suspend().catch(function () {});
    else if (this.unlocked) c.resume().catch(function () {});
  },
  buffer: function (path, then) {
    if (this.buffers[path]) return then(this.buffers[path]);
    if (this.waiting[path]) return this.waiting[path].push(then);
    var self = this;
    var c = this.context();
    var bytes;
    try { bytes = FS.readFile(path); } catch (e) { console.warn('sound: cannot read ' + path); return; }
    this.waiting[path] = [then];
    c.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength)).then(function (b) {
      self.buffers[path] = b;
      var list = self.waiting[path];
      delete self.waiting[path];
      list.forEach(function (f) { f(b); });
    }, function (e) {
      delete self.waiting[path];
      console.warn('sound: the browser cannot decode ' + path + ': ' + e);
    });
  },
  start: function (path, gain, loop, voice) {
    var c = this.context();
    if (!c) return;
    var self = this;
    var v = { gain: c.createGain(), source: null, stopped: false };
    v.gain.gain.value = gain;
    v.gain.connect(c.destination);
    if (voice !== null) this.voices[voice] = v;
    this.buffer(path, function (b) {
      if (v.stopped) return;
      var s = c.createBufferSource();
      s.buffer = b;
      s.loop = loop;
      s.connect(v.gain);
      s.onended = function () {
        if (voice !== null && self.voices[voice] === v) delete self.voices[voice];
        v.gain.disconnect();
      };
      s.start();
      v.source = s;
    });
  },
  play: function (voice, path, gain, loop) {
    this.stop(voice);
    this.start(path, gain, loop, voice);
  },
  stop: function (voice) {
    var v = this.voices[voice];
    if (!v) return;
    v.stopped = true;
    delete this.voices[voice];
    if (v.source) { try { v.source.stop(); } catch (e) { /* not started */ } }
    v.gain.disconnect();
  },
  setGain: function (voice, gain) {
    var v = this.voices[voice];
    if (v) v.gain.gain.value = gain;
  },
  oneShot: function (path, gain) {
    var c = this.context();
    if (c && c.state === 'running') this.start(path, gain, false, null);
  }
};

// --- the page's events, tabs and sharing --------------------------------------------------------
Module.vxPage = {
  hidden: document.visibilityState === 'hidden',
  down: {},
  fullScreenTried: false,
  attach: function () {
    var self = this;
    var canvas = Module.canvas;
    var send = function (phase, e) {
      var r = canvas.getBoundingClientRect();
      Module._vx_web_pointer(phase, e.pointerId, e.pointerType === 'mouse' ? 1 : 0, e.clientX - r.left, e.clientY - r.top);
    };
    canvas.addEventListener('pointerdown', function (e) {
      if (e.pointerType === 'mouse' && e.button !== 0) return;
      e.preventDefault();
      try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* already gone */ }
      self.down[e.pointerId] = true;
      Module.vxAudio.unlock();
      send(0, e);
    });
    canvas.addEventListener('pointermove', function (e) {
      if (!self.down[e.pointerId]) return;
      e.preventDefault();
      var list = e.getCoalescedEvents ? e.getCoalescedEvents() : [];
      if (list.length > 1) list.forEach(function (c) { send(1, c); });
      else send(1, e);
    });
    var end = function (phase) {
      return function (e) {
        if (!self.down[e.pointerId]) return;
        delete self.down[e.pointerId];
        send(phase, e);
        if (phase === 2 && e.pointerType !== 'mouse') self.fullScreen();
      };
    };
    canvas.addEventListener('pointerup', end(2));
    canvas.addEventListener('pointercancel', end(3));
    canvas.addEventListener('lostpointercapture', end(3));
    // Nothing of the page moves, zooms or selects under the player's fingers.
    // (The page's own buttons, such as the new build's offer, still take their taps.)
    var block = function (e) {
      if (!(e.target && e.target.closest && e.target.closest('button, input'))) e.preventDefault();
    };
    ['touchstart', 'touchmove', 'touchend', 'gesturestart', 'gesturechange', 'dblclick', 'selectstart', 'contextmenu']
      .forEach(function (name) { document.addEventListener(name, block, { passive: false }); });
    document.addEventListener('wheel', function (e) { if (e.ctrlKey) e.preventDefault(); }, { passive: false });

    var keys = /^(Arrow(Left|Right|Up|Down)| |Enter|Tab|\+|=|-|PageUp|PageDown|p|P|[1-4]|Escape)$/;
    var key = function (down) {
      return function (e) {
        // A field's typing (see the text input); a key let go still reaches the game, which may
        // hold it from before the field took the keyboard (Enter on the focused field, say).
        if (down && e.target === self.text.input) return;
        if (e.ctrlKey || e.metaKey || e.altKey || !keys.test(e.key)) return;
        e.preventDefault();
        Module.vxAudio.unlock();
        if (down && e.repeat) return;
        Module.ccall('vx_web_key', null, ['string', 'number', 'number'], [e.key, down ? 1 : 0, e.shiftKey ? 1 : 0]);
      };
    };
    window.addEventListener('keydown', key(true));
    window.addEventListener('keyup', key(false));
    this.text.attach(canvas);

    // The history's Back is the game's back key: an entry of the game's own stays on top, so
    // Back never leaves the page.
    history.replaceState({ vendrix: 'page' }, '');
    history.pushState({ vendrix: 'game' }, '');
    window.addEventListener('popstate', function () {
      history.pushState({ vendrix: 'game' }, '');
      Module._vx_web_back();
    });

    // Hidden: the application's pause (the level and the sound wait); shown: it goes on.
    var visibility = function (hidden) {
      if (hidden === self.hidden) return;
      self.hidden = hidden;
      self.down = {};
      Module.vxAudio.suspend(hidden);
      Module._vx_web_visibility(hidden ? 1 : 0);
    };
    document.addEventListener('visibilitychange', function () { visibility(document.visibilityState === 'hidden'); });
    window.addEventListener('pagehide', function () { visibility(true); });
    window.addEventListener('pageshow', function () { visibility(document.visibilityState === 'hidden'); });

    canvas.addEventListener('webglcontextlost', function (e) {
      e.preventDefault();
      Module.vxShowMessage('The graphics stopped (WebGL context lost). Reload the page to play again.');
    });
  },
  // Text entry: a hidden text input over the game's field. Focused, it brings up a phone's
  // keyboard (and a desktop's input method); what it takes goes to the field and never stays in
  // it. It holds one space, so that a phone's Backspace always has something to delete (its
  // keyboards send no key for it, only the deletion).
  text: {
    input: null, wanted: false, composing: false, at: null,
    attach: function (canvas) {
      var self = this;
      var input = this.input = document.createElement('input');
      input.id = 'text-entry';
      input.type = 'text';
      input.setAttribute('autocomplete', 'off');
      input.setAttribute('autocorrect', 'off');
      input.setAttribute('autocapitalize', 'off');
      input.setAttribute('spellcheck', 'false');
      input.setAttribute('enterkeyhint', 'done');
      input.setAttribute('aria-hidden', 'true');
      input.tabIndex = -1;
      document.body.appendChild(input);
      var utf8 = function (name, text, extra) {
        var types = ['string'], args = [text];
        if (extra !== undefined) { types.push('number'); args.push(extra); }
        Module.ccall(name, null, types, args);
      };
      var key = function (name, down, shift) {
        Module.ccall('vx_web_key', null, ['string', 'number', 'number'], [name, down ? 1 : 0, shift ? 1 : 0]);
      };
      var editing = /^(Backspace|Delete|ArrowLeft|ArrowRight|Home|End|Enter|Escape|Tab)$/;
      input.addEventListener('keydown', function (e) {
        // An input method's keys belong to its composition.
        if (e.isComposing || e.keyCode === 229 || !editing.test(e.key)) return;
        e.preventDefault();
        key(e.key, true, e.shiftKey);
      });
      input.addEventListener('paste', function (e) {
        e.preventDefault();
        var pasted = e.clipboardData ? e.clipboardData.getData('text') : '';
        if (pasted) utf8('vx_web_text', pasted);
      });
      input.addEventListener('compositionstart', function () { self.composing = true; });
      input.addEventListener('compositionupdate', function (e) {
        var composed = e.data || '';
        utf8('vx_web_composition', composed, Array.from(composed).length);
      });
      input.addEventListener('compositionend', function (e) {
        self.composing = false;
        utf8('vx_web_composition', '', 0);
        if (e.data) utf8('vx_web_text', e.data);
        self.reset();
      });
      input.addEventListener('input', function (e) {
        if (self.composing || e.isComposing || e.inputType === 'insertCompositionText') return;
        var type = e.inputType || 'insertText';
        if (type === 'deleteContentBackward' || type === 'deleteWordBackward') key('Backspace', true);
        else if (type === 'deleteContentForward' || type === 'deleteWordForward') key('Delete', true);
        else if (type === 'insertLineBreak' || type === 'insertParagraph') key('Enter', true);
        else if (e.data) utf8('vx_web_text', e.data);
        self.reset();
      });
      // The keyboard went down by itself (the browser's own button, another tab): a tap on the
      // field brings it back, inside the tap, as a phone's browser wants it.
      canvas.addEventListener('pointerup', function (e) {
        if (!self.wanted || document.activeElement === input || !self.at) return;
        var r = canvas.getBoundingClientRect(), x = e.clientX - r.left, y = e.clientY - r.top;
        if (x >= self.at[0] && x <= self.at[0] + self.at[2] && y >= self.at[1] && y <= self.at[1] + self.at[3]) self.focus();
      });
    },
    reset: function () {
      if (this.composing) return;
      this.input.value = ' ';
      this.input.setSelectionRange(1, 1);
    },
    focus: function () {
      // The browser brings the focused input into view above its keyboard, as the field is.
      this.input.focus();
      this.reset();
    },
    start: function (x, y, width, height) {
      var s = this.input.style;
      this.at = [x, y, width, height];
      s.left = x + 'px';
      s.top = y + 'px';
      s.width = Math.max(width, 1) + 'px';
      s.height = Math.max(height, 1) + 'px';
      this.wanted = true;
      if (document.activeElement !== this.input) this.focus();
    },
    stop: function () {
      this.wanted = false;
      this.composing = false;
      if (document.activeElement === this.input) this.input.blur();
      // What the keyboard's coming up may have moved of the page goes back.
      window.scrollTo(0, 0);
    }
  },
  startText: function (x, y, width, height) { if (this.text.input) this.text.start(x, y, width, height); },
  stopText: function () { if (this.text.input) this.text.stop(); },
  // Full screen on the first tap, where the browser allows it (not when installed full screen).
  fullScreen: function () {
    if (this.fullScreenTried) return;
    this.fullScreenTried = true;
    var root = document.documentElement;
    var standalone = window.matchMedia && window.matchMedia('(display-mode: fullscreen), (display-mode: standalone)').matches;
    if (standalone || document.fullscreenElement || !root.requestFullscreen) return;
    root.requestFullscreen({ navigationUI: 'hide' }).catch(function () { /* refused: the page stays as it is */ });
  },
  openTab: function (url) {
    // With noopener the browser answers null whether the tab opened or not: nothing to check.
    window.open(url, '_blank', 'noopener,noreferrer');
    return true;
  },
  share: function (text, subject, image) {
    var copy = function () {
      if (!navigator.clipboard) return Module.vxToast(text);
      navigator.clipboard.writeText(text).then(function () {
        Module.vxToast(Module.vxPage.texts().copied);
      }, function () {
        Module.vxToast(text);
      });
    };
    if (!navigator.share) return copy();
    var data = { title: subject, text: text };
    if (image && navigator.canShare) {
      try {
        var file = new File([FS.readFile(image)], image.split('/').pop(), { type: 'image/png' });
        if (navigator.canShare({ files: [file] })) data.files = [file];
      } catch (e) { /* the text alone */ }
    }
    navigator.share(data).catch(function (e) { if (e.name !== 'AbortError') copy(); });
  },
  texts: function () {
    var lang = (document.documentElement.lang || navigator.language || 'en').slice(0, 2);
    var all = {
      en: { copied: 'Copied to the clipboard.', ended: 'Vendrix has ended. Reload the page to play again.',
            update: 'A new version of Vendrix is ready.', reload: 'Reload' },
      fr: { copied: 'Copié dans le presse-papiers.', ended: 'Vendrix est terminé. Rechargez la page pour rejouer.',
            update: 'Une nouvelle version de Vendrix est prête.', reload: 'Recharger' },
      es: { copied: 'Copiado al portapapeles.', ended: 'Vendrix ha terminado. Recarga la página para volver a jugar.',
            update: 'Hay una nueva versión de Vendrix.', reload: 'Recargar' }
    };
    return all[lang] || all.en;
  },
  ended: function () { Module.vxShowMessage(this.texts().ended); }
};

// --- the social network's dialogs: their answer comes back to vendrix-social.html -----------------
Module.vxDialog = {
  channel: null, path: '', queue: [],
  listen: function (path) {
    if (!window.BroadcastChannel) return false;
    var self = this;
    this.path = path;
    this.queue = [];
    if (!this.channel) {
      this.channel = new BroadcastChannel('vendrix-dialog');
      this.channel.onmessage = function (e) {
        if (self.path && e.data && e.data.path === self.path && typeof e.data.query === 'string') self.queue.push(e.data.query);
      };
    }
    return true;
  },
  stop: function () { this.path = ''; this.queue = []; },
  address: function (path) { return new URL(path + '.html', location.href).href; },
  take: function () { return this.queue.length ? this.queue.shift() : null; }
};

// --- offline play: the service worker ----------------------------------------------------------------
if ('serviceWorker' in navigator && (location.protocol === 'https:' || location.hostname === 'localhost' ||
                                     location.hostname === '127.0.0.1')) {
  var keepOffline = function () {
    navigator.serviceWorker.register('sw.js').then(function (registration) {
      var offer = function (worker) {
        // A new build is in: it takes over at the next start, or now if the player says so.
        Module.vxToast(Module.vxPage.texts().update, Module.vxPage.texts().reload, function () {
          Module.vxTakeOverAsked = true;
          worker.postMessage({ type: 'take-over' });
        });
      };
      var follow = function (worker) {
        if (!worker) return;
        worker.addEventListener('statechange', function () {
          if (worker.state === 'installed' && navigator.serviceWorker.controller) offer(worker);
        });
      };
      // The page's load may have found the new build already (installing or waiting by now).
      if (registration.waiting && navigator.serviceWorker.controller) offer(registration.waiting);
      else follow(registration.installing);
      registration.addEventListener('updatefound', function () { follow(registration.installing); });
      var reloading = false;
      navigator.serviceWorker.addEventListener('controllerchange', function () {
        if (reloading || !Module.vxTakeOverAsked) return;
        reloading = true;
        location.reload();
      });
    }).catch(function (e) { console.warn('service worker not registered: ' + e); });
  };
  // The game's script loads asynchronously: the page's load may be over already.
  if (document.readyState === 'complete') keepOffline();
  else window.addEventListener('load', keepOffline);
}
