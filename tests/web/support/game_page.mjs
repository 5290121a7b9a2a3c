// The game's page in a browser: its automation console (Module.vendrixConsole, answers only;
// the game is moved by touches), the conversion from the game's screen pixels (bottom left,
// drawing-buffer pixels) to the page's CSS pixels, and touches on elements and from the ball.
import { waitFor } from './chromium.mjs';

export class GamePage {
  constructor(browser, origin) {
    this.browser = browser;
    this.origin = origin;
  }

  url(query = '') { return `${this.origin}/play/vendrix.html${query ? '?' + query : ''}`; }

  /// Loads the page and waits until the game answers its console.
  async open(query = '') {
    await this.browser.go(this.url(query));
    await this.ready();
  }

  async ready(ms = 30000) {
    await waitFor('the game to start', async () =>
      this.browser.run('return !!(window.Module && Module.calledRun && Module.vendrixConsole && Module.vendrixConsole("scene").ok)'), ms);
  }

  async console(line) {
    const answer = await this.browser.run('return Module.vendrixConsole(arguments[0])', line);
    return answer;
  }

  async ok(line) {
    const answer = await this.console(line);
    if (!answer.ok) throw new Error(`${line}: ${answer.error}`);
    return answer;
  }

  async panels() { return (await this.ok('panels')).panels; }

  async waitPanel(name, ms = 20000) {
    return waitFor(`panel ${name}`, async () => (await this.panels()).includes(name), ms);
  }

  async waitMainMenu(ms = 20000) {
    return waitFor('the main menu', async () => {
      const state = await this.ok('state');
      const panels = await this.panels();
      return state.scene === 'MainScene' && panels.includes('MainMenu') && !panels.includes('InfoPanel') && !panels.includes('LoadingPanel');
    }, ms);
  }

  /// The game's screen point (pixels, origin bottom left) in the page's CSS pixels.
  async toPage([x, y]) {
    const m = await this.browser.run(`const c = Module.canvas, r = c.getBoundingClientRect();
      return [c.width / r.width, c.height / r.height, c.height, r.left, r.top];`);
    return [m[3] + x / m[0], m[4] + (m[2] - y) / m[1]];
  }

  /// Touches an element where a finger would (the console says where, the touch is the page's).
  async tapElement(path) {
    const at = await this.toPage((await this.ok(`reach ${path}`)).screen);
    await this.browser.tap(at[0], at[1]);
  }

  /// A finger's swipe between two of the game's screen points, in `steps` moves over `ms`.
  async swipe(from, to, { steps = 8, ms = 160 } = {}) {
    const a = await this.toPage(from), b = await this.toPage(to);
    const points = [];
    for (let i = 0; i <= steps; ++i) points.push([a[0] + (b[0] - a[0]) * i / steps, a[1] + (b[1] - a[1]) * i / steps]);
    await this.browser.touchPath(points, ms / steps);
  }

  /// What the data folder's lasting copy holds: the storage's state and generations.
  async storage() {
    const s = await this.browser.run('const s = Module.vxStorage; return JSON.stringify({state: s.state, written: s.written, saved: s.saved, available: s.available, error: s.error})');
    return JSON.parse(s);
  }

  async waitSaved(ms = 10000) {
    return waitFor('the browser to confirm the save', async () => {
      const s = await this.storage();
      return s.state === 'saved' && s.saved >= s.written && s.written > 0 ? s : false;
    }, ms);
  }
}
