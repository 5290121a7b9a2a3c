// The web build's budgets and its pictures, measured in Debian's headless Chromium as a phone
// (390 x 844 CSS pixels, pixel ratio 3, software WebGL), on a game server of its own:
//   node tools/web/measure.mjs OUT_DIR
// with VENDRIX_SERVER_PROGRAM, VENDRIX_SERVER_CONFIG and VENDRIX_WEB_PLAY_DIR set as for the
// browser tests, and VENDRIX_WEB_RENDERER=llvmpipe to draw with the desktop's software GL instead
// of Chromium's SwiftShader (see tests/web/support/chromium.mjs). Writes OUT_DIR/budgets.json and, for each language, the main menu, level 1 and
// its completed dialog (OUT_DIR/<lang>-menu.png, -level.png, -completed.png).
import { mkdirSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { Browser, RENDERER, startDriver, waitFor } from '../../tests/web/support/chromium.mjs';
import { GamePage } from '../../tests/web/support/game_page.mjs';
import { paths, startServer } from '../../tests/web/support/server.mjs';
import { playFirstLevelByTouch } from '../../tests/web/support/level_one.mjs';
import { frameTimes } from './trace_lib.mjs';

const out = process.argv[2];
if (!out) {
  console.error('usage: node tools/web/measure.mjs OUT_DIR');
  process.exit(2);
}
mkdirSync(out, { recursive: true });

// What a first visit downloads: the page, its code and the packed assets (every level's table is
// in the one data file), as gzip (http) and brotli (https) carry them.
function downloadSizes(play) {
  const files = ['vendrix.html', 'vendrix.js', 'vendrix.wasm', 'vendrix.data'];
  const size = (f) => { try { return statSync(join(play, f)).size; } catch { return 0; } };
  const sizes = {};
  for (const f of files) sizes[f] = { raw: size(f), gzip: size(f + '.gz'), br: size(f + '.br') };
  const total = (k) => files.reduce((sum, f) => sum + sizes[f][k], 0);
  return { files: sizes, total: { raw: total('raw'), gzip: total('gzip'), br: total('br') } };
}

const server = await startServer();
const driver = await startDriver();
const origin = server.origin.replace('127.0.0.1', 'localhost');
const budgets = { download: downloadSizes(paths().play), renderer: RENDERER, languages: {} };
try {
  // VENDRIX_MEASURE_LANGUAGES=en: the one language (its level's frame is measured in English).
  for (const lang of (process.env.VENDRIX_MEASURE_LANGUAGES || 'en,fr,es').split(',')) {
    // Frames as fast as they come (no vsync): the frame's own cost, not the display's pace.
    const browser = await Browser.open(driver, { extraArgs: ['--disable-gpu-vsync', '--disable-frame-rate-limit'] });
    try {
      const game = new GamePage(browser, origin);
      await browser.go(game.url(`lang=${lang}`));
      // From the navigation's start (the page's clock) to the first poll that finds the menu.
      const menuAt = await waitFor('the main menu', async () => browser.run(`if (!(window.Module && Module.calledRun)) return false;
        const s = Module.vendrixConsole('state'), p = Module.vendrixConsole('panels').panels;
        return s.scene === 'MainScene' && p.includes('MainMenu') && !p.includes('InfoPanel') && !p.includes('LoadingPanel')
          ? performance.now() : false;`), 30000, 25);
      await new Promise((r) => setTimeout(r, 800));  // the menu's own entrance
      await browser.screenshot(join(out, `${lang}-menu.png`));
      await playFirstLevelByTouch(game, (name) => browser.screenshot(join(out, `${lang}-${name}.png`)));
      const heap = await browser.run('return {top: Module._vx_web_heap_top(), memory: Module.HEAP8.length}');
      const entry = { menu_seconds: menuAt / 1000, heap_top_bytes: heap.top, wasm_memory_bytes: heap.memory };
      entry.webgl = await browser.run(`const gl = Module.canvas.getContext('webgl2');
        const d = gl.getExtension('WEBGL_debug_renderer_info'); return d ? gl.getParameter(d.UNMASKED_RENDERER_WEBGL) : '?'`);
      if (lang === 'en') {
        // A level being played: the second table after the first, the ball rolling toward the hole.
        await game.tapElement('LevelCompletedPlayAgainButton');
        const play = await waitFor('the level again', async () => {
          if ((await game.panels()).includes('Help1') && (await game.console('reach Help1/CloseButton')).ok)
            await game.tapElement('Help1/CloseButton');
          const p = await game.ok('play');
          return p.state === 'Playing' && p.ball ? p : false;
        }, 20000, 300);
        if (play.state === 'Playing') {
          const aim = await game.ok(`aim ${play.holes[0].x} ${play.holes[0].z}`);
          await game.swipe(aim.from, aim.to);
          await browser.run('Module._vx_web_frame_work()');
          entry.level_frames = await frameTimes(browser, 3000);
          entry.level_frames.game_work_ms = 1000 * await browser.run('return Module._vx_web_frame_work()');
        }
        const heapAfter = await browser.run('return {top: Module._vx_web_heap_top(), memory: Module.HEAP8.length}');
        entry.heap_top_after_two_plays_bytes = heapAfter.top;
        entry.wasm_memory_after_two_plays_bytes = heapAfter.memory;
      }
      budgets.languages[lang] = entry;
      console.log(lang, JSON.stringify(entry));
    } finally {
      await browser.close();
    }
  }
} finally {
  driver.stop();
  await server.stop();
}
writeFileSync(join(out, 'budgets.json'), JSON.stringify(budgets, null, 2) + '\n');
console.log(JSON.stringify(budgets.download.total));
