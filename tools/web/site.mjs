// Finishes the built page folder: draws the home-screen icons (a horseshoe on
// a gold coin over the meadow's green, worked out per pixel, so nothing is
// downloaded or kept as a binary in the repository) and writes the service
// worker's list of files to keep for offline play, named by a hash of their
// contents so a new build replaces the old copy on the next visit.
//
//   node tools/web/site.mjs SITE_DIR SERVICE_WORKER_TEMPLATE
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const [site, template] = process.argv.slice(2);
if (!site || !template) {
  console.error('usage: node tools/web/site.mjs SITE_DIR SERVICE_WORKER_TEMPLATE');
  process.exit(2);
}

// ---- PNG writing (RGBA, 8 bits, no interlace) ----
const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const len = Buffer.alloc(4);
  len.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([len, body, crc]);
}
function png(size, rgba) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;  // bit depth
  header[9] = 6;  // RGBA
  const rows = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; y++) {
    rows[y * (size * 4 + 1)] = 0;  // no filter
    rgba.copy(rows, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  }
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
                        chunk('IDAT', zlib.deflateSync(rows, { level: 9 })),
                        chunk('IEND', Buffer.alloc(0))]);
}

// ---- the icon, in coordinates of a unit square (0,0 top-left) ----
// Shapes are signed distances (negative inside); coverage comes from the
// distance over one pixel's width, which smooths the edges at any size.
const clamp01 = (v) => Math.max(0, Math.min(1, v));
const mix = (a, b, t) => a.map((v, i) => v + (b[i] - v) * t);
function roundedSquare(x, y, r) {
  const qx = Math.abs(x - 0.5) - (0.5 - r), qy = Math.abs(y - 0.5) - (0.5 - r);
  return Math.hypot(Math.max(qx, 0), Math.max(qy, 0)) + Math.min(Math.max(qx, qy), 0) - r;
}
function horseshoe(x, y) {
  // A thick ring with an opening at the bottom between the heels.
  const cx = 0.5, cy = 0.47;
  const ring = Math.abs(Math.hypot(x - cx, y - cy) - 0.19) - 0.055;
  const opening = Math.max(cy + 0.06 - y, Math.abs(x - cx) - 0.1);
  return Math.max(ring, -opening);
}
function nails(x, y) {
  let d = 1;
  for (const a of [-2.1, -1.35, -0.6, 0.6, 1.35, 2.1])
    d = Math.min(d, Math.hypot(x - (0.5 + 0.19 * Math.sin(a)), y - (0.47 - 0.19 * Math.cos(a))) - 0.016);
  return d;
}
function icon(size, padding) {
  const out = Buffer.alloc(size * size * 4);
  const px = 1 / size;
  const grass = [47, 107, 47], grassLight = [86, 150, 62], gold = [236, 182, 44],
        goldRim = [196, 132, 22], iron = [70, 56, 48], nail = [172, 164, 150];
  for (let j = 0; j < size; j++) {
    for (let i = 0; i < size; i++) {
      // Maskable icons keep their drawing inside the middle 80 %.
      const u = ((i + 0.5) * px - 0.5) / (1 - 2 * padding) + 0.5;
      const v = ((j + 0.5) * px - 0.5) / (1 - 2 * padding) + 0.5;
      const fw = px / (1 - 2 * padding);
      const bgCover = padding > 0 ? 1 : clamp01(0.5 - roundedSquare((i + 0.5) * px, (j + 0.5) * px, 0.18) / px);
      let c = mix(grassLight, grass, clamp01(v));
      const coin = Math.hypot(u - 0.5, v - 0.5);
      c = mix(c, goldRim, clamp01(0.5 - (coin - 0.36) / fw));
      c = mix(c, gold, clamp01(0.5 - (coin - 0.32) / fw));
      c = mix(c, iron, clamp01(0.5 - horseshoe(u, v) / fw));
      c = mix(c, nail, clamp01(0.5 - nails(u, v) / fw));
      const o = (j * size + i) * 4;
      out[o] = Math.round(c[0]);
      out[o + 1] = Math.round(c[1]);
      out[o + 2] = Math.round(c[2]);
      out[o + 3] = Math.round(255 * bgCover);
    }
  }
  return png(size, out);
}

fs.writeFileSync(path.join(site, 'icon-192.png'), icon(192, 0));
fs.writeFileSync(path.join(site, 'icon-512.png'), icon(512, 0));
fs.writeFileSync(path.join(site, 'icon-maskable-512.png'), icon(512, 0.1));

// ---- the service worker's file list ----
const kept = ['index.html', 'manifest.webmanifest', 'horse-ride.js', 'horse-ride.wasm',
              'horse-ride.data', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png']
  .filter((f) => fs.existsSync(path.join(site, f)));
const hash = crypto.createHash('sha256');
for (const f of kept) hash.update(f).update(fs.readFileSync(path.join(site, f)));
const version = hash.digest('hex').slice(0, 16);
fs.writeFileSync(path.join(site, 'sw.js'),
                 fs.readFileSync(template, 'utf8').replace('@VERSION@', version)
                         .replace('@FILES@', JSON.stringify(['./', ...kept])));
console.log(`[web] site: icons and the offline copy's list (${kept.length} files, version ${version})`);
