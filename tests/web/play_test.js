// The web build played in headless Chromium as a person plays it on a phone: the
// policy answered by a touch; home -> setup -> a bot match played by touches on the
// arrow strip until a bag is taken; the match paused while the tab is hidden and
// resumed by the phone's Back; an item bought with coins given beforehand; a reload
// right after the purchase that finds it and the policy answer kept; a reload
// offline; the first touch starts the sound, and what the game sends out is heard;
// two fingers at once on the two strips of a duel move both pawns. A browser that
// keeps nothing plays from memory and says so once. Each step saves a picture of
// the canvas and checks what is on it.
//   node tests/web/play_test.js SITE_FOLDER SHOTS_FOLDER
'use strict';
const fs = require('fs');
const path = require('path');
const web = require('../../tools/web/browser.js');

const [site, shots] = process.argv.slice(2);

fs.mkdirSync(shots, { recursive: true });

// Places on the game's 1080 x 1920 canvas.
const at = {
  accept: [752, 1435],
  play: [540, 1380],
  againstBot: [540, 897],
  setupPlay: [540, 1800],
  shop: [140, 1563],
  quit: [864, 1810],
  greenSilverPrice: [178, 1617],
  arrows: { left: [696, 1837], up: [804, 1837], down: [913, 1837], right: [1021, 1837] },
  // In a duel player 2's strip is at the top, turned towards them; its arrows
  // read the same way on the screen.
  arrows2: { left: [60, 80], up: [168, 80], down: [276, 80], right: [384, 80] },
};
// Regions (x0, y0, x1, y1) of the canvas.
const region = {
  promptPanel: [150, 700, 930, 1100],  // the policy prompt's white card
  setupHeader: [200, 20, 1060, 150],   // the setup screen's blue header
  score1: [740, 130, 1050, 210],       // player 1's score
  score2: [150, 1790, 460, 1880],      // the bot's score
  greenPrice: [80, 1570, 490, 1670],   // the green disk's price, or its "Owned" mark
  silver: [210, 200, 510, 290],        // the silver balance
  pauseCard: [160, 600, 940, 760],     // the top of the match's pause card
};

let failures = 0;
let passes = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (ok) passes++;
  else failures++;
}

