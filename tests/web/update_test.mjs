// A new build on the server: the page offers it, and the player's tap on the offer makes it take
// over (the page reloads on it, the old build's cache goes).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { Browser, startDriver, waitFor } from './support/chromium.mjs';
import { GamePage } from './support/game_page.mjs';
import { paths, startServer } from './support/server.mjs';
import { serviceWorkerBuild } from './support/offline.mjs';

describe('a new build of the game', { concurrency: false }, () => {
  let server, driver, browser, webRoot;

  before(async () => {
    // A copy of the build's page, which the test turns into a "new build" (times kept, so the
    // compressed copies stay as fresh as their files).
    webRoot = mkdtempSync(join(tmpdir(), 'vendrix-web-root-'));
    cpSync(paths().play, webRoot, { recursive: true, preserveTimestamps: true });
    server = await startServer({ webRoot });
    driver = await startDriver();
    browser = await Browser.open(driver);
  });

  after(async () => {
    if (browser) await browser.close();
    if (driver) driver.stop();
    if (server) await server.stop();
    if (webRoot) rmSync(webRoot, { recursive: true, force: true });
  });

  test('is offered, and taken when the player accepts', async () => {
    const game = new GamePage(browser, server.origin.replace('127.0.0.1', 'localhost'));
    await game.open();
    const first = await waitFor('the service worker to keep the game', () => serviceWorkerBuild(browser), 30000);
    const sw = join(webRoot, 'sw.js');
    writeFileSync(sw, readFileSync(sw, 'utf8').replace(/const BUILD = '[^']*'/, "const BUILD = 'a-newer-build'"));
    await browser.reload();
    await game.ready();
    // The browser looks for a new service worker on its own schedule; the test asks now (headless
    // Chromium answers that check only after about a minute).
    await browser.runAsync(`const done = arguments[arguments.length - 1];
      navigator.serviceWorker.getRegistration().then((r) => r.update()).then(() => done(true), (e) => done(String(e)));`);
    const offer = await waitFor('the offer of the new build', async () => browser.run(`const t = document.getElementById('toast');
      return t.classList.contains('shown') && !document.getElementById('toast-button').hidden ? t.textContent : false;`), 30000, 250);
    assert.match(offer, /new version/);
    // The player's tap on the offer.
    const at = await browser.run(`const r = document.getElementById('toast-button').getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2];`);
    await browser.tap(at[0], at[1]);
    const taken = await waitFor('the new build to take over', async () => {
      const name = await serviceWorkerBuild(browser).catch(() => false);
      return name && name !== first ? name : false;
    }, 30000, 250);
    assert.equal(taken, 'vendrix-a-newer-build', 'the old cache went with the old build');
    await game.ready();
    await game.waitMainMenu();
  });
});
