// A browser that keeps nothing (a private window without IndexedDB) or whose storage is full:
// the game says so in a clear message and still plays; nothing is reported as saved.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { Browser, startDriver, waitFor } from './support/chromium.mjs';
import { GamePage } from './support/game_page.mjs';
import { startServer } from './support/server.mjs';
import { playFirstLevelByTouch } from './support/level_one.mjs';

async function notices(game) { return (await game.ok('notices')).notices.map((n) => n.message); }

describe('a browser that cannot keep the game', { concurrency: false }, () => {
  let server, driver;

  before(async () => {
    server = await startServer();
    driver = await startDriver();
  });

  after(async () => {
    if (driver) driver.stop();
    if (server) await server.stop();
  });

  test('without IndexedDB the player is told, and the game plays on', async () => {
    const browser = await Browser.open(driver);
    try {
      // As in a private window that refuses every storage: IndexedDB throws.
      await browser.cdp('Page.addScriptToEvaluateOnNewDocument', {
        source: `Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('storage is disabled', 'SecurityError'); } });`,
      });
      const game = new GamePage(browser, server.origin.replace('127.0.0.1', 'localhost'));
      await game.open();
      await game.waitMainMenu();
      const told = await waitFor('the message', async () => {
        const all = await notices(game);
        return all.find((m) => /keeps nothing/.test(m));
      });
      assert.match(told, /progress lasts only while it is open/);
      assert.equal((await game.storage()).state, 'unavailable');
      const won = await playFirstLevelByTouch(game);
      assert.equal(won.play.finished, true, 'the game still plays');
      assert.notEqual((await game.storage()).state, 'saved', 'nothing is reported as saved');
    } finally {
      await browser.close();
    }
  });

  test('with the storage full the player is told, and the game plays on', async () => {
    const browser = await Browser.open(driver);
    try {
      // IndexedDB refuses every new record, as with the disk full.
      await browser.cdp('Page.addScriptToEvaluateOnNewDocument', {
        source: `IDBObjectStore.prototype.put = function () { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };`,
      });
      const game = new GamePage(browser, server.origin.replace('127.0.0.1', 'localhost'));
      await game.open();
      await game.waitMainMenu();
      // The first files (the device's identifier, the preferences) are written as the game starts.
      const told = await waitFor('the message', async () => (await notices(game)).find((m) => /storage is full/.test(m)), 20000);
      assert.match(told, /progress lasts only while this page is open/);
      const won = await playFirstLevelByTouch(game);
      assert.equal(won.play.finished, true, 'the game still plays');
      const storage = await game.storage();
      assert.equal(storage.state, 'failed');
      assert.ok(storage.saved < storage.written, 'what could not be kept is not reported as saved');
    } finally {
      await browser.close();
    }
  });
});
