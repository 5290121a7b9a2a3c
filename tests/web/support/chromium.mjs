// Debian's headless Chromium driven through chromedriver (W3C WebDriver over HTTP, with Node's
// own fetch: nothing to install), as a phone: touch emulation at 390 x 844 CSS pixels and a
// device pixel ratio of 3. Each browser has its own profile folder; a test may kill it and start
// another on the same folder, as a player's killed browser comes back.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const PHONE = { width: 390, height: 844, pixelRatio: 3 };
/// Software WebGL, two ways. "swiftshader" (the tests' own): Chromium's SwiftShader, with the
/// compositor in software. "llvmpipe": Mesa's llvmpipe, the desktop build's software GL, through
/// ANGLE's GL backend on EGL (Chromium keeps software drivers off its list unless told), with the
/// compositor on it too: the like of the desktop's frame, for measuring the browser's own share.
export const RENDERERS = {
  swiftshader: ['--disable-gpu', '--enable-unsafe-swiftshader', '--use-gl=angle', '--use-angle=swiftshader'],
  llvmpipe: ['--use-gl=angle', '--use-angle=gl-egl', '--ignore-gpu-blocklist'],
};
/// The renderer of browsers opened without one (VENDRIX_WEB_RENDERER, "swiftshader" unless set).
export const RENDERER = process.env.VENDRIX_WEB_RENDERER || 'swiftshader';
const CHROMIUM = process.env.VENDRIX_CHROMIUM || '/usr/bin/chromium';
const CHROMEDRIVER = process.env.VENDRIX_CHROMEDRIVER || '/usr/bin/chromedriver';

export function sleep(ms) { return new Promise((resolve) => setTimeout(resolve, ms)); }

/// Polls `probe` until it answers something truthy; throws with `what` after `ms`.
export async function waitFor(what, probe, ms = 20000, every = 100) {
  const end = Date.now() + ms;
  let last;
  for (;;) {
    try {
      last = await probe();
      if (last) return last;
    } catch (e) {
      last = e;
    }
    if (Date.now() > end) throw new Error(`timed out waiting for ${what} (last: ${last instanceof Error ? last.message : JSON.stringify(last)})`);
    await sleep(every);
  }
}

/// A chromedriver of our own on a port it chose.
export async function startDriver() {
  const proc = spawn(CHROMEDRIVER, ['--port=0'], { stdio: ['ignore', 'pipe', 'pipe'] });
  let text = '';
  const port = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('chromedriver did not start: ' + text)), 15000);
    proc.stdout.on('data', (chunk) => {
      text += chunk;
      const m = /started successfully on port (\d+)/.exec(text);
      if (m) { clearTimeout(timer); resolve(Number(m[1])); }
    });
    proc.on('exit', (code) => { clearTimeout(timer); reject(new Error(`chromedriver ended (${code}): ${text}`)); });
  });
  return {
    port,
    base: `http://127.0.0.1:${port}`,
    stop() { if (proc.exitCode === null) proc.kill('SIGTERM'); },
  };
}

