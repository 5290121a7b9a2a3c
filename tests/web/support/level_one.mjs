// Level 1 from the main menu, by touches only: the Play button, the level's button, the help
// page's close button, then one swipe from the waiting ball toward the hole.
import { waitFor } from './chromium.mjs';

/// From the main menu to level 1 being played (the help page closed when it shows).
export async function startLevelByTouch(game) {
  await game.tapElement('MainMenu/PlayButton');
  await game.waitPanel('LevelsPanel');
  await waitFor('the level button', async () => (await game.console('reach LevelsPanel/Level1')).ok);
  await game.tapElement('LevelsPanel/Level1');
  await waitFor('the level to be set up', async () => {
    const panels = await game.panels();
    if (panels.includes('Help1')) {
      const close = await game.console('reach Help1/CloseButton');
      if (close.ok) await game.tapElement('Help1/CloseButton');
      return false;
    }
    const play = await game.console('play');
    return play.ok && play.state === 'Playing' && play.ball;
  }, 30000, 250);
}

/// Wins level 1 with one swipe; `shot(name)` takes a screenshot at the level and at the dialog.
export async function playFirstLevelByTouch(game, shot) {
  await startLevelByTouch(game);
  const play = await game.ok('play');
  const hole = play.holes[0];
  if (shot) await shot('level');
  // Where a player's finger goes: from the ball, toward the hole (the console only says where).
  const aim = await game.ok(`aim ${hole.x} ${hole.z}`);
  await game.swipe(aim.from, aim.to);
  const finished = await waitFor('the level to be won', async () => {
    const p = await game.ok('play');
    return p.finished ? p : false;
  }, 20000, 200);
  await game.waitPanel('LevelCompletedMsg');
  // The score and the stars are counted as the dialog opens.
  const result = await game.ok('play');
  if (shot) {
    await new Promise((resolve) => setTimeout(resolve, 1800));  // the stars come one by one
    // The first win's coin gift comes in a message over the dialog: OK, as a player would.
    if ((await game.panels()).includes('MsgBoxPanel')) {
      await game.tapElement('MsgBoxPanel/OkButton');
      await waitFor('the message to close', async () => !(await game.panels()).includes('MsgBoxPanel'));
      await new Promise((resolve) => setTimeout(resolve, 600));
    }
    await shot('completed');
  }
  return { play: result, finishedAt: finished };
}
