// Plays the web page in headless Chromium as a phone would: a 915x412 landscape
// screen at devicePixelRatio 2 with touch. Taps through consent, menu, horse,
// rider and level; rides holding Run with one finger while steering with
// another; swipes up to jump; pauses on losing visibility; tilts by an
// overridden motion sensor; reloads and finds the progress kept. Then the
// bad inputs: a broken page address, a browser without WebGL2, refused
// storage. Screenshots go to OUT_DIR with a few pixel facts checked; the
// page's first-frame time and frame rate are printed.
//
//   node tests/web/browser.mjs SITE_DIR OUT_DIR NODE_MODULES
// NODE_MODULES: where tests/web/package.json was installed (outside the
// source tree). Chromium: $HR_CHROMIUM, else `chromium` on PATH.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { createRequire } from 'node:module';

const [siteDir, outDir, modules] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!siteDir || !outDir || !modules) {
  console.error('usage: node tests/web/browser.mjs SITE_DIR OUT_DIR NODE_MODULES');
  process.exit(2);
}
const puppeteer = createRequire(path.join(modules, 'index.js'))('puppeteer-core');
fs.mkdirSync(outDir, { recursive: true });
const here = path.dirname(new URL(import.meta.url).pathname);
const W = 915, H = 412;

function chromiumPath() {
  if (process.env.HR_CHROMIUM) return process.env.HR_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try { return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim(); } catch {}
  }
  throw new Error('no chromium found (install Debian\'s chromium or set HR_CHROMIUM)');
}

// ---- the local server ----
function startServer() {
  return new Promise((resolve, reject) => {
    const server = spawn(process.execPath, [path.join(here, '../../tools/web/serve.mjs'), '--port', '0', siteDir],
                         { stdio: ['ignore', 'pipe', 'inherit'] });
    server.stdout.setEncoding('utf8');
    server.stdout.on('data', (text) => {
      const m = text.match(/at (http:\/\/\S+)/);
      if (m) resolve({ server, url: m[1] });
    });
    server.on('exit', (code) => reject(new Error('the server ended: ' + code)));
  });
}

