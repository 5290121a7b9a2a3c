// Frame times of a page; tracing the browser over the DevTools protocol (node
// --experimental-websocket: node 20 has no WebSocket of its own otherwise), and each thread's busy
// time per frame from the trace.
export async function traceBrowser(address, categories, during) {
  const version = await (await fetch(`http://${address}/json/version`)).json();
  const ws = new WebSocket(version.webSocketDebuggerUrl);
  await new Promise((resolve, reject) => { ws.onopen = resolve; ws.onerror = reject; });
  let id = 0;
  const pending = new Map();
  const events = [];
  let complete;
  const completed = new Promise((r) => { complete = r; });
  ws.onmessage = (m) => {
    const msg = JSON.parse(m.data);
    if (msg.id && pending.has(msg.id)) { pending.get(msg.id)(msg); pending.delete(msg.id); }
    else if (msg.method === 'Tracing.dataCollected') events.push(...msg.params.value);
    else if (msg.method === 'Tracing.tracingComplete') complete();
  };
  const send = (method, params = {}) => new Promise((resolve) => { const i = ++id; pending.set(i, resolve); ws.send(JSON.stringify({ id: i, method, params })); });
  await send('Tracing.start', { traceConfig: { includedCategories: categories, recordMode: 'recordContinuously' }, transferMode: 'ReportEvents' });
  const result = await during();
  await send('Tracing.end');
  await completed;
  ws.close();
  return { events, result };
}

// Per thread: busy time (top-level slices) and the slices with the most self time, per frame.
export function summarize(events, frames, seconds) {
  const names = new Map(), procs = new Map();
  for (const e of events) {
    if (e.ph === 'M' && e.name === 'thread_name') names.set(`${e.pid}:${e.tid}`, e.args.name);
    if (e.ph === 'M' && e.name === 'process_name') procs.set(e.pid, e.args.name);
  }
  const byThread = new Map();
  const open = new Map();
  for (const e of events) {
    const key = `${e.pid}:${e.tid}`;
    if (e.ph === 'X' && e.dur !== undefined) {
      if (!byThread.has(key)) byThread.set(key, []);
      byThread.get(key).push({ name: e.name, ts: e.ts, end: e.ts + e.dur });
    } else if (e.ph === 'B') {
      if (!open.has(key)) open.set(key, []);
      open.get(key).push(e);
    } else if (e.ph === 'E') {
      const b = (open.get(key) || []).pop();
      if (b) {
        if (!byThread.has(key)) byThread.set(key, []);
        byThread.get(key).push({ name: b.name, ts: b.ts, end: e.ts });
      }
    }
  }
  const out = [];
  for (const [key, slices] of byThread) {
    slices.sort((a, b) => a.ts - b.ts || b.end - a.end);
    const self = new Map();
    let busy = 0;
    const stack = [];
    for (const s of slices) {
      while (stack.length && stack[stack.length - 1].end <= s.ts) stack.pop();
      if (stack.length) {
        const parent = stack[stack.length - 1];
        self.set(parent.name, (self.get(parent.name) || 0) - (Math.min(s.end, parent.end) - s.ts));
      } else busy += s.end - s.ts;
      self.set(s.name, (self.get(s.name) || 0) + (s.end - s.ts));
      stack.push(s);
    }
    const pid = Number(key.split(':')[0]);
    out.push({ thread: `${procs.get(pid) || pid}/${names.get(key) || key}`, busyMsPerFrame: busy / 1000 / frames,
      busyShare: busy / 1e6 / seconds,
      top: [...self.entries()].sort((a, b) => b[1] - a[1]).slice(0, 8).map(([n, t]) => `${n} ${(t / 1000 / frames).toFixed(2)}`) });
  }
  return out.sort((a, b) => b.busyMsPerFrame - a.busyMsPerFrame).slice(0, 8);
}

// Frame times over `ms` from the page's own animation frames, while the level plays.
export async function frameTimes(browser, ms) {
  return browser.runAsync(`const done = arguments[arguments.length - 1];
    const times = []; let last = performance.now(); const end = last + ${ms};
    const tick = (now) => { times.push(now - last); last = now; if (now < end) requestAnimationFrame(tick); else {
      times.sort((a, b) => a - b);
      done({frames: times.length, mean: times.reduce((a, b) => a + b, 0) / times.length,
            median: times[Math.floor(times.length / 2)], p95: times[Math.floor(times.length * 0.95)]}); } };
    requestAnimationFrame(tick);`);
}