async function call(base, method, path, body) {
  const answer = await fetch(base + path, {
    method,
    headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const json = await answer.json();
  if (!answer.ok || (json.value && json.value.error)) {
    const v = json.value || {};
    throw new Error(`${method} ${path}: ${v.error || answer.status}: ${v.message || JSON.stringify(json)}`);
  }
  return json.value;
}

export class Browser {
  /// A new browser session (a profile folder of its own unless one is given).
  static async open(driver, { profile, phone = PHONE, extraArgs = [], renderer = RENDERER } = {}) {
    if (!RENDERERS[renderer]) throw new Error(`no renderer "${renderer}" (${Object.keys(RENDERERS).join(', ')})`);
    const ownProfile = !profile;
    profile = profile || mkdtempSync(join(tmpdir(), 'vendrix-chromium-'));
    const args = ['--headless=new', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', ...RENDERERS[renderer],
      '--autoplay-policy=no-user-gesture-required', '--disable-features=Translate,MediaRouter', `--user-data-dir=${profile}`,
      `--window-size=${phone.width},${phone.height}`, ...extraArgs];
    // Chromium refuses to start as root with its sandbox on.
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    const capabilities = {
      alwaysMatch: {
        browserName: 'chrome',
        'goog:chromeOptions': {
          binary: CHROMIUM, args,
          mobileEmulation: { deviceMetrics: { width: phone.width, height: phone.height, pixelRatio: phone.pixelRatio, touch: true } },
          // The page's console lines, for the failures' reports.
          extensions: [],
        },
        'goog:loggingPrefs': { browser: 'ALL' },
      },
    };
    const session = await call(driver.base, 'POST', '/session', { capabilities });
    const b = new Browser(driver, session.sessionId, profile, ownProfile);
    // The browser's DevTools address (host:port), for tools that trace it.
    b.debuggerAddress = (session.capabilities['goog:chromeOptions'] || {}).debuggerAddress;
    await b.cmd('POST', '/timeouts', { script: 60000, pageLoad: 60000 });
    return b;
  }

  constructor(driver, id, profile, ownProfile) {
    this.driver = driver;
    this.id = id;
    this.profile = profile;
    this.ownProfile = ownProfile;
  }

  cmd(method, path, body) { return call(this.driver.base, method, `/session/${this.id}${path}`, body); }
  go(url) { return this.cmd('POST', '/url', { url }); }
  reload() { return this.cmd('POST', '/refresh', {}); }
  back() { return this.cmd('POST', '/back', {}); }
  /// Runs `body` (a function's text) in the page with the arguments; answers what it returns.
  run(body, ...args) { return this.cmd('POST', '/execute/sync', { script: body, args }); }
  runAsync(body, ...args) { return this.cmd('POST', '/execute/async', { script: body, args }); }
  cdp(cmd, params = {}) { return this.cmd('POST', '/goog/cdp/execute', { cmd, params }); }
  async screenshot(file) {
    const png = await this.cmd('GET', '/screenshot');
    writeFileSync(file, Buffer.from(png, 'base64'));
  }
  async logs() {
    try { return await this.cmd('POST', '/se/log', { type: 'browser' }); } catch { return []; }
  }

  /// A finger: touches down at the first point, moves through the others, lifts at the last
  /// (CSS pixels of the page; `ms` between points).
  async touchPath(points, ms = 16, id = 'finger') {
    const actions = [{ type: 'pointerMove', duration: 0, x: Math.round(points[0][0]), y: Math.round(points[0][1]) },
      { type: 'pointerDown', button: 0 }];
    for (const [x, y] of points.slice(1)) actions.push({ type: 'pointerMove', duration: ms, x: Math.round(x), y: Math.round(y) });
    actions.push({ type: 'pointerUp', button: 0 });
    await this.cmd('POST', '/actions', { actions: [{ type: 'pointer', id, parameters: { pointerType: 'touch' }, actions }] });
    await this.cmd('DELETE', '/actions');
  }
  tap(x, y) { return this.touchPath([[x, y], [x, y]], 40); }

  /// Ends the session (the browser quits cleanly); the profile folder goes when it was ours.
  async close() {
    try { await this.cmd('DELETE', ''); } catch { /* already gone */ }
    if (this.ownProfile) rmSync(this.profile, { recursive: true, force: true });
  }

  /// Kills the browser process at once (SIGKILL), as a crash or a phone's task killer would;
  /// the profile folder stays for the next browser.
  async kill() {
    // Our browser is the process started with our profile folder and no --type (its helpers
    // have one).
    const ids = readdirSync('/proc').filter((d) => /^\d+$/.test(d)).filter((d) => {
      try {
        const args = readFileSync(`/proc/${d}/cmdline`, 'utf8').split('\0');
        return args.includes(`--user-data-dir=${this.profile}`) && !args.some((a) => a.startsWith('--type='));
      } catch { return false; }
    });
    if (ids.length !== 1) throw new Error(`not one browser process for ${this.profile}: ${ids}`);
    process.kill(Number(ids[0]), 'SIGKILL');
    await waitFor('the browser to die', () => !existsSync(`/proc/${ids[0]}/cmdline`) ||
      readFileSync(`/proc/${ids[0]}/stat`, 'utf8').split(' ')[2] === 'Z', 10000);
    try { await this.cmd('DELETE', ''); } catch { /* it is dead */ }
  }
}
