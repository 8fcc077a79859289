// Headless Chromium for the web build's tests and benchmarks: the site served on
// 127.0.0.1, a fresh browser profile per launch, and pictures of the canvas read
// back as pixels.
'use strict';
const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

/// Chromium from $MAZEBAGS_CHROMIUM or the PATH.
function findChromium() {
  const wanted = process.env.MAZEBAGS_CHROMIUM;
  if (wanted) return wanted;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch (e) {
      // try the next name
    }
  }
  throw new Error('no chromium on the PATH (set MAZEBAGS_CHROMIUM)');
}

/// Serves `folder` on a free port of 127.0.0.1; resolves to { url, stop() }.
function serve(folder) {
  const server = spawn('python3', [path.join(__dirname, 'serve.py'), folder, '0'], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  return new Promise((resolve, reject) => {
    let text = '';
    server.on('exit', (code) => reject(new Error(`the server stopped (${code})`)));
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(text);
      if (m) resolve({ url: m[0], stop: () => server.kill() });
    });
  });
}

/// A headless Chromium on a new, empty profile (removed by close()).
async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'mazebags-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
    // WebGL on the CPU (SwiftShader): headless Chromium has no GPU here.
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    // Animation frames keep coming in a page nobody looks at.
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    '--autoplay-policy=user-gesture-required',
  ];
  if (typeof process.getuid === 'function' && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: findChromium(), headless: true, args, ignoreDefaultArgs: ['--headless=new'],
    defaultViewport: null, protocolTimeout: 120000,
  });
  const close = async () => {
    await browser.close().catch(() => {});
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

/// A phone-sized page (540 x 960 CSS pixels, touch) that keeps the console's lines.
async function phonePage(browser, { width = 540, height = 960 } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
  page.lines = [];
  page.on('console', (m) => page.lines.push(m.text()));
  page.on('pageerror', (e) => page.lines.push('PAGE ERROR: ' + e.message));
  return page;
}

/// Resolves once the game's canvas shows a picture (its first frame drawn).
async function waitForPicture(page, timeoutMs = 60000) {
  await page.waitForFunction(() => window.Module && window.Module.calledRun, { timeout: timeoutMs });
  const start = Date.now();
  for (;;) {
    const stats = await canvasStats(page);
    if (stats.colours > 8) return stats;
    if (Date.now() - start > timeoutMs) throw new Error('the canvas stayed blank');
    await sleep(250);
  }
}

function sleep(ms) {
  return new Promise((r) => setTimeout(r, ms));
}

/// The canvas as a PNG file (and the buffer).
async function shoot(page, file) {
  const canvas = await page.$('#canvas');
  const png = await canvas.screenshot({ type: 'png' });
  if (file) fs.writeFileSync(file, png);
  return png;
}

/// Pixels of the canvas's picture, decoded in the page: { width, height, data, png }.
/// The picture is taken from the screen, so it is what a player sees.
async function pixels(page) {
  const png = await shoot(page);
  const picture = await page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, img.width, img.height);
    return { width: d.width, height: d.height, data: Array.from(d.data) };
  }, Buffer.from(png).toString('base64'));
  picture.png = png;
  return picture;
}

/// How much is on the canvas: distinct colours on a grid of samples, and their spread.
async function canvasStats(page) {
  return statsOf(await pixels(page));
}

/// The same for a picture already taken (pixels()).
function statsOf(p) {
  const seen = new Set();
  let sum = 0;
  let sum2 = 0;
  let n = 0;
  for (let y = 0; y < p.height; y += 8) {
    for (let x = 0; x < p.width; x += 8) {
      const i = 4 * (y * p.width + x);
      const v = (p.data[i] << 16) | (p.data[i + 1] << 8) | p.data[i + 2];
      seen.add(v >> 3);
      const l = p.data[i] + p.data[i + 1] + p.data[i + 2];
      sum += l;
      sum2 += l * l;
      n++;
    }
  }
  const mean = sum / n;
  return { colours: seen.size, spread: Math.sqrt(Math.max(0, sum2 / n - mean * mean)) };
}

module.exports = { findChromium, serve, launch, phonePage, waitForPicture, shoot, pixels, canvasStats, statsOf, sleep };