// ---- results ----
let passed = 0, failed = 0;
const failures = [];
function check(what, ok, detail = '') {
  if (ok) { passed++; console.log(`[browser] pass ${what}`); }
  else { failed++; failures.push(what); console.log(`[browser] FAIL ${what}${detail ? ': ' + detail : ''}`); }
  return ok;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// ---- PNG reading, for the pixel facts (screenshots are 8-bit RGB/RGBA, non-interlaced) ----
function readPng(file) {
  const buf = fs.readFileSync(file);
  let pos = 8, w = 0, h = 0, type = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), kind = buf.toString('ascii', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (kind === 'IHDR') { w = data.readUInt32BE(0); h = data.readUInt32BE(4); type = data[9]; }
    if (kind === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const bpp = type === 6 ? 4 : 3, stride = w * bpp;
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const px = Buffer.alloc(h * stride);
  for (let y = 0; y < h; y++) {
    const f = raw[y * (stride + 1)], src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= bpp ? px[y * stride + i - bpp] : 0, b = y > 0 ? px[(y - 1) * stride + i] : 0;
      const c = i >= bpp && y > 0 ? px[(y - 1) * stride + i - bpp] : 0;
      let p = src[i];
      if (f === 1) p += a; else if (f === 2) p += b; else if (f === 3) p += (a + b) >> 1;
      else if (f === 4) { const q = a + b - c, pa = Math.abs(q - a), pb = Math.abs(q - b), pc = Math.abs(q - c);
        p += pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      px[y * stride + i] = p & 255;
    }
  }
  return { w, h, at: (x, y) => { const o = y * stride + x * bpp; return [px[o], px[o + 1], px[o + 2]]; } };
}
// The share of pixels in a box (CSS pixels scaled to the picture) that pass a test.
function share(pic, [x0, y0, x1, y1], test) {
  const s = pic.w / W;
  let n = 0, hit = 0;
  for (let y = Math.floor(y0 * s); y < Math.floor(y1 * s); y += 2)
    for (let x = Math.floor(x0 * s); x < Math.floor(x1 * s); x += 2) { n++; if (test(pic.at(x, y))) hit++; }
  return n ? hit / n : 0;
}
const luma = ([r, g, b]) => (r * 299 + g * 587 + b * 114) / 1000;
function meanLuma(pic, [x0, y0, x1, y1]) {
  const s = pic.w / W;
  let n = 0, sum = 0;
  for (let y = Math.floor(y0 * s); y < Math.floor(y1 * s); y += 3)
    for (let x = Math.floor(x0 * s); x < Math.floor(x1 * s); x += 3) { n++; sum += luma(pic.at(x, y)); }
  return n ? sum / n : 0;
}
const distinctColours = (pic) => {
  const seen = new Set();
  for (let y = 0; y < pic.h; y += 7) for (let x = 0; x < pic.w; x += 7) seen.add(pic.at(x, y).map((v) => v >> 4).join());
  return seen.size;
};

// ---- the page ----
async function openPage(browser, url, { motion = false } = {}) {
  const page = await browser.newPage();
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => { lines.push('page error: ' + e.message); console.log('[browser] page error: ' + (e.stack || e.message)); });
  await page.emulate({
    viewport: { width: W, height: H, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true },
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0 Mobile Safari/537.36',
  });
  const cdp = await page.createCDPSession();
  if (motion) await cdp.send('Emulation.setSensorOverrideEnabled', { enabled: true, type: 'accelerometer' });
  await page.goto(url, { waitUntil: 'load' });
  return { page, cdp, lines };
}
const probe = (page, what) => page.evaluate((w) => window.hrProbe ? window.hrProbe(w) : null, what);
async function waitFor(page, what, test, seconds, label) {
  const until = Date.now() + seconds * 1000;
  let last = null;
  while (Date.now() < until) {
    try { last = await probe(page, what); if (last && test(last)) return last; } catch (e) { last = String(e); }
    await sleep(100);
  }
  throw new Error(`${label || what}: not reached in ${seconds} s (last: ${JSON.stringify(last)})`);
}
// A UI rectangle of the 1280x720 reference canvas (y upward) to the CSS
// position of its centre: the canvas is fitted to the screen and centred.
function centre(rect) {
  const s = Math.min(W / 1280, H / 720), ox = (W - 1280 * s) / 2, oy = (H - 720 * s) / 2;
  return { x: ox + (rect[0] + rect[2] / 2) * s, y: H - (oy + (rect[1] + rect[3] / 2) * s) };
}
async function placeOf(page, ref) {
  const r = await waitFor(page, ref, (p) => p.found && p.active && p.rect, 10, ref + ' active');
  return centre(r.rect);
}
async function touches(cdp, type, points) {
  await cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: p.id, radiusX: 4, radiusY: 4, force: 1 })),
  });
}
async function tap(page, cdp, ref) {
  const at = await placeOf(page, ref);
  await touches(cdp, 'touchStart', [{ ...at, id: 1 }]);
  await sleep(80);
  await touches(cdp, 'touchEnd', []);
  await sleep(150);
}
async function shot(page, name) {
  const file = path.join(outDir, name + '.png');
  await page.screenshot({ path: file });
  return readPng(file);
}
const value = async (page, ref) => (await probe(page, ref)).value;

