// Runs the native build's scenario tests against the web build's code: each
// test's own command (as ctest lists it), with the program swapped for the
// node build and its data folders moved into the web build folder. Then a
// few runs' --dump-state are compared with the native program's on the same
// seed: they must be equal except for what is allowed to differ (see
// docs/web.md): the wall-clock frame times nothing reads.
//
//   node tests/web/scenarios.mjs NATIVE_BUILD WEB_BUILD
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

const [nativeDir, webDir] = process.argv.slice(2).map((p) => path.resolve(p));
if (!nativeDir || !webDir) {
  console.error('usage: node tests/web/scenarios.mjs NATIVE_BUILD WEB_BUILD');
  process.exit(2);
}
const nativeProgram = path.join(nativeDir, 'horse-ride');
const nodeProgram = path.join(webDir, 'horse-ride-node.js');
// A program file the scenario commands can run like the native one.
const wrapper = path.join(webDir, 'horse-ride-node');
fs.writeFileSync(wrapper, `#!/bin/sh\nexec node --no-experimental-fetch "${nodeProgram}" "$@"\n`);
fs.chmodSync(wrapper, 0o755);

const listing = JSON.parse(execFileSync('ctest', ['--test-dir', nativeDir, '-L', 'scenario',
                                                  '--show-only=json-v1'], { encoding: 'utf8' }));
const dataRoot = path.join(webDir, 'scenario-data');
const swap = (arg) => arg.split(nativeProgram).join(wrapper)
                         .split(nativeDir + '/tests/').join(dataRoot + '/tests/');

let passed = 0, failed = 0;
const failures = [];
for (const test of listing.tests) {
  const cwdProp = (test.properties || []).find((p) => p.name === 'WORKING_DIRECTORY');
  let cwd = cwdProp ? swap(cwdProp.value) : webDir;
  fs.mkdirSync(cwd, { recursive: true });
  const [cmd, ...args] = test.command.map(swap);
  const started = Date.now();
  const run = spawnSync(cmd, args, { cwd, encoding: 'utf8', timeout: 600_000 });
  const seconds = ((Date.now() - started) / 1000).toFixed(1);
  if (run.status === 0) {
    passed++;
    console.log(`[web] pass ${test.name} (${seconds} s)`);
  } else {
    failed++;
    const why = (run.stderr || '').split('\n').filter((l) => l && !l.startsWith('[info]')).slice(-4);
    failures.push(test.name);
    console.log(`[web] FAIL ${test.name} (${seconds} s, exit ${run.status})\n  ${why.join('\n  ')}`);
  }
}

// The same seed, natively and on the web: the whole dumped state.
const dumps = [
  ['level, autopilot to the finish', ['--scene', '2', '--autoplay', 'on', '--seconds', '40']],
  ['level, autopilot into the hurdles', ['--scene', '2', '--autoplay', 'crash', '--seconds', '25']],
  ['boot to menu', ['--seconds', '8']],
];
for (const [what, extra] of dumps) {
  const args = ['--headless', '--memory-prefs', '--seed', '42', '--dump-state', ...extra];
  const native = spawnSync(nativeProgram, args, { encoding: 'utf8', maxBuffer: 1 << 28 });
  const web = spawnSync(wrapper, args, { encoding: 'utf8', maxBuffer: 1 << 28 });
  const a = native.stdout.trim(), b = web.stdout.trim();
  if (native.status === 0 && web.status === 0 && a.length > 0 && a === b) {
    passed++;
    console.log(`[web] pass same state natively and on the web: ${what} (${a.length} bytes)`);
  } else {
    failed++;
    failures.push('state: ' + what);
    const al = a.split('\n'), bl = b.split('\n');
    const i = al.findIndex((l, k) => l !== bl[k]);
    console.log(`[web] FAIL same state: ${what}: first difference at line ${i + 1}:\n` +
                `  native: ${al[i]}\n  web:    ${bl[i]}`);
  }
}
console.log(`web scenarios: ${passed} passed, ${failed} failed`);
if (failed) console.log('failed: ' + failures.join(', '));
process.exit(failed ? 1 : 0);
