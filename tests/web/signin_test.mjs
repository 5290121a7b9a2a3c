// Social sign-in in the browser: the same OAuth authorization code and PKCE flow as the desktop,
// the provider's page opened in a tab of its own, its answer coming back to a page of the game
// (no loopback port), then the friends' podium listing the demo friends, and the invite panel's
// search typed through the page's text input as a phone's keyboard types (keys, an input
// method's composition, Backspace, Enter).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { Browser, startDriver, waitFor } from './support/chromium.mjs';
import { GamePage } from './support/game_page.mjs';
import { startServer } from './support/server.mjs';

describe('social sign-in in a phone browser', { concurrency: false }, () => {
  let server, driver, browser, game;

  before(async () => {
    server = await startServer();
    driver = await startDriver();
    browser = await Browser.open(driver);
    game = new GamePage(browser, server.origin.replace('127.0.0.1', 'localhost'));
    await game.open();
    await game.waitMainMenu();
  });

  after(async () => {
    if (browser) await browser.close();
    if (driver) driver.stop();
    if (server) await server.stop();
  });

  test("signing in on the provider's page comes back to the game signed in", async () => {
    const gameTab = await browser.cmd('GET', '/window');
    await game.tapElement('MainMenu/LoginButtonFB');
    const providerTab = await waitFor('the provider to open in a tab', async () =>
      (await browser.cmd('GET', '/window/handles')).find((h) => h !== gameTab));
    const pending = (await game.ok('social')).pending_dialog;
    assert.match(pending, /code_challenge_method=S256/);
    assert.match(decodeURIComponent(pending), /redirect_uri=http:\/\/localhost:\d+\/play\/vendrix-social\.html/,
      'the answer goes to a page of the game, not to a loopback port');
    await browser.cmd('POST', '/window', { handle: providerTab });
    const click = async (xpath) => {
      const found = await browser.cmd('POST', '/element', { using: 'xpath', value: xpath });
      await browser.cmd('POST', `/element/${Object.values(found)[0]}/click`, {});
    };
    await click("//label[contains(., 'Alex Player')]/input");
    await click("//button[@id='allow']");
    // The answer page hands the code to the game's tab and closes.
    await waitFor('the answer page to close', async () => (await browser.cmd('GET', '/window/handles')).length === 1);
    await browser.cmd('POST', '/window', { handle: gameTab });
    const social = await waitFor('the sign-in to end', async () => {
      const s = await game.ok('social');
      return s.signed_in && s.friends >= 5 ? s : false;
    }, 20000);
    assert.equal(social.me.name, 'Alex Player');
    assert.equal((await game.ok('server')).signed_in, true);
  });

  test("the world's podium lists the demo friends", async () => {
    await game.tapElement('MainMenu/PlayButton');
    await game.waitPanel('LevelsPanel');
    await waitFor('the podium button', async () => (await game.console('reach World1/PodiumRectButton')).ok);
    await game.tapElement('World1/PodiumRectButton');
    await game.waitPanel('PodiumPanel');
    const names = await waitFor('the podium lines', async () => {
      const found = await game.ok('find PodiumName');
      const texts = [];
      for (const path of found.paths) {
        const got = await game.ok(`get "${path}"`);
        if (got.visible && got.text) texts.push(got.text);
      }
      return texts.length >= 3 ? texts : false;
    }, 20000, 300);
    console.log('podium: ' + names.join(', '));
    assert.ok(names.includes('Alex Player'), names.join(', '));
    assert.ok(names.filter((n) => n !== 'Alex Player').length >= 2, 'friends on the podium: ' + names.join(', '));
    const social = await game.ok('social');
    assert.ok(social.friends_with_picture >= 1, "the friends' pictures came through the browser's fetch");
  });
  test("the invite panel's search types through the phone's keyboard", async () => {
    await game.open();
    await game.waitMainMenu();
    for (const step of ['MainMenu/ShareButton', 'SocialButton', 'FBInviteButton']) {
      await waitFor(step, async () => (await game.console(`reach ${step}`)).ok);
      await game.tapElement(step);
    }
    await game.waitPanel('InvitableFriendsPanel');
    const field = 'InvitableSearchField';
    await waitFor('the search field', async () => (await game.console(`reach ${field}`)).ok);
    const typed = async () => (await game.ok(`get ${field}`)).text;
    const focused = () => browser.run(`const e = document.activeElement;
      if (!e || e.id !== 'text-entry') return null;
      const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom];`);
    assert.equal(await focused(), null, 'no keyboard before the field is touched');

    const centre = await game.toPage((await game.ok(`reach ${field}`)).screen);
    await browser.tap(centre[0], centre[1]);
    // The page's text input takes the focus (what brings up a phone's keyboard) at the field.
    const box = await waitFor('the text input to take the keyboard', focused, 10000);
    assert.ok(box[0] <= centre[0] && centre[0] <= box[2] && box[1] <= centre[1] && centre[1] <= box[3],
      `the text input ${box} lies over the field's centre ${centre}`);

    // Keys as a keyboard sends them; an input method composes "í" and commits it.
    const keys = async (text) => {
      const actions = [];
      for (const k of text) actions.push({ type: 'keyDown', value: k }, { type: 'keyUp', value: k });
      await browser.cmd('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
    };
    await keys('mart');
    await waitFor('"mart" in the field', async () => (await typed()) === 'mart', 5000);
    await browser.cdp('Input.imeSetComposition', { text: 'i', selectionStart: 1, selectionEnd: 1 });
    await browser.cdp('Input.imeSetComposition', { text: 'í', selectionStart: 1, selectionEnd: 1 });
    await browser.cdp('Input.insertText', { text: 'í' });
    await keys('x\uE003n');  // \uE003: Backspace
    await waitFor('"martín" in the field', async () => (await typed()) === 'martín', 5000);
    const shown = await waitFor('the search to keep one friend', async () => {
      const names = [];
      for (const path of (await game.ok('find FriendName')).paths) {
        const got = await game.ok(`get "${path}"`);
        if (got.visible) names.push(got.text);
      }
      return names.length === 1 ? names : false;
    }, 10000, 200);
    assert.deepEqual(shown, ['Élodie Martín']);
    assert.equal(await browser.run("return document.getElementById('text-entry').value"), ' ',
      'nothing typed stays in the page\'s input');

    // Enter ends the edit: the keyboard goes down, the panel stays, the text is kept.
    await keys('\uE007');
    await waitFor('the keyboard to go down', async () => (await focused()) === null, 5000);
    assert.ok((await game.panels()).includes('InvitableFriendsPanel'));
    assert.equal(await typed(), 'martín');
  });
});