// Degrees from one heading to another, the short way round.
const turned = (from, to) => ((to - from + 540) % 360) - 180;
// The first stretch of level 1 from its layout file: the first row of coins
// (the horse starts on its line) and the first hurdle after it.
function firstStretch() {
  const text = fs.readFileSync(path.join(here, '../../assets/courses/level01.txt'), 'utf8');
  let startZ = null, row = null, hurdle = null;
  for (const line of text.split('\n')) {
    const w = line.replace(/#.*/, '').trim().split(/\s+/);
    if (w[0] === 'segment' && startZ === null) startZ = Number(w[2]);
    else if (w[0] === 'segment') break;
    else if (w[0] === 'coins' && !row) row = { z: Number(w[1]), count: Number(w[2]), spacing: Number(w[3]), x: Number(w[4]) };
    else if (w[0] === 'hurdle' && row && hurdle === null) hurdle = startZ + Number(w[1]);
  }
  if (startZ === null || !row || hurdle === null) throw new Error('level01.txt: no segment with coins and a hurdle');
  const rowStart = startZ + row.z;
  return { rowX: row.x, rowStart, rowEnd: rowStart + row.spacing * (row.count - 1), hurdle };
}
const horseAt = async (page) => (await probe(page, 'CustomHorseController.raceStarted')).position;
const fmt = (p) => (p ? `(${p.map((v) => v.toFixed(1)).join(', ')})` : '?');
// Waits while the horse rides until its place passes a test.
async function rideUntil(page, test, seconds) {
  const until = Date.now() + seconds * 1000;
  let at = null;
  while (Date.now() < until) {
    at = await horseAt(page);
    if (at && test(at)) return at;
    await sleep(50);
  }
  throw new Error(`the horse did not get there in ${seconds} s (at ${fmt(at)})`);
}

// Consent, menu, horse, rider, level: into the ride, all by taps.
async function tapIntoRide(page, cdp, first) {
  if (first) {
    await waitFor(page, 'BootCanvas/PrivacyPanel', (p) => p.active, 20, 'the consent panel');
    const pic = await shot(page, '01-consent');
    check('the consent screen is drawn (not blank)', distinctColours(pic) > 8);
    await tap(page, cdp, 'PrivacyToggle');
    await tap(page, cdp, 'BootCanvas/PrivacyPanel/Card/ContinueButton');
    check('consent accepted with taps', (await probe(page, 'pref:isPrivacyAccepted')).pref === 1);
  }
  await waitFor(page, 'MenuCanvas/MainMenuPannel/MainMenu/Play', (p) => p.active, 30, 'the main menu');
  if (first) {
    const pic = await shot(page, '02-menu');
    const play = centre((await probe(page, 'MenuCanvas/MainMenuPannel/MainMenu/Play')).rect);
    check('the menu shows its Play button in the buttons\' colour',
          share(pic, [play.x - 20, play.y - 6, play.x + 20, play.y + 6], ([r, g, b]) => r > 150 && b < 110) > 0.3);
  }
  await tap(page, cdp, 'MenuCanvas/MainMenuPannel/MainMenu/Play');
  await tap(page, cdp, 'MenuCanvas/HorseSelectionPannel/PlayButton');
  await tap(page, cdp, 'MenuCanvas/CharSelectionPanel/PlayButtonCharSelection');
  await tap(page, cdp, 'MenuCanvas/levelselectionpanel/Level1Panel/PlayButton');
  await waitFor(page, 'scene', (p) => p.scene === 2, 20, 'the level scene');
  check('the level is reached by taps', true);
  // The first level start explains the controls first.
  await sleep(500);
  if ((await probe(page, 'InstructionsPanel')).active) await tap(page, cdp, 'LevelPanels/InstructionsPanel/Card/CloseButton');
  await waitFor(page, 'CustomHorseController.raceStarted', (p) => p.value === true, 15, 'the race start');
}

async function main() {
  const { server, url } = await startServer();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'hr-chromium-'));
  const args = ['--headless=new', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--no-first-run', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // Chromium refuses root otherwise
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), args, headless: true,
                                           defaultViewport: null, protocolTimeout: 120_000 });
  try {
    await ride(browser, url);
    await badInputs(browser, url, profile);
  } catch (e) {
    check('the browser run', false, e.stack || String(e));
    for (const [i, p] of (await browser.pages()).entries()) {
      await p.screenshot({ path: path.join(outDir, `failure-${i}.png`) }).catch(() => {});
      console.log(`[browser] page ${i} at failure: ${JSON.stringify(await probe(p, 'scene').catch(() => null))}`);
    }
  } finally {
    await browser.close().catch(() => {});
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(`browser tests: ${passed} passed, ${failed} failed`);
  if (failed) console.log('failed: ' + failures.join(', '));
  process.exit(failed ? 1 : 0);
}

