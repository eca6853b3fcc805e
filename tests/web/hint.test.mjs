// The hint button by touch on a phone-shaped page: refused without money, free on the level lost
// last (kept across a reload), its hand on the colour and then on the piece, gone with the tap.
import {test} from "node:test";
import assert from "node:assert/strict";
import {writeFileSync} from "node:fs";
import path from "node:path";
import {aimHint, aimPalette, aimPiece, openGame, tapAt, useSiteAndBrowser, waitFor, waitReady,
        waitSteps} from "./harness.mjs";

const env = useSiteAndBrowser();

// TINTBOX_TEST_SHOTS=DIR keeps the screens a person should look at.
async function keep(page, name) {
  const dir = process.env.TINTBOX_TEST_SHOTS;
  if (dir) writeFileSync(path.join(dir, name), await page.screenshot());
}

test("the hint is free after a loss and points at the colour, then the piece", async () => {
  const {ctx, page, problems} = await openGame(env.browser, env.site.url,
                                               {width: 412, height: 915, scale: 1});
  try {
    let d = await waitFor(page, (d) => d.pieces && d.pieces.length > 0, "a board");
    assert.equal(d.progress.level, 1);
    assert.equal(d.progress.money, 0);
    await tapAt(page, await aimHint(page));
    await waitSteps(page, 5);
    d = await waitFor(page, () => true, "a dump");
    assert.equal(d.hint.move, null, "no money, no hint");
    assert.ok(d.hooks.includes("HintButton.OnHintRefused"));

    // Lose the level: the budget spent on one piece turned back and forth between two colours,
    // so the level's third colour never joins.
    for (let i = 0; !d.progress.game_over && !d.level_state.ignore_input && i < 30; ++i) {
      const moves = d.moves;
      await tapAt(page, await aimPalette(page, d.pieces[0] === 0 ? 1 : 0));
      await waitSteps(page, 3);
      await tapAt(page, await aimPiece(page, 0));
      d = await waitFor(page, (x) => x.moves === moves + 1, `move ${moves + 1}`);
      // The wave settles; input stays closed once the last move is spent.
      await waitSteps(page, 120);
      d = await waitFor(page, () => true, "a dump");
    }
    d = await waitFor(page, (x) => x.progress.game_over, "the lost level's end", 2400);
    assert.equal(d.progress.game_win, false);
    // Every write the loss made has reached the browser's storage.
    await page.waitForFunction(() => window.tintboxStore.inflight === 0 &&
                                     !window.tintboxStore.retryTimer, null, {timeout: 15000});

    // Back on the same level after a reload: the hint is free.
    await page.reload();
    await waitReady(page);
    d = await waitFor(page, (d) => d.pieces && d.pieces.length > 0 && d.hint, "a board again");
    assert.equal(d.progress.level, 1);
    assert.equal(d.hint.free, true);
    await tapAt(page, await aimHint(page));
    d = await waitFor(page, (x) => x.hint.move !== null, "the hint");
    assert.equal(d.hint.move.pointing, "colour");
    assert.equal(d.progress.money, 0);
    assert.equal(d.moves, 0, "a hint spends no move");
    await waitSteps(page, 20);
    await keep(page, "hint-colour.png");

    const {piece, colour} = d.hint.move;
    await tapAt(page, await aimPalette(page, colour));
    d = await waitFor(page, (x) => x.hint.move && x.hint.move.pointing === "piece", "the piece");
    await waitSteps(page, 30);
    await keep(page, "hint-piece.png");
    await tapAt(page, await aimPiece(page, piece));
    d = await waitFor(page, (x) => x.moves === 1 && x.hint.move === null, "the hinted move");
    assert.deepEqual(problems, []);
  } finally {
    await ctx.close();
  }
});