/// Canvas point -> page point, wherever the page put the canvas.
async function toPage(page, [x, y]) {
  const r = await page.$eval('#canvas', (c) => {
    const b = c.getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  // The game letterboxes its 9:16 picture inside the canvas.
  const scale = Math.min(r.width / 1080, r.height / 1920);
  const ox = r.left + (r.width - 1080 * scale) / 2;
  const oy = r.top + (r.height - 1920 * scale) / 2;
  return [ox + x * scale, oy + y * scale];
}

async function canvasBox(page) {
  return page.$eval('#canvas', (c) => {
    const b = c.getBoundingClientRect();
    return { left: Math.round(b.left), top: Math.round(b.top), width: Math.round(b.width), height: Math.round(b.height) };
  });
}

async function touch(page, point) {
  const [x, y] = await toPage(page, point);
  await page.touchscreen.tap(x, y);
}

/// The mean colour of a canvas region, and a fingerprint of its pixels.
async function look(page, area) {
  return lookIn(await web.pixels(page), area);
}

function lookIn(p, [x0, y0, x1, y1]) {
  const s = p.width / 1080;
  let r = 0;
  let g = 0;
  let b = 0;
  let n = 0;
  const print = [];
  for (let y = Math.round(y0 * s); y < Math.round(y1 * s); y += 2) {
    for (let x = Math.round(x0 * s); x < Math.round(x1 * s); x += 2) {
      const i = 4 * (y * p.width + x);
      r += p.data[i];
      g += p.data[i + 1];
      b += p.data[i + 2];
      print.push(p.data[i] + p.data[i + 1] + p.data[i + 2]);
      n++;
    }
  }
  return { r: r / n, g: g / n, b: b / n, print };
}

function differs(a, b) {
  let d = 0;
  for (let i = 0; i < a.print.length; i++) d += Math.abs(a.print[i] - b.print[i]);
  return d / a.print.length > 4;
}

/// Installed before the page's scripts: the game's sound output (SDL's script
/// processor node) is watched as it is handed to the browser, block by block.
function listenToSound() {
  const heard = { blocks: 0, loud: 0, peak: 0 };
  window.__sound = heard;
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context || !Context.prototype.createScriptProcessor) return;
  const make = Context.prototype.createScriptProcessor;
  const handler = Object.getOwnPropertyDescriptor(ScriptProcessorNode.prototype, 'onaudioprocess');
  Context.prototype.createScriptProcessor = function (...args) {
    const node = make.apply(this, args);
    let own = null;
    Object.defineProperty(node, 'onaudioprocess', {
      configurable: true,
      get: () => own,
      set: (f) => {
        own = f;
        handler.set.call(node, (e) => {
          f(e);
          let peak = 0;
          for (let c = 0; c < e.outputBuffer.numberOfChannels; c++)
            for (const v of e.outputBuffer.getChannelData(c)) peak = Math.max(peak, Math.abs(v));
          heard.blocks++;
          if (peak > 0.001) heard.loud++;
          heard.peak = Math.max(heard.peak, peak);
        });
      },
    });
    return node;
  };
}

async function soundState(page) {
  return page.evaluate(() => {
    const sdl = window.Module && window.Module.SDL2;
    return { context: sdl && sdl.audioContext ? sdl.audioContext.state : 'none', ...window.__sound };
  });
}

/// Where the two pawns stand in the maze: the middles of the blue and the red
/// disk, from the middle of the maze's floor (the camera moves with the pawns),
/// in canvas pixels.
function pawnsIn(p) {
  const s = p.width / 1080;
  const sums = { blue: [0, 0, 0], red: [0, 0, 0], floor: [0, 0, 0] };
  for (let y = Math.round(300 * s); y < Math.round(1620 * s); y += 2) {
    for (let x = 0; x < p.width; x += 2) {
      const i = 4 * (y * p.width + x);
      const [r, g, b] = [p.data[i], p.data[i + 1], p.data[i + 2]];
      const kind = b > 200 && r < 50 && g < 50 ? 'blue'
        : r > 200 && g < 50 && b < 50 ? 'red'
        : r > 215 && g > 205 && b > 180 && r - b > 8 ? 'floor' : null;
      if (kind === null) continue;
      sums[kind][0] += x / s;
      sums[kind][1] += y / s;
      sums[kind][2]++;
    }
  }
  const middle = ([x, y, n]) => (n > 0 ? [x / n, y / n] : [NaN, NaN]);
  const floor = middle(sums.floor);
  const from = (kind) => middle(sums[kind]).map((v, i) => v - floor[i]);
  return { blue: from('blue'), red: from('red') };
}

const moved = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1]);

async function step(page, name, expect) {
  await web.sleep(700);  // a screen's entrance settles
  const file = path.join(shots, `${name}.png`);
  await web.shoot(page, file);
  const stats = await web.canvasStats(page);
  check(stats.colours > 20 && stats.spread > 10, `${name}: the canvas shows a picture (${stats.colours} colours)`);
  if (expect) check(await expect(), `${name}: ${expect.what}`);
}

function expecting(what, fn) {
  fn.what = what;
  return fn;
}