async function ride(browser, url) {
  // No test ads over the ride or on the way home (they wait for a tap on their
  // close button).
  let { page, cdp, lines } = await openPage(browser, url + '?standin.ads.interstitial_fill=false&standin.ads.video_ready=false', { motion: true });
  const first = await page.waitForFunction(() => window.hrFirstFrameMs, { timeout: 30_000 });
  console.log(`[browser] first frame ${Math.round(await first.jsonValue())} ms after the page started loading`);
  await tapIntoRide(page, cdp, true);

  // One thumb holds Run from the start, straight along the line of the first
  // row of coins; then the other thumb turns right while Run stays held.
  const course = firstStretch();
  const run = await placeOf(page, 'RideHud/Buttons_Btn/Throttle');
  const right = await placeOf(page, 'RideHud/Buttons_Btn/TurnRight');
  const bankedBefore = (await probe(page, 'pref:coins')).pref;
  const start = await horseAt(page);
  // Each finger is a handle of its own, so lifting one lifts only that one
  // (a touch list without it does not).
  const runThumb = await page.touchscreen.touchStart(run.x, run.y);
  const pastRow = await rideUntil(page, (p) => p[2] > course.rowEnd + 1, 15);
  const pickedOnRow = await value(page, 'CoinsDisplay.coins');
  check('coins are picked up by riding over them', pickedOnRow > 0,
        `coins ${pickedOnRow}; row at x ${course.rowX}, z ${course.rowStart}..${course.rowEnd}; ` +
        `horse from ${fmt(start)} to ${fmt(pastRow)}`);

  const heading0 = (await value(page, 'CustomHorseController.eulerAngle'))[1];
  const turnThumb = await page.touchscreen.touchStart(right.x, right.y);
  await sleep(600);
  const steering = await value(page, 'UserInputs.Horizontal');
  const throttle = await value(page, 'UserInputs.Vertical');
  await turnThumb.end();
  await sleep(200);
  await shot(page, '03-run-and-turn');
  const heading1 = (await value(page, 'CustomHorseController.eulerAngle'))[1];
  check('Run held by one touch while another turns right', throttle === 1 && steering > 0.5,
        `Vertical ${throttle}, Horizontal ${steering}`);
  check('the horse\'s heading turned right', turned(heading0, heading1) > 3, `heading ${heading0} -> ${heading1}`);
  const liftV = await value(page, 'UserInputs.Vertical'), liftH = await value(page, 'UserInputs.Horizontal');
  check('Run stays held when the turning thumb lifts', liftV === 1 && Math.abs(liftH) < 1e-6,
        `Vertical ${liftV}, Horizontal ${liftH}`);

  // An upward swipe over the middle of the screen jumps the first hurdle. The
  // leap comes as the finger lifts, so the finger goes up the screen first
  // and lifts when the horse is a leap's run-up before the hurdle (the leap
  // clears it when it starts 2.2 to 6.8 units before its near face; 4.5
  // aimed for, less what the horse covers while the lift is on its way).
  const swipe = await page.touchscreen.touchStart(W / 2, 300);
  for (let y = 270; y >= 120; y -= 30) {
    await sleep(30);
    await swipe.move(W / 2, y);
  }
  // The page watches for the place itself, every frame; the lift then takes
  // one more round trip, which is measured (a loaded machine is slow).
  const began = Date.now();
  const speed = await value(page, 'CustomHorseController.currentSpeed');
  const trip = (Date.now() - began) / 1000;
  const slant = Math.cos((turned(0, heading1) * Math.PI) / 180);
  const liftAt = course.hurdle - 0.2 - 4.5 * slant - speed * (trip + 1 / 30);
  await page.waitForFunction((z) => window.hrProbe('CustomHorseController.raceStarted').position[2] >= z,
                             { polling: 'raf', timeout: 10_000 }, liftAt);
  await swipe.end();
  const liftedAt = await horseAt(page);
  const jumped = await waitFor(page, 'CustomHorseController.isJumping', (p) => p.value === true, 2, 'a jump')
    .then(() => true, () => false);
  const ridePic = await shot(page, '04-jump');
  const tutorial = (await probe(page, 'pref:Tutorial')).pref;
  check('an upward swipe jumps', jumped && tutorial === 1, `jumped ${jumped}, Tutorial ${tutorial}`);
  // A crash stops the horse at the hurdle and puts it back, standing, past it.
  const cleared = await rideUntil(page, (p) => p[2] > course.hurdle + 3, 3).then(
    async (p) => (await value(page, 'CustomHorseController.currentSpeed')) > 1 && p, () => false);
  check('the leap clears the first hurdle', !!cleared,
        `the horse at ${fmt(liftedAt)} after the lift (aimed at z ${liftAt.toFixed(1)}), hurdle at z ${course.hurdle}`);
  await runThumb.end();

  // Losing visibility pauses, as focus loss does on the desktop.
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  const paused = await waitFor(page, 'LevelPanels/PausePanel', (p) => p.active, 5, 'the pause panel')
    .then(() => true, () => false);
  const pausedAt = await horseAt(page);
  console.log(`[browser] the finger lifted, the horse then at ${fmt(liftedAt)} (first hurdle at z ${course.hurdle}), paused at ${fmt(pausedAt)}`);
  await page.evaluate(() => {
    delete document.hidden; delete document.visibilityState;
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await sleep(300);
  const pausePic = await shot(page, '05-paused');
  check('the pause panel opens on visibility loss', paused);
  const home = centre((await probe(page, 'LevelPanels/PausePanel/Card/HomeButton')).rect);
  const beside = [100, 10, 270, 400];  // the ride left of the panel, inside the game's canvas
  check('the paused picture shows the panel over a darkened ride',
        share(pausePic, [home.x - 30, home.y - 6, home.x + 30, home.y + 6], ([r, g, b]) => r > 150 && b < 110) > 0.3 &&
        meanLuma(pausePic, beside) < 0.8 * meanLuma(ridePic, beside),
        `ride ${meanLuma(ridePic, beside).toFixed(0)}, paused ${meanLuma(pausePic, beside).toFixed(0)}`);

  // Home banks the run's coins: the saved balance grows by what the run picked up.
  const runCoins = await value(page, 'CoinsDisplay.coins');
  await tap(page, cdp, 'LevelPanels/PausePanel/Card/HomeButton');
  await waitFor(page, 'scene', (p) => p.scene === 1, 20, 'the menu after home');
  const coins = (await probe(page, 'pref:coins')).pref;
  check('the ride\'s coins are banked', runCoins > 0 && coins === bankedBefore + runCoins,
        `saved before ${bankedBefore}, the run's ${runCoins}, saved after ${coins}`);
  // Then the tilt scheme from the settings.
  await tap(page, cdp, 'SettingsButton');
  await tap(page, cdp, 'TiltButton');
  check('tilt chosen with a tap', (await probe(page, 'pref:Accelerometer')).pref === 1);
  await tap(page, cdp, 'MenuCanvas/SettingsPanel/Card/Close');
  await tapIntoRide(page, cdp, false);
  // Right side of the landscape screen down by 0.4 g: on an Android phone in
  // landscape-primary (top to the left) that is the device's +y axis.
  const g = 9.80665, tilt = 0.4;
  await cdp.send('Emulation.setSensorOverrideReadings', {
    type: 'accelerometer', reading: { xyz: { x: 0, y: tilt * g, z: Math.sqrt(1 - tilt * tilt) * g } },
  });
  await sleep(1500);
  const tilted = await value(page, 'UserInputs.Horizontal');
  await shot(page, '06-tilt');
  check('a 0.4 g tilt steers right as hard as the keyboard does (toward 2)', Math.abs(tilted - 2) < 0.25,
        `Horizontal ${tilted}`);
  await cdp.send('Emulation.setSensorOverrideReadings', {
    type: 'accelerometer', reading: { xyz: { x: 0, y: -tilt * g, z: Math.sqrt(1 - tilt * tilt) * g } },
  });
  await sleep(1500);
  check('the opposite tilt steers left', Math.abs((await value(page, 'UserInputs.Horizontal')) + 2) < 0.25);

  // The frame rate of the level, measured by the page itself, with the
  // canvas drawn at the shipped settings' pixel ratio limit, not the phone's 2.
  const limit = Number(fs.readFileSync(path.join(here, '../../web/settings.toml'), 'utf8')
    .match(/^pixel_ratio_limit\s*=\s*([0-9.]+)/m)?.[1] ?? 2);
  const canvas = await page.$eval('#canvas', (c) => [c.width, c.height]);
  check('the canvas is drawn at the pixel ratio limit', canvas[0] === Math.round(W * Math.min(2, limit)) &&
        canvas[1] === Math.round(H * Math.min(2, limit)), `canvas ${canvas.join('x')}, limit ${limit}`);
  const fps = await measureFps(page, lines);
  console.log(`[browser] level at ${W}x${H} CSS x2: median ${fps.toFixed(1)} frames a second`);

  // The progress survives a reload.
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => window.hrFirstFrameMs, { timeout: 30_000 });
  await waitFor(page, 'scene', (p) => p.scene >= 1, 30, 'the menu after a reload');
  const after = await probe(page, 'pref:coins');
  // The tilt ride was left by the reload, not ended, so only the first ride's coins are kept.
  check('saved coins survive a reload', coins > bankedBefore && after.pref === coins,
        `banked by the first ride ${coins}, after the reload ${after.pref}`);
  check('the consent is kept over a reload', (await probe(page, 'pref:isPrivacyAccepted')).pref === 1);
  const sw = await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => !!(r && r.active)));
  check('the offline copy\'s service worker is active', sw);
  const manifest = await page.evaluate(() => fetch('manifest.webmanifest').then((r) => r.json()));
  check('the manifest asks for a full-screen landscape game with icons',
        manifest.display === 'fullscreen' && manifest.orientation === 'landscape' && manifest.icons.length >= 2);
  if (!check('no page errors', !lines.some((l) => l.startsWith('page error'))))
    console.log(lines.filter((l) => l.startsWith('page error')).join('\n'));
  await page.close();
}

