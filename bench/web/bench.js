// The web build's benchmarks in headless Chromium, each beside a bare SDL page drawing
// one text (bench/web/hello.c) in the same run:
//   first_frame       navigation to the first animation frame that draws, a fresh
//                     browser profile each time (nothing cached), median of rounds
//                     taken in turns with the baseline
//   download          the bytes a first visit fetches (js + wasm + data), gzip -9
//   frame_interval    the 99th percentile of the time between animation frames over
//                     30 s of a drawn bot match at 540 x 960, and of the baseline's
//   node bench/web/bench.js SITE BASELINE GOALS_JSON RESULTS_JSON
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const web = require('../../tools/web/browser.js');

const [site, baseline, goalsFile, resultsFile] = process.argv.slice(2);
const rounds = Number(process.env.MAZEBAGS_WEB_BENCH_ROUNDS || 5);
const seconds = Number(process.env.MAZEBAGS_WEB_BENCH_SECONDS || 30);

// Installed before any script of the page: times each animation frame, and notes
// the first one that draws (a WebGL draw or a 2D picture put on the canvas).
function instrument() {
  const t = { frames: [], firstDraw: null, draws: 0 };
  window.__bench = t;
  const count = (proto, names) => {
    if (!proto) return;
    for (const name of names) {
      const f = proto[name];
      if (typeof f !== 'function') continue;
      proto[name] = function (...a) {
        t.draws++;
        return f.apply(this, a);
      };
    }
  };
  count(window.WebGLRenderingContext && WebGLRenderingContext.prototype, ['drawArrays', 'drawElements']);
  count(window.WebGL2RenderingContext && WebGL2RenderingContext.prototype, ['drawArrays', 'drawElements']);
  count(CanvasRenderingContext2D.prototype, ['putImageData', 'drawImage']);
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) =>
    raf((ts) => {
      const before = t.draws;
      cb(ts);
      const now = performance.now();
      t.frames.push(now);
      if (t.firstDraw === null && t.draws > before) t.firstDraw = now;
    });
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const percentile = (xs, p) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.ceil((p / 100) * s.length) - 1)];
};

// Each measurement has a browser of its own on a new profile: nothing cached.
async function openPage(url) {
  const browser = await web.launch();
  const page = await browser.browser.newPage();
  await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
  await page.evaluateOnNewDocument(instrument);
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.__bench.firstDraw !== null, { timeout: 120000, polling: 50 });
  return { page, close: browser.close };
}

async function firstFrame(url) {
  const { page, close } = await openPage(url);
  const ms = await page.evaluate(() => window.__bench.firstDraw);
  await close();
  return ms;
}

async function frameIntervals(url) {
  const { page, close } = await openPage(url);
  await web.sleep(2000);  // past start-up's first frames
  const start = await page.evaluate(() => window.__bench.frames.length);
  await web.sleep(seconds * 1000);
  const frames = await page.evaluate((from) => window.__bench.frames.slice(from), start);
  await close();
  const intervals = [];
  for (let i = 1; i < frames.length; i++) intervals.push(frames[i] - frames[i - 1]);
  return { p99: percentile(intervals, 99), median: median(intervals), frames: frames.length };
}

function download(folder, names) {
  let raw = 0;
  let gzip = 0;
  let brotli = 0;
  for (const name of names) {
    const bytes = fs.readFileSync(path.join(folder, name));
    raw += bytes.length;
    gzip += zlib.gzipSync(bytes, { level: 9 }).length;
    brotli += zlib.brotliCompressSync(bytes, {
      params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
    }).length;
  }
  return { raw, gzip, brotli };
}

async function main() {
  const goals = JSON.parse(fs.readFileSync(goalsFile, 'utf8')).web || {};
  const game = await web.serve(site);
  const bare = await web.serve(baseline);
  const results = {};
  try {
    // A bot match to 20 bags, drawn from its first frame: no menus in the way.
    const matchUrl = `${game.url}?arg=--scene&arg=4&arg=--seed&arg=1&arg=--set&arg=CollectThreshold=20`;
    const ours = [];
    const base = [];
    for (let i = 0; i < rounds; i++) {
      // In turns, so both share the machine's ups and downs.
      base.push(await firstFrame(bare.url));
      ours.push(await firstFrame(game.url));
    }
    results.first_frame = { ours: median(ours), baseline: median(base), unit: 'ms', rounds: ours.length };

    const size = download(site, ['mazebags.js', 'mazebags.wasm', 'mazebags.data']);
    const baseSize = download(baseline, ['hello.js', 'hello.wasm', 'hello.data']);
    results.download = { ours: size.gzip, baseline: baseSize.gzip, unit: 'bytes (gzip -9)', raw: size.raw,
                         brotli: size.brotli };

    const oursFrames = await frameIntervals(matchUrl);
    const baseFrames = await frameIntervals(bare.url);
    results.frame_interval_p99 = { ours: oursFrames.p99, baseline: baseFrames.p99, unit: 'ms',
                                   median_ours: oursFrames.median, median_baseline: baseFrames.median,
                                   frames_ours: oursFrames.frames, frames_baseline: baseFrames.frames };
  } finally {
    game.stop();
    bare.stop();
  }
  fs.writeFileSync(resultsFile, JSON.stringify(results, null, 2));

  let missed = 0;
  console.log('web figure            ours          baseline      ratio   goal');
  for (const [name, r] of Object.entries(results)) {
    const g = goals[name] || {};
    const ratio = r.ours / r.baseline;
    const parts = [];
    let ok = true;
    if (g.max_ratio !== undefined) {
      parts.push(`ratio <= ${g.max_ratio}`);
      ok = ok && ratio <= g.max_ratio;
    }
    if (g.max !== undefined) {
      parts.push(`<= ${g.max}`);
      ok = ok && r.ours <= g.max;
    }
    if (!ok) missed++;
    const fmt = (v) => (r.unit === 'ms' ? `${v.toFixed(1)} ms` : `${(v / 1e6).toFixed(2)} MB`);
    console.log(`${name.padEnd(21)} ${fmt(r.ours).padEnd(13)} ${fmt(r.baseline).padEnd(13)} ` +
                `${ratio.toFixed(2).padEnd(7)} ${parts.join(', ') || '-'}${parts.length ? (ok ? '  ok' : '  MISSED') : ''}`);
  }
  const d = results.download;
  console.log(`(download: ${(d.raw / 1e6).toFixed(2)} MB as files, ${(d.brotli / 1e6).toFixed(2)} MB brotli; ` +
              `frame interval medians ${results.frame_interval_p99.median_ours.toFixed(1)} / ` +
              `${results.frame_interval_p99.median_baseline.toFixed(1)} ms)`);
  process.exit(missed ? 1 : 0);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
