// The browser side of the web backends: a Canvas 2D render surface shown scaled by a whole
// factor, Web Audio voices, the pointer, touch and keys, and the saved files' persistence
// in IndexedDB. The C++ side (web_*.cpp) calls these through the eb_* functions.
mergeInto(LibraryManager.library, {
  $EB__postset: 'EB.init();',
  $EB: {
    init: function () {
      EB.images = new Map(); // id -> canvas: sprite sheets, fonts, off-screen images
      EB.surface = null;     // the canvas drawn into
      EB.ctx = null;
      EB.roomW = 96;
      EB.roomH = 160;
      EB.input = { x: 0, y: 0, held: false, downs: 0, escape: false, backspace: false, lookedAway: false,
                   mouseUsed: false };
      // The keys' steering and menu focus since the last step, and what is held.
      EB.keys = { left: false, right: false, primary: false, steer: 0, moves: 0, press: false, back: false };
      EB.voices = new Map();
      EB.buffers = new Map();
      EB.nextVoice = 1;
      EB.audio = null;
      EB.woken = false;      // the player has pressed something: the browser lets sound start
      EB.syncing = false;
      EB.syncAgain = false;
      EB.synced = [];        // what waits for the saves to reach the browser's storage
      EB.refused = null;     // why the browser's storage refused the saves, until the game is told
      EB.refusedOnce = false;
      EB.stopped = false;    // handed over to another tab: no more steps
      EB.fetching = 0;
      EB.queue = [];         // sounds and songs still to fetch, in order
      EB.fetched = [];       // the addresses of those that came
      EB.framesShown = 0;
    },
    screen: function () { return document.getElementById('screen'); },
    canvas: function (w, h) {
      var c = document.createElement('canvas');
      c.width = w;
      c.height = h;
      return c;
    },
    colour: function (r, g, b, a) { return 'rgba(' + r + ',' + g + ',' + b + ',' + a + ')'; },
    // The room as large as the page allows by a whole factor of device pixels, centred on a
    // whole device pixel, so every room pixel is the same number of device pixels at any pixel
    // ratio (2.625 on some phones). A surface finer than the room (the pixel-scale setting) is
    // shown at the same size: it draws the room's sprites turned and scaled more finely.
    layout: function () {
      var s = EB.screen();
      if (!s) return;
      var dpr = window.devicePixelRatio || 1;
      var pageW = Math.round(window.innerWidth * dpr), pageH = Math.round(window.innerHeight * dpr);
      var k = Math.max(1, Math.floor(Math.min(pageW / EB.roomW, pageH / EB.roomH)));
      var w = EB.roomW * k, h = EB.roomH * k;
      s.style.width = (w / dpr) + 'px';
      s.style.height = (h / dpr) + 'px';
      s.style.left = (Math.floor((pageW - w) / 2) / dpr) + 'px';
      s.style.top = (Math.floor((pageH - h) / 2) / dpr) + 'px';
      EB.scale = k;
    },
    roomPoint: function (clientX, clientY) {
      var r = EB.screen().getBoundingClientRect();
      if (r.width <= 0 || r.height <= 0) return;
      // Outside the picture the point goes on past the room's edges.
      EB.input.x = (clientX - r.left) * EB.roomW / r.width;
      EB.input.y = (clientY - r.top) * EB.roomH / r.height;
    },
    // A press lets the sound start; what the press itself plays starts with it.
    wake: function () {
      EB.woken = true;
      if (EB.audio && EB.audio.state !== 'running' && !document.hidden)
        EB.audio.resume().then(EB.startWaiting, function () {});
    },
    canSound: function () { return EB.audio && (EB.audio.state === 'running' || EB.woken); },
    startWaiting: function () {
      EB.voices.forEach(function (v, h) { if (v.waiting) EB.startVoice(h, v); });
    },
    startVoice: function (h, v) {
      var buffer = EB.buffers.get(v.asset);
      if (!buffer || !buffer.decoded || !EB.canSound()) return;
      v.waiting = false;
      var src = EB.audio.createBufferSource();
      src.buffer = buffer.decoded;
      src.loop = v.loop;
      src.playbackRate.value = v.pitch;
      var g = EB.audio.createGain();
      g.gain.value = v.gain;
      src.connect(g);
      g.connect(EB.audio.destination);
      src.onended = function () { if (EB.voices.get(h) === v) EB.voices.delete(h); };
      // For the page's tests: effects started while the sound was still waking (the first
      // press's own).
      if (!v.loop && EB.audio.state !== 'running') Module.earlyEffects = (Module.earlyEffects || 0) + 1;
      v.src = src;
      v.node = g;
      src.start();
    },
    listen: function () {
      var s = EB.screen();
      window.addEventListener('resize', EB.layout);
      s.addEventListener('contextmenu', function (e) { e.preventDefault(); });
      window.addEventListener('mousemove', function (e) {
        EB.roomPoint(e.clientX, e.clientY);
        EB.input.mouseUsed = true;
      });
      window.addEventListener('mousedown', function (e) {
        if (e.button !== 0) return;
        EB.roomPoint(e.clientX, e.clientY);
        EB.input.mouseUsed = true;
        EB.input.held = true;
        EB.input.downs++;
        EB.wake();
      });
      window.addEventListener('mouseup', function (e) { if (e.button === 0) EB.input.held = false; });
      // A finger steers; a short touch that hardly moved is a tap, which presses.
      var touch = null;
      s.addEventListener('touchstart', function (e) {
        e.preventDefault();
        var t = e.changedTouches[0];
        if (touch) return; // a second finger: the first one steers and holds
        touch = { id: t.identifier, x: t.clientX, y: t.clientY, at: performance.now() };
        EB.roomPoint(t.clientX, t.clientY);
        EB.input.mouseUsed = true;
        EB.input.held = true; // a finger on the glass holds the button, as a mouse button does
        EB.wake();
      }, { passive: false });
      s.addEventListener('touchmove', function (e) {
        e.preventDefault();
        for (var i = 0; i < e.changedTouches.length; i++) {
          var t = e.changedTouches[i];
          if (touch && t.identifier === touch.id) {
            EB.roomPoint(t.clientX, t.clientY);
            EB.input.mouseUsed = true;
          }
        }
      }, { passive: false });
      var lift = function (e) {
        e.preventDefault();
        for (var i = 0; i < e.changedTouches.length; i++) {
          var t = e.changedTouches[i];
          if (!touch || t.identifier !== touch.id) continue;
          var moved = Math.hypot(t.clientX - touch.x, t.clientY - touch.y);
          if (e.type === 'touchend' && performance.now() - touch.at < 300 && moved < 12) EB.input.downs++;
          EB.input.held = false;
          touch = null;
          if (e.type === 'touchend') EB.wake(); // where a touch's start cannot wake the sound, its end can
        }
      };
      s.addEventListener('touchend', lift, { passive: false });
      s.addEventListener('touchcancel', lift, { passive: false });
      // Arrows (or A and D) steer during play and move between buttons in menus, Tab and
      // Shift+Tab too; Space or Enter press; Escape pauses and goes back; Backspace as it is.
      var key = function (down) {
        return function (e) {
          var k = EB.keys, repeat = e.repeat;
          var way = 0;
          switch (e.code) {
            case 'ArrowLeft': case 'KeyA':
              k.left = down;
              way = -1;
              break;
            case 'ArrowRight': case 'KeyD':
              k.right = down;
              way = 1;
              break;
            case 'ArrowUp': if (down) k.moves -= 1; break;
            case 'ArrowDown': if (down) k.moves += 1; break;
            case 'Tab': if (down) k.moves += e.shiftKey ? -1 : 1; break;
            case 'Space': case 'Enter': case 'NumpadEnter':
              if (!repeat) k.primary = down;
              if (down && !repeat) k.press = true;
              break;
            case 'Escape':
              EB.input.escape = down;
              if (down && !repeat) k.back = true;
              break;
            case 'Backspace': EB.input.backspace = down; break;
            default: return;
          }
          if (way !== 0 && down) {
            if (!repeat) k.steer += way;
            k.moves += way;
          }
          e.preventDefault();
          if (down) EB.wake();
        };
      };
      window.addEventListener('keydown', key(true));
      window.addEventListener('keyup', key(false));
      // A button or key let go elsewhere never reaches the page. Looking away pauses the game:
      // it sees Escape held for one step, which pauses during play and does nothing elsewhere.
      window.addEventListener('blur', function () {
        EB.keys.left = EB.keys.right = EB.keys.primary = false;
        EB.input.held = false;
        EB.input.escape = false;
        EB.input.backspace = false;
        EB.input.lookedAway = true;
      });
      // Saves still being written go out when the page is hidden or left; a hidden page's
      // sound stops with its game (the browser stops the animation frames that step it).
      document.addEventListener('visibilitychange', function () {
        if (EB.audio && document.hidden) EB.audio.suspend().catch(function () {});
        if (EB.audio && !document.hidden && EB.woken && !EB.stopped)
          EB.audio.resume().then(EB.startWaiting, function () {});
        if (!document.hidden) return;
        EB.input.lookedAway = true;
        EB.persist();
      });
      window.addEventListener('pagehide', function () { EB.persist(); });
    },
    // The saved files to the browser's storage; `then` once everything written so far is there
    // (or refused).
    persist: function (then) {
      if (then) EB.synced.push(then);
      if (EB.syncing) { EB.syncAgain = true; return; }
      EB.syncing = true;
      var done = function (err) {
        if (err) EB.refuse(err);
        EB.syncing = false;
        if (EB.syncAgain) {
          EB.syncAgain = false;
          EB.persist();
          return;
        }
        var waiting = EB.synced;
        EB.synced = [];
        waiting.forEach(function (f) { f(); });
      };
      try {
        FS.syncfs(false, done);
      } catch (e) {
        done(e);
      }
    },
    // The first refusal is told once, in the game ("Not saved") and in the page; the game goes on.
    refuse: function (err) {
      if (EB.refusedOnce) return;
      EB.refusedOnce = true;
      var why = (err && (err.name || err.message)) || String(err);
      EB.refused = /quota/i.test(why) ? 'storage full' : 'no storage';
      if (Module.storageRefused) Module.storageRefused(EB.refused === 'storage full' ? 'it is full' : why);
    },
    // Sounds and songs come behind the title: effects first, a few at a time, songs after them,
    // a song that is asked for before its turn at once.
    fetchSound: function (name) {
      var entry = EB.buffers.get(name);
      if (!entry || entry.fetching) return;
      entry.fetching = true;
      EB.fetching++;
      var site = Module.site || {}, audio = site.audio || {}, vorbis = site.vorbis || {};
      var url = EB.vorbis() && vorbis[entry.file] ? vorbis[entry.file] : audio[entry.file] || 'assets/' + entry.file;
      fetch(url).then(function (r) {
        if (!r.ok) throw new Error('HTTP ' + r.status);
        return r.arrayBuffer();
      }).then(function (bytes) {
        return EB.audio.decodeAudioData(bytes);
      }).then(function (decoded) {
        entry.decoded = decoded;
        EB.fetched.push(url);
        EB.voices.forEach(function (v, h) { if (v.waiting && v.asset === name) EB.startVoice(h, v); });
      }, function (e) {
        entry.failed = true; // played as silence
        if (Module.printErr) Module.printErr('eyebounce: no sound ' + url + ': ' + e);
      }).then(function () {
        EB.fetching--;
        EB.fetchMore();
      });
    },
    // Whether the browser decodes Ogg Vorbis (the effects' smaller copies); WAV otherwise.
    vorbis: function () {
      if (EB.canVorbis === undefined) {
        try {
          EB.canVorbis = !!new Audio().canPlayType('audio/ogg; codecs="vorbis"');
        } catch (e) {
          EB.canVorbis = false;
        }
      }
      return EB.canVorbis;
    },
    fetchMore: function () {
      while (EB.fetching < 4 && EB.queue.length) EB.fetchSound(EB.queue.shift());
      if (!EB.fetching && !EB.queue.length && Module.soundsArrived) Module.soundsArrived();
    },
  },

  eb_start__deps: ['$EB'],
  eb_start: function () {
    EB.listen();
    EB.layout();
    Module.handOver = function (then) {
      EB.stopped = true;
      if (EB.audio) EB.audio.suspend().catch(function () {});
      EB.persist(then);
    };
    try {
      var AC = window.AudioContext || window.webkitAudioContext;
      if (AC) EB.audio = new AC();
    } catch (e) {
      EB.audio = null;
    }
  },

  // ---- drawing ----
  eb_surface__deps: ['$EB'],
  eb_surface: function (w, h) {
    var s = EB.screen();
    s.width = w;
    s.height = h;
    EB.surface = EB.canvas(w, h);
    EB.ctx = EB.surface.getContext('2d');
    var sc = s.getContext('2d');
    sc.fillStyle = '#000';
    sc.fillRect(0, 0, w, h);
    EB.layout();
  },
  eb_begin__deps: ['$EB'],
  eb_begin: function (roomW, roomH) {
    EB.roomW = roomW;
    EB.roomH = roomH;
    var c = EB.ctx;
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.globalCompositeOperation = 'source-over';
    c.globalAlpha = 1;
    c.imageSmoothingEnabled = false;
    c.fillStyle = '#000';
    c.fillRect(0, 0, EB.surface.width, EB.surface.height);
  },
  eb_end__deps: ['$EB'],
  eb_end: function () {
    var s = EB.screen();
    var sc = s.getContext('2d');
    sc.globalCompositeOperation = 'copy';
    sc.drawImage(EB.surface, 0, 0);
    if (EB.framesShown++ === 0) Module.firstFrameAt = performance.now();
  },
  eb_frames_shown__deps: ['$EB'],
  eb_frames_shown: function () { return EB.framesShown; },
  eb_additive__deps: ['$EB'],
  eb_additive: function (on) { EB.ctx.globalCompositeOperation = on ? 'lighter' : 'source-over'; },
  // RGBA pixels from the wasm memory into a canvas of its own.
  eb_upload__deps: ['$EB'],
  eb_upload: function (id, ptr, w, h) {
    var c = EB.canvas(w, h);
    var data = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, ptr, w * h * 4).slice(), w, h);
    c.getContext('2d').putImageData(data, 0, 0);
    EB.images.set(id, c);
  },
  eb_blank__deps: ['$EB'],
  eb_blank: function (id, w, h) { EB.images.set(id, EB.canvas(w, h)); },
  eb_free__deps: ['$EB'],
  eb_free: function (id) { EB.images.delete(id); },
  // Part (sx, sy, sw, sh) of an image, its origin (ox, oy) at (x, y), scaled, turned
  // counterclockwise by `angle` degrees.
  eb_image__deps: ['$EB'],
  eb_image: function (id, sx, sy, sw, sh, x, y, ox, oy, xs, ys, angle, alpha) {
    var img = EB.images.get(id);
    if (!img) return;
    var c = EB.ctx;
    c.globalAlpha = alpha;
    c.setTransform(1, 0, 0, 1, x, y);
    if (angle) c.rotate(-angle * Math.PI / 180);
    c.scale(xs, ys);
    c.drawImage(img, sx, sy, sw, sh, -ox, -oy, sw, sh);
    c.setTransform(1, 0, 0, 1, 0, 0);
  },
  eb_rect__deps: ['$EB'],
  eb_rect: function (x, y, w, h, r, g, b, a) {
    var c = EB.ctx;
    c.globalAlpha = 1;
    c.fillStyle = EB.colour(r, g, b, a);
    c.fillRect(x, y, w, h);
  },
  eb_ring__deps: ['$EB'],
  eb_ring: function (x, y, inner, outer, r, g, b, a) {
    var c = EB.ctx;
    c.globalAlpha = 1;
    c.fillStyle = EB.colour(r, g, b, a);
    c.beginPath();
    c.arc(x, y, outer, 0, 2 * Math.PI);
    if (inner > 0) {
      c.moveTo(x + inner, y);
      c.arc(x, y, inner, 0, 2 * Math.PI, true);
    }
    c.fill('evenodd');
  },
  eb_quad__deps: ['$EB'],
  eb_quad: function (x1, y1, x2, y2, x3, y3, x4, y4, r, g, b, a) {
    var c = EB.ctx;
    c.globalAlpha = 1;
    c.fillStyle = EB.colour(r, g, b, a);
    c.beginPath();
    c.moveTo(x1, y1);
    c.lineTo(x2, y2);
    c.lineTo(x3, y3);
    c.lineTo(x4, y4);
    c.closePath();
    c.fill();
  },
  // The last finished frame (what the page shows) into an off-screen image.
  eb_capture__deps: ['$EB'],
  eb_capture: function (id) {
    var img = EB.images.get(id);
    if (!img) return;
    var c = img.getContext('2d');
    c.globalCompositeOperation = 'copy';
    c.drawImage(EB.screen(), 0, 0);
  },
  eb_stretch__deps: ['$EB'],
  eb_stretch: function (id, x, y, w, h) {
    var img = EB.images.get(id);
    if (!img) return;
    var c = EB.ctx;
    c.globalAlpha = 1;
    c.drawImage(img, 0, 0, img.width, img.height, x, y, w, h);
  },

  // ---- sound ----
  eb_sound_load__deps: ['$EB'],
  eb_sound_load: function (namePtr, filePtr) {
    if (!EB.audio) return;
    var name = UTF8ToString(namePtr), file = UTF8ToString(filePtr);
    EB.buffers.set(name, { decoded: null, file: file });
    // Effects before songs; the fetching starts once the game has handed them all over.
    if (/^music\//.test(file)) EB.queue.push(name);
    else EB.queue.unshift(name);
    if (!EB.queued) {
      EB.queued = true;
      setTimeout(EB.fetchMore, 0);
    }
  },
  // A sound that cannot be heard yet (before the first press, or not yet arrived) is dropped,
  // unless it loops: a loop (a song) waits and starts once it can.
  eb_sound_play__deps: ['$EB'],
  eb_sound_play: function (namePtr, gain, pitch, loop) {
    var name = UTF8ToString(namePtr);
    var h = EB.nextVoice++;
    if (!EB.audio || !EB.buffers.has(name)) return h;
    var v = { asset: name, gain: gain, pitch: pitch, loop: !!loop, waiting: true, src: null, node: null };
    var buffer = EB.buffers.get(name);
    var ready = buffer.decoded && EB.canSound();
    if (!ready && !v.loop) return h;
    if (v.loop && !buffer.decoded) EB.fetchSound(name);
    EB.voices.set(h, v);
    EB.startVoice(h, v);
    return h;
  },
  eb_sound_playing__deps: ['$EB'],
  eb_sound_playing: function (h) { return EB.voices.has(h) ? 1 : 0; },
  eb_sound_asset_playing__deps: ['$EB'],
  eb_sound_asset_playing: function (namePtr) {
    var name = UTF8ToString(namePtr), found = 0;
    EB.voices.forEach(function (v) { if (v.asset === name) found = 1; });
    return found;
  },
  eb_sound_stop__deps: ['$EB'],
  eb_sound_stop: function (h) {
    var v = EB.voices.get(h);
    if (!v) return;
    EB.voices.delete(h);
    if (v.src) {
      try { v.src.stop(); } catch (e) {}
      v.node.disconnect();
    }
  },
  eb_sound_stop_asset__deps: ['$EB', 'eb_sound_stop'],
  eb_sound_stop_asset: function (namePtr) {
    var name = UTF8ToString(namePtr), hs = [];
    EB.voices.forEach(function (v, h) { if (v.asset === name) hs.push(h); });
    hs.forEach(function (h) { _eb_sound_stop(h); });
  },
  eb_sound_gain__deps: ['$EB'],
  eb_sound_gain: function (h, gain) {
    var v = EB.voices.get(h);
    if (!v) return;
    v.gain = gain;
    if (v.node) v.node.gain.value = gain;
  },

  // ---- input and the page ----
  eb_poll__deps: ['$EB'],
  eb_poll: function (out) {
    var i = EB.input;
    HEAPF64[(out >> 3) + 0] = i.x;
    HEAPF64[(out >> 3) + 1] = i.y;
    HEAPF64[(out >> 3) + 2] = (i.held || i.downs > 0) ? 1 : 0;
    HEAPF64[(out >> 3) + 3] = i.downs > 0 ? 1 : 0;
    HEAPF64[(out >> 3) + 4] = (i.escape || i.lookedAway) ? 1 : 0;
    HEAPF64[(out >> 3) + 5] = i.backspace ? 1 : 0;
    i.downs = 0;
    i.lookedAway = false;
    // Keys: steer, focus moves, press, held, back; then whether the mouse or a finger moved.
    var k = EB.keys;
    var held = (k.right ? 1 : 0) - (k.left ? 1 : 0);
    HEAPF64[(out >> 3) + 6] = held !== 0 ? held : Math.max(-1, Math.min(1, k.steer));
    HEAPF64[(out >> 3) + 7] = k.moves;
    HEAPF64[(out >> 3) + 8] = k.press ? 1 : 0;
    HEAPF64[(out >> 3) + 9] = (k.press || k.primary) ? 1 : 0;
    HEAPF64[(out >> 3) + 10] = k.back ? 1 : 0;
    HEAPF64[(out >> 3) + 11] = i.mouseUsed ? 1 : 0;
    HEAPF64[(out >> 3) + 12] = EB.roomW;
    HEAPF64[(out >> 3) + 13] = EB.roomH;
    k.steer = 0;
    k.moves = 0;
    k.press = false;
    k.back = false;
    i.mouseUsed = false;
  },
  // The whole page goes full screen, so the picture keeps its whole-factor size and the
  // pointer its mapping (a full-screen canvas would be stretched by the browser).
  eb_pointer_seen: function (x, y, held) { Module.pointer = [x, y, !!held]; },
  eb_fullscreen: function (on) {
    var page = document.documentElement;
    try {
      if (on && !document.fullscreenElement && page.requestFullscreen) page.requestFullscreen().catch(function () {});
      if (!on && document.fullscreenElement) document.exitFullscreen().catch(function () {});
    } catch (e) {}
  },
  eb_is_fullscreen: function () { return document.fullscreenElement ? 1 : 0; },
  eb_page_width: function () { return window.innerWidth | 0; },
  eb_page_height: function () { return window.innerHeight | 0; },
  eb_running__deps: ['$EB'],
  eb_running: function () { return EB.stopped ? 0 : 1; },
  // Whether the browser's storage has refused the saves, told once: 0 no, 1 refused, 2 full.
  eb_storage_refused__deps: ['$EB'],
  eb_storage_refused: function () {
    var why = EB.refused;
    EB.refused = null;
    return why === null ? 0 : why === 'storage full' ? 2 : 1;
  },
  eb_replay_steps: function () { return Module.replayControl ? Module.replayControl.steps() : 1; },
  eb_replay_over: function (ok, steps, detailPtr) {
    Module.replay = { done: true, ok: !!ok, steps: steps, detail: UTF8ToString(detailPtr) };
    if (Module.replayControl) Module.replayControl.over(Module.replay);
  },
  eb_replay_refused: function (whyPtr) {
    if (Module.replayRefused) Module.replayRefused(UTF8ToString(whyPtr));
  },
  eb_error: function (ptr) {
    var text = UTF8ToString(ptr);
    if (Module.showError) Module.showError(text);
  },
  // What the end-to-end test and the measuring script read: the room, and each step's cost
  // (the last few thousand).
  eb_stepped: function (ms, roomPtr) {
    if (!Module.stepTimes) Module.stepTimes = [];
    Module.stepTimes.push(ms);
    if (Module.stepTimes.length > 4000) Module.stepTimes.splice(0, 1000);
    Module.steps = (Module.steps || 0) + 1;
    Module.room = UTF8ToString(roomPtr);
    if (Module.room === 'title' && Module.titleAt === undefined) Module.titleAt = performance.now();
  },
  eb_query_number: function (namePtr, otherwise) {
    var params = new URLSearchParams(window.location.search);
    var name = UTF8ToString(namePtr);
    if (!params.has(name)) return otherwise;
    var n = Number(params.get(name));
    return isFinite(n) ? n : 0;
  },
  eb_ended__deps: ['$EB'],
  eb_ended: function () {
    Module.ended = true;
    EB.stopped = true;
    if (EB.audio) EB.audio.suspend().catch(function () {});
    EB.persist(function () { Module.savedAtEnd = true; });
    if (Module.onEnded) Module.onEnded(); // a page with a button that starts the game again
  },
  eb_persist__deps: ['$EB'],
  eb_persist: function () { EB.persist(); },
});
