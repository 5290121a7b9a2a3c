// Where the browser's level frame goes: level 1 waiting for its shot, frame medians (and the
// game's own work per frame), and on request a trace of the browser's threads, one frame's WebGL
// calls, each draw's time, or turns of variants that leave calls out:
//   node --experimental-websocket tools/web/probe.mjs
// with the browser tests' variables (VENDRIX_SERVER_PROGRAM, VENDRIX_SERVER_CONFIG,
// VENDRIX_WEB_PLAY_DIR), VENDRIX_WEB_RENDERER (swiftshader or llvmpipe), and:
//   PROBE_ROUNDS=N        rounds of 3 s of frames (3)
//   PROBE_ARGS="..."      more Chromium switches
//   PROBE_INIT=JS         a script run before the page's own (other context attributes, say)
//   PROBE_TRACE=FILE      a trace of 2 s (PROBE_CATS: its categories), with each thread's busy time
//   PROBE_GLLOG=FILE      one frame's WebGL calls (tools/web/gl_log.js)
//   PROBE_PROFILE=FILE    each draw's time, waited for (median of 11 frames)
//   PROBE_AB="A;;B"       variants in turns, each the body of (name, args, frame) => leave it out?
//   PROBE_SHOT=FILE, PROBE_EVAL=JS, PROBE_QUERY=page query
import { writeFileSync } from 'node:fs';
import { Browser, startDriver, waitFor } from '../../tests/web/support/chromium.mjs';
import { GamePage } from '../../tests/web/support/game_page.mjs';
import { startServer } from '../../tests/web/support/server.mjs';
import { startLevelByTouch } from '../../tests/web/support/level_one.mjs';
import { frameTimes, summarize, traceBrowser } from './trace_lib.mjs';

const extra = (process.env.PROBE_ARGS || '').split(' ').filter(Boolean);
const rounds = Number(process.env.PROBE_ROUNDS || 3);
import { readFileSync, readdirSync } from 'node:fs';

