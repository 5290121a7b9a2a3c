// Injected before the page (tools/web/probe.mjs): wraps every WebGL 2 call to count them, log one
// animation frame's calls (window.__glFrame()), time each draw waiting for it (__glProfile()),
// and leave calls out on request (window.__glSkip(name, args, frame)).
(function () {
  const P = WebGL2RenderingContext.prototype;
  let log = null, want = false, done = null, profile = null, wantProfile = false, profileDone = null, last = 0;
  const counts = {};
  let frameState = { clears: 0, draws: {} };
  const pixel = new Uint8Array(4);
  const short = (a) => (a === null || a === undefined) ? String(a) : (typeof a === 'number' || typeof a === 'boolean') ? a
    : (a instanceof WebGLProgram) ? 'prog' + (a.__id || (a.__id = Math.floor(Math.random() * 1000)))
    : (a instanceof WebGLTexture) ? 'tex' + (a.__id || (a.__id = Math.floor(Math.random() * 1000)))
    : (a instanceof WebGLFramebuffer) ? 'fb' + (a.__id || (a.__id = Math.floor(Math.random() * 1000)))
    : (a instanceof WebGLUniformLocation) ? 'loc'
    : (ArrayBuffer.isView(a)) ? `${a.constructor.name}[${a.length}]` : typeof a;
  for (const name of Object.getOwnPropertyNames(P)) {
    const d = Object.getOwnPropertyDescriptor(P, name);
    if (typeof d.value !== 'function' || name === 'constructor') continue;
    const f = d.value;
    const w = P[name] = function (...args) {
      counts[name] = (counts[name] || 0) + 1;
      if (name === 'clear') frameState.clears++;
      if (name === 'drawElements') frameState.draws[frameState.clears] = (frameState.draws[frameState.clears] || 0) + 1;
      if (window.__glSkip && window.__glSkip(name, args, frameState)) return undefined;
      if (log) log.push(name + '(' + args.map(short).join(',') + ')');
      const r = f.apply(this, args);
      if (profile && /^(draw|clear$|bindFramebuffer$)/.test(name)) {
        P.readPixels.__f.call(this, 0, 0, 1, 1, 0x1908, 0x1401, pixel);
        const now = performance.now();
        profile.push([(now - last).toFixed(2), name + '(' + args.map(short).join(',') + ')']);
        last = now;
      }
      return r;
    };
    w.__f = f;
  }
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((t) => {
    frameState = { clears: 0, draws: {} };
    if (log && done) { const d = done; done = null; const l = log; log = null; d(l); }
    if (want) { want = false; log = []; }
    if (profile && profileDone) { const d = profileDone; profileDone = null; const l = profile; profile = null; d(l); }
    if (wantProfile) { wantProfile = false; profile = []; last = performance.now(); }
    cb(t);
  });
  window.__glFrame = () => new Promise((resolve) => { want = true; done = resolve; });
  window.__glCounts = () => counts;
  window.__glProfile = () => new Promise((resolve) => { wantProfile = true; profileDone = resolve; });
})();