async function main() {
  const server = await web.serve(site);
  const { browser, close } = await web.launch();
  try {
    const page = await web.phonePage(browser);
    await page.evaluateOnNewDocument(listenToSound);
    // Coins to buy with, set up before the game starts.
    const first = `${server.url}?arg=--verbose&arg=--seed&arg=7&arg=--set&arg=silverCoinC=5000`;
    await page.goto(first, { waitUntil: 'load' });
    await web.waitForPicture(page);
    check(page.lines.some((l) => l.includes('RENDER: drawing with')), 'the game opened its renderer (its log reaches the console)');
    const portrait = await canvasBox(page);
    check(portrait.left === 0 && portrait.top === 0 && portrait.width === 540 && portrait.height === 960,
          `in portrait the game fills the page (${JSON.stringify(portrait)})`);

    await step(page, '01-policy', expecting('the policy prompt is up', async () => {
      const c = await look(page, region.promptPanel);
      return c.r > 200 && c.g > 200 && c.b > 200;
    }));
    // Sound waits for the first touch (the browser would hold it until then).
    const silent = await soundState(page);
    check(silent.context === 'none', `no sound device before the first touch (${silent.context})`);
    await touch(page, at.accept);
    await step(page, '02-home', expecting('the prompt is gone after a touch on Accept', async () => {
      const c = await look(page, region.promptPanel);
      return !(c.r > 200 && c.g > 200 && c.b > 200);
    }));
    // The music plays from the first touch: the browser's audio runs and what the
    // game hands it is not silence.
    let sound = await soundState(page);
    for (let i = 0; i < 20 && !(sound.context === 'running' && sound.loud > 0); i++) {
      await web.sleep(100);
      sound = await soundState(page);
    }
    check(sound.context === 'running' && sound.loud > 0,
          `after the first touch the sound runs and is heard (${sound.context}, ${sound.loud} of ${sound.blocks} blocks ` +
          `not silent, peak ${sound.peak.toFixed(3)})`);

    await touch(page, at.play);
    await web.sleep(700);
    await touch(page, at.againstBot);
    await step(page, '03-setup', expecting('the setup screen is shown', async () => {
      const c = await look(page, region.setupHeader);
      return c.b > 150 && c.r < 120;
    }));

    await touch(page, at.setupPlay);
    await web.sleep(1000);
    // The scores at the start, from the same picture as the step's (a bag can go
    // within a second or two); then steer by touch round the maze until someone
    // takes the first bag (the match, to 3, is far from over then).
    const start = await web.pixels(page);
    fs.writeFileSync(path.join(shots, '04-match.png'), start.png);
    const before = [lookIn(start, region.score1), lookIn(start, region.score2)];
    const shown = web.statsOf(start);
    check(shown.colours > 20 && shown.spread > 10, `04-match: the canvas shows a picture (${shown.colours} colours)`);
    const turns = ['right', 'down', 'left', 'down', 'right', 'up', 'left', 'up'];
    let taken = false;
    for (let i = 0; i < 240 && !taken; i++) {
      if (i % 4 === 0) await touch(page, at.arrows[turns[(i / 4) % turns.length]]);
      await web.sleep(200);
      const now = await web.pixels(page);
      taken = differs(before[0], lookIn(now, region.score1)) || differs(before[1], lookIn(now, region.score2));
    }
    check(taken, 'a bag was taken in the bot match played by touch');
    await step(page, '05-bag-taken');

    // The tab goes to the background and comes back: the match waits, paused; the
    // phone's Back (the page's history) carries on as Esc does.
    const setHidden = (hidden) =>
      page.evaluate((h) => {
        Object.defineProperty(document, 'hidden', { value: h, configurable: true });
        Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
    const pausedCard = async () => {
      const c = await look(page, region.pauseCard);
      return c.r > 190 && c.g > 190 && c.b > 190;
    };
    check(!(await pausedCard()), 'no pause card while playing');
    await setHidden(true);
    await web.sleep(300);
    await setHidden(false);
    await step(page, '06-paused-while-hidden', expecting('the match paused while the tab was hidden', pausedCard));
    await page.evaluate(() => history.back());
    await step(page, '07-resumed-by-back', expecting('Back resumed the match', async () => !(await pausedCard())));

    // Back home on a fresh page load, and to the shop.
    await page.goto(server.url, { waitUntil: 'load' });
    await web.waitForPicture(page);
    await web.sleep(500);
    await touch(page, at.shop);
    await step(page, '08-shop');
    const priceBefore = await look(page, region.greenPrice);
    const silverBefore = await look(page, region.silver);
    await touch(page, at.greenSilverPrice);
    // Reload the moment the purchase shows.
    let bought = null;
    for (let i = 0; i < 40 && !bought; i++) {
      await web.sleep(20);
      const p = await web.pixels(page);
      if (differs(priceBefore, lookIn(p, region.greenPrice))) bought = p;
    }
    check(bought !== null, 'the green disk was bought with silver coins');
    await page.reload({ waitUntil: 'load' });
    fs.writeFileSync(path.join(shots, '09-bought.png'), bought.png);
    const priceBought = lookIn(bought, region.greenPrice);
    const silverBought = lookIn(bought, region.silver);
    check(differs(silverBefore, silverBought), 'the silver balance went down');
    await web.waitForPicture(page);
    await step(page, '10-reloaded-home', expecting('no policy prompt after the reload (the answer was kept)', async () => {
      const c = await look(page, region.promptPanel);
      return !(c.r > 200 && c.g > 200 && c.b > 200);
    }));
    await touch(page, at.shop);
    await step(page, '11-shop-after-reload', expecting('the purchase and the balance were kept', async () => {
      const price = await look(page, region.greenPrice);
      const silver = await look(page, region.silver);
      return !differs(price, priceBought) && !differs(silver, silverBought);
    }));
    // Loaded once, the game plays offline: the service worker has every file.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: 'load' });
    await web.waitForPicture(page);
    await step(page, '12-offline', expecting('the home screen came up offline', async () => {
      const c = await look(page, region.promptPanel);
      return !(c.r > 200 && c.g > 200 && c.b > 200);
    }));
    await page.setOfflineMode(false);
    check(!page.lines.some((l) => l.startsWith('PAGE ERROR')), 'no page errors');
    const offline = page.lines.filter((l) => l.includes('keeps no storage'));
    check(offline.length === 0, 'the browser kept the save (no "plays from memory" line)');
    await page.close();

    // A duel on one phone: two fingers at once, one on each player's strip, and
    // both pawns set off (each stands still until its player sends it).
    const duel = await web.phonePage(browser);
    await duel.goto(`${server.url}?arg=--scene&arg=3&arg=--seed&arg=7&arg=--set&arg=BotHumanIndexNo=1` +
                    '&arg=--set&arg=ControlsHintSeen=1', { waitUntil: 'load' });
    await web.waitForPicture(duel);
    await web.sleep(1000);
    const standing = pawnsIn(await web.pixels(duel));
    await web.sleep(300);
    const still = pawnsIn(await web.pixels(duel));
    check(moved(standing.blue, still.blue) < 20 && moved(standing.red, still.red) < 20,
          'in a duel both pawns stand still until sent');
    const fingers = [at.arrows.up, at.arrows2.up];
    const points = [];
    for (const [i, point] of fingers.entries()) {
      const [x, y] = await toPage(duel, point);
      points.push({ x, y, id: i });
    }
    const input = await duel.target().createCDPSession();
    await input.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points });
    await web.sleep(80);
    await input.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await web.sleep(700);
    const shot = await web.pixels(duel);
    fs.writeFileSync(path.join(shots, '13-duel-two-fingers.png'), shot.png);
    const after = pawnsIn(shot);
    const [blue, red] = [moved(still.blue, after.blue), moved(still.red, after.red)];
    check(blue > 60 && red > 60,
          `two fingers at once on the two strips moved both pawns (${blue.toFixed(0)}, ${red.toFixed(0)} px)`);
    await duel.close();

    // A browser that keeps nothing: the game plays from memory and says so once.
    const refusing = await web.phonePage(browser);
    await refusing.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'indexedDB', { get: () => undefined });
    });
    await refusing.goto(server.url, { waitUntil: 'load' });
    await web.waitForPicture(refusing);
    await touch(refusing, at.accept);
    await web.sleep(1500);
    await step(refusing, '14-no-storage');
    // Turned to landscape, the page keeps the game's portrait column in the middle.
    await refusing.setViewport({ width: 960, height: 540, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
    await web.sleep(700);
    const landscape = await canvasBox(refusing);
    check(Math.abs(landscape.width - (540 * 9) / 16) <= 1 && landscape.height === 540 &&
          Math.abs(landscape.left + landscape.width / 2 - 480) <= 1,
          `in landscape the game keeps its portrait column in the middle (${JSON.stringify(landscape)})`);
    await step(refusing, '15-landscape');
    const said = refusing.lines.filter((l) => l.includes('plays from memory'));
    check(said.length === 1, `without storage the game says once that it plays from memory (${said.length} lines)`);

    // Quit on the home screen: a page cannot close, so it says the game has ended.
    await touch(refusing, at.quit);
    await web.sleep(700);
    const status = await refusing.$eval('#status', (e) => e.textContent);
    check(status.includes('Reload the page'), `after Quit the page says how to play again ("${status}")`);
  } finally {
    await close();
    server.stop();
  }
  console.log(`${passes} passed, ${failures} failed`);
  process.exit(failures ? 1 : 0);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