// The page's frame report prints a line every 5 seconds; the median of the
// frame rates over 15 seconds of riding.
async function measureFps(page, lines) {
  const from = lines.length;
  await sleep(16_000);
  const reports = lines.slice(from).filter((l) => l.includes('frame report'));
  for (const l of reports) console.log('[browser] ' + l);
  const rates = reports.map((l) => l.match(/([0-9.]+) fps/)).filter(Boolean).map((m) => Number(m[1]));
  rates.sort((a, b) => a - b);
  return rates.length ? rates[Math.floor(rates.length / 2)] : NaN;
}

async function badInputs(browser, url, profile) {
  // A broken address: the error shows and the game starts with its settings.
  {
    const { page, lines } = await openPage(browser, url + '?scheme=banana&%zz');
    await page.waitForFunction(() => window.hrFirstFrameMs, { timeout: 30_000 });
    const notices = await page.$$eval('#notices li', (l) => l.map((e) => e.textContent));
    check('a broken page address is shown', notices.some((n) => n.includes('page address')), notices.join(' | '));
    await waitFor(page, 'scene', (p) => p.scene >= 0, 10);
    check('the game still starts with a broken address', lines.some((l) => l.includes('first frame')));
    await page.close();
  }
  // No WebGL2: a message, not a blank page.
  {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      const real = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : real.call(this, kind, ...rest);
      };
    });
    await page.goto(url, { waitUntil: 'load' });
    await sleep(500);
    const text = await page.$eval('#status', (e) => e.textContent).catch(() => '');
    check('a browser without WebGL2 gets a message', /WebGL2/.test(text), text);
    await page.close();
  }
  // Storage refused (as in a private window): the game runs, keeps progress
  // in memory and says so once.
  {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'indexedDB', { get: () => { throw new Error('refused'); } });
    });
    const lines = [];
    page.on('console', (m) => lines.push(m.text()));
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.hrFirstFrameMs, { timeout: 30_000 });
    await sleep(1500);
    const notices = await page.$$eval('#notices li', (l) => l.map((e) => e.textContent));
    const said = notices.filter((n) => n.includes('does not keep the game\'s progress'));
    check('refused storage is said once', said.length === 1, notices.join(' | '));
    check('the game runs without storage', (await probe(page, 'scene')).scene >= 0);
    await page.close();
  }
}

main();
