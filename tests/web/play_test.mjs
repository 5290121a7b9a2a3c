// The game in a phone's browser, end to end: the page served by our own game server loads to
// the main menu; level 1 is won by touches alone (a swipe from the ball); the result survives a
// killed browser once the browser confirmed the save, and a reload; Back and a hidden page
// pause a level; after one visit the game plays offline from its service worker.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';

import { Browser, PHONE, startDriver, waitFor } from './support/chromium.mjs';
import { GamePage } from './support/game_page.mjs';
import { startServer } from './support/server.mjs';
import { serviceWorkerBuild } from './support/offline.mjs';
import { playFirstLevelByTouch, startLevelByTouch } from './support/level_one.mjs';

const shots = process.env.VENDRIX_WEB_SHOTS;
if (shots) mkdirSync(shots, { recursive: true });

describe('the game in a phone browser', { concurrency: false }, () => {
  let server, driver, browser, game, profile;

  before(async () => {
    server = await startServer();
    driver = await startDriver();
    browser = await Browser.open(driver);
    profile = browser.profile;
    // "localhost": the game's base address then skips its remote-configuration wait, as with
    // every local server.
    game = new GamePage(browser, server.origin.replace('127.0.0.1', 'localhost'));
  });

  after(async () => {
    if (browser) await browser.close();
    if (driver) driver.stop();
    if (server) await server.stop();
  });

  test('the page loads to the main menu, filling the phone screen at its pixel ratio', async () => {
    const started = Date.now();
    await game.open();
    await game.waitMainMenu();
    const seconds = (Date.now() - started) / 1000;
    console.log(`time from loading the page to the main menu: ${seconds.toFixed(2)} s`);
    const page = await browser.run(`const c = Module.canvas, r = c.getBoundingClientRect();
      return {w: c.width, h: c.height, cw: r.width, ch: r.height, dpr: devicePixelRatio,
              overflow: getComputedStyle(document.body).overflow, touch: getComputedStyle(c).touchAction,
              select: getComputedStyle(document.body).userSelect,
              viewport: document.querySelector('meta[name=viewport]').content};`);
    assert.equal(page.dpr, PHONE.pixelRatio);
    assert.deepEqual([page.cw, page.ch], [PHONE.width, PHONE.height]);
    assert.deepEqual([page.w, page.h], [PHONE.width * PHONE.pixelRatio, PHONE.height * PHONE.pixelRatio]);
    assert.deepEqual((await game.ok('state')).scene, 'MainScene');
    assert.equal(page.overflow, 'hidden');
    assert.equal(page.touch, 'none');
    assert.equal(page.select, 'none');
    assert.match(page.viewport, /user-scalable=no/);
    // The server's answer for the code: its type, and the compressed copy the build made.
    const wasm = await fetch(server.origin + '/play/vendrix.wasm', { headers: { 'Accept-Encoding': 'gzip' } });
    assert.equal(wasm.headers.get('content-type'), 'application/wasm');
    assert.equal(wasm.headers.get('content-encoding'), 'gzip');
    assert.equal(wasm.headers.get('cache-control'), 'no-cache');
    if (shots) await browser.screenshot(join(shots, 'menu-en.png'));
  });

  test('level 1 is won by touches only: a swipe from the ball', async () => {
    const result = await playFirstLevelByTouch(game, shots ? (name) => browser.screenshot(join(shots, `${name}-en.png`)) : null);
    assert.equal(result.play.finished, true);
    assert.equal(result.play.tries, 1);
    assert.equal(result.play.holes[0].open, false);
    assert.ok(result.play.stars >= 1, JSON.stringify(result.play));
    const scores = await game.ok('file World1/Episode1/Scores.xml');
    assert.match(scores.text, /<Level1 [^>]*Stars="[123]"/);
  });

  test('the result survives a killed browser once the browser confirmed the save', async () => {
    const saved = await game.waitSaved();
    assert.equal(saved.state, 'saved');
    await browser.kill();
    browser = await Browser.open(driver, { profile });
    game.browser = browser;
    await game.open();
    const scores = await game.ok('file World1/Episode1/Scores.xml');
    assert.match(scores.text || '', /<Level1 [^>]*Stars="[123]"/, 'the result came back from IndexedDB');
    await game.waitMainMenu();
  });

  test('the result is kept across a reload', async () => {
    await browser.reload();
    await game.ready();
    await game.waitMainMenu();
    const scores = await game.ok('file World1/Episode1/Scores.xml');
    assert.match(scores.text || '', /<Level1 [^>]*Stars="[123]"/);
  });

  test("the browser's Back pauses a level, and Back again resumes it", async () => {
    await startLevelByTouch(game);
    await browser.back();
    await waitFor('the pause', async () => (await game.ok('play')).state === 'Paused' && (await game.panels()).includes('GamePausedMenu'));
    assert.equal((await game.ok('state')).timescale, 0);
    assert.match(await browser.run('return location.pathname'), /vendrix\.html$/, 'Back never leaves the game');
    await browser.back();
    await waitFor('the level to go on', async () => (await game.ok('play')).state === 'Playing');
  });

  test('a hidden page pauses the level, and showing it again resumes it', async () => {
    assert.equal((await game.ok('play')).state, 'Playing');
    const targets = (await browser.cdp('Target.getTargets')).targetInfos;
    const own = targets.find((t) => t.type === 'page' && t.url.includes('vendrix.html'));
    // Another tab in front hides the game's page, as switching apps on a phone does.
    const other = await browser.cdp('Target.createTarget', { url: 'about:blank' });
    await waitFor('the page to be hidden', async () => (await browser.run('return document.visibilityState')) === 'hidden');
    const hidden = await game.ok('play');
    assert.equal(hidden.state, 'Paused');
    assert.ok((await game.panels()).includes('GamePausedMenu'));
    await browser.cdp('Target.closeTarget', { targetId: other.targetId });
    await browser.cdp('Target.activateTarget', { targetId: own.targetId });
    await waitFor('the page to be shown', async () => (await browser.run('return document.visibilityState')) === 'visible');
    await waitFor('the level to go on', async () => (await game.ok('play')).state === 'Playing');
  });

  async function keptBuild() { return serviceWorkerBuild(browser); }

  test('after one visit the game plays offline, from its service worker', async () => {
    await waitFor('the service worker to keep the game', keptBuild, 30000);
    await server.stop();
    const down = await fetch(server.origin + '/play/vendrix.html').then(() => 'up', () => 'down');
    assert.equal(down, 'down', 'the server is gone');
    await browser.reload();
    await game.ready();
    await game.waitMainMenu(30000);
    assert.equal((await game.ok('state')).server_available, false);
    const scores = await game.ok('file World1/Episode1/Scores.xml');
    assert.match(scores.text || '', /<Level1 /, 'offline, the saved result is still there');
  });
});