// CPU seconds (user + system, all threads) of the browser's processes of one type, by profile
function processCpu(profile, type) {
  const procs = readdirSync('/proc').filter((d) => /^\d+$/.test(d));
  const info = new Map();
  for (const d of procs) {
    try {
      const stat = readFileSync(`/proc/${d}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      info.set(d, { ppid: f[1], cpu: (Number(f[11]) + Number(f[12])) / 100, cmd: readFileSync(`/proc/${d}/cmdline`, 'utf8') });
    } catch { /* gone */ }
  }
  const root = [...info].find(([, v]) => v.cmd.includes(`--user-data-dir=${profile}`) && !v.cmd.includes('--type='));
  if (!root) return 0;
  const ours = new Set([root[0]]);
  for (let changed = true; changed;) {
    changed = false;
    for (const [pid, v] of info) if (!ours.has(pid) && ours.has(v.ppid)) { ours.add(pid); changed = true; }
  }
  let sum = 0;
  for (const pid of ours) if (info.get(pid).cmd.includes(`--type=${type}`)) sum += info.get(pid).cpu;
  return sum;
}
const server = await startServer();
const driver = await startDriver();
const origin = server.origin.replace('127.0.0.1', 'localhost');
const browser = await Browser.open(driver, { extraArgs: ['--disable-gpu-vsync', '--disable-frame-rate-limit', ...extra] });
try {
  const game = new GamePage(browser, origin);
  if (process.env.PROBE_GLLOG || process.env.PROBE_PROFILE || process.env.PROBE_AB) await browser.cdp('Page.addScriptToEvaluateOnNewDocument', { source: (await import('node:fs')).readFileSync(new URL('./gl_log.js', import.meta.url), 'utf8') });
  // A script of the caller's that runs before the page's own (for example, other context attributes).
  if (process.env.PROBE_INIT) await browser.cdp('Page.addScriptToEvaluateOnNewDocument', { source: process.env.PROBE_INIT });
  await game.open(process.env.PROBE_QUERY || '');
  await game.waitMainMenu();
  await startLevelByTouch(game);
  await new Promise((r) => setTimeout(r, 1000));
  const info = await browser.run(`const gl = Module.canvas.getContext('webgl2'); const d = gl.getExtension('WEBGL_debug_renderer_info');
    return [gl.getParameter(gl.VERSION), d ? gl.getParameter(d.UNMASKED_RENDERER_WEBGL) : '?', JSON.stringify(gl.getContextAttributes())]`);
  console.log(info.join(' | '));
  for (let i = 0; i < rounds; ++i) {
    await browser.run('Module._vx_web_frame_work()');
    const f = await frameTimes(browser, 3000);
    f.work = 1000 * await browser.run('return Module._vx_web_frame_work()');
    console.log('still', JSON.stringify(f));
  }
  if (process.env.PROBE_TRACE) {
    const cats = process.env.PROBE_CATS ? process.env.PROBE_CATS.split(',') : ['gpu', 'cc', 'viz', 'disabled-by-default-gpu.service', 'toplevel', 'blink', 'disabled-by-default-viz.gpu_composite_time', 'renderer.scheduler', 'v8', 'webgl'];
    const { events, result } = await traceBrowser(browser.debuggerAddress, cats, () => frameTimes(browser, 2000));
    writeFileSync(process.env.PROBE_TRACE, JSON.stringify({ traceEvents: events }));
    console.log('traced', JSON.stringify(result), events.length);
    for (const t of summarize(events, result.frames, 2)) console.log(t.thread, t.busyMsPerFrame.toFixed(2), (100 * t.busyShare).toFixed(0) + '%', '\n   ', t.top.join(' | '));
  }
  if (process.env.PROBE_GLLOG) writeFileSync(process.env.PROBE_GLLOG, (await browser.runAsync('const d = arguments[arguments.length - 1]; window.__glFrame().then(d)')).join('\n') + '\n');
  if (process.env.PROBE_AB) {
    // variants separated by ';;', each a function body (name, args, i) => skip?
    const variants = process.env.PROBE_AB.split(';;');
    const results = variants.map(() => []);
    for (let r = 0; r < Number(process.env.PROBE_AB_ROUNDS || 4); ++r)
      for (let v = 0; v < variants.length; ++v) {
        await browser.run(`window.__glSkip = ${variants[v] ? `(name, args, i) => { ${variants[v]} }` : 'null'}`);
        await new Promise((res) => setTimeout(res, 300));
        const g0 = processCpu(browser.profile, 'gpu-process'), r0 = processCpu(browser.profile, 'renderer');
        const f = await frameTimes(browser, 1500);
        const g1 = processCpu(browser.profile, 'gpu-process'), r1 = processCpu(browser.profile, 'renderer');
        results[v].push([f.median, 1000 * (g1 - g0) / f.frames, 1000 * (r1 - r0) / f.frames]);
      }
    for (let v = 0; v < variants.length; ++v) {
      const med = (k) => { const m = results[v].map((x) => x[k]).sort((a, b) => a - b); return m[Math.floor(m.length / 2)].toFixed(1); };
      console.log('AB wall', med(0), 'gpu cpu/frame', med(1), 'renderer cpu/frame', med(2), '|', results[v].map((x) => x[0].toFixed(0)).join(' '), variants[v] || '(none)');
    }
  }
  if (process.env.PROBE_PROFILE) {
    const all = [];
    for (let i = 0; i < 11; ++i) all.push(await browser.runAsync('const d = arguments[arguments.length - 1]; window.__glProfile().then(d)'));
    const n = Math.min(...all.map((p) => p.length));
    const lines = [];
    for (let k = 0; k < n; ++k) {
      const t = all.map((p) => Number(p[k][0])).sort((a, b) => a - b);
      lines.push(`${t[Math.floor(t.length / 2)].toFixed(2)} ${all[0][k][1]}`);
    }
    writeFileSync(process.env.PROBE_PROFILE, lines.join('\n') + '\n');
  }
  if (process.env.PROBE_SHOT) await browser.screenshot(process.env.PROBE_SHOT);
  if (process.env.PROBE_EVAL) console.log(JSON.stringify(await browser.runAsync(process.env.PROBE_EVAL)));
} finally {
  await browser.close();
  driver.stop();
  await server.stop();
}
