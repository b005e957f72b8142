// Loads the conformance page in headless Chromium, collects the samples the GL 1.x layer drew and
// compares them with the native GL's. Usage: node conformance_driver.js PAGE_FOLDER NATIVE_SAMPLES
// PUPPETEER_FOLDER. Exits 0 when every sample is within TOLERANCE levels in each channel.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const [pageFolder, nativeFile, puppeteerFolder] = process.argv.slice(2);
const puppeteer = require(path.join(puppeteerFolder, 'node_modules', 'puppeteer-core'));
const TOLERANCE = 3;
const TIMEOUT_MS = 30000;

// "sample NAME X Y R G B" lines into {NAME: [R, G, B]}.
function samples(lines) {
  const found = {};
  for (const line of lines) {
    const m = /^sample (\S+) \d+ \d+ (\d+) (\d+) (\d+)$/.exec(line.trim());
    if (m) found[m[1]] = [Number(m[2]), Number(m[3]), Number(m[4])];
  }
  return found;
}

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

function serve(folder) {
  return http.createServer((request, response) => {
    const file = path.join(folder, path.normalize(decodeURIComponent(request.url.split('?')[0])));
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
      response.end(data);
    });
  });
}

async function main() {
  const native = samples(fs.readFileSync(nativeFile, 'utf8').split('\n'));
  const server = serve(pageFolder);
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  });
  const lines = [];
  let failed = false;
  try {
    const page = await browser.newPage();
    const done = new Promise((resolve, reject) => {
      page.on('console', (message) => {
        const text = message.text();
        lines.push(text);
        if (text === 'conformance done') resolve();
        if (text.startsWith('[stderr]') || text === 'no WebGL context') reject(new Error(text));
      });
      page.on('pageerror', (error) => reject(error));
      setTimeout(() => reject(new Error('the page did not finish in time')), TIMEOUT_MS);
    });
    await page.goto(`http://127.0.0.1:${server.address().port}/conformance.html`);
    await done;
  } catch (error) {
    console.log(lines.join('\n'));
    console.log(`conformance: ${error.message}`);
    failed = true;
  }
  await browser.close();
  server.close();
  if (failed) return 1;

  const web = samples(lines);
  let worst = 0;
  for (const name of Object.keys(native)) {
    const n = native[name];
    const w = web[name];
    const difference = w ? Math.max(...n.map((value, i) => Math.abs(value - w[i]))) : Infinity;
    worst = Math.max(worst, difference);
    const verdict = difference <= TOLERANCE ? 'ok' : 'DIFFERS';
    console.log(`${verdict.padEnd(7)} ${name.padEnd(16)} native ${n.join(' ')}  web ${w ? w.join(' ') : 'none'}`);
    if (difference > TOLERANCE) failed = true;
  }
  if (!Object.keys(native).length) {
    console.log('conformance: the native program gave no samples');
    failed = true;
  }
  // The second drawing of the scene makes no program: they are all in the layer's cache.
  const programs = lines.filter((line) => line.startsWith('programs ')).map((line) => Number(line.split(' ')[1]));
  if (programs.length !== 2 || !(programs[0] > 0) || programs[1] !== programs[0]) {
    console.log(`conformance: programs made by the two drawings of the scene: ${programs.join(', ')}`);
    failed = true;
  } else {
    console.log(`${programs[0]} programs for the scene, none more when it is drawn again`);
  }
  const glError = lines.find((line) => line.startsWith('GL error'));
  if (glError !== 'GL error 0x0000') {
    console.log(`conformance: the layer recorded ${glError || 'no GL error line'}`);
    failed = true;
  }
  console.log(failed ? 'conformance: FAILED' : `conformance: passed, largest difference ${worst} levels`);
  return failed ? 1 : 0;
}

main().then((status) => process.exit(status), (error) => {
  console.log(error);
  process.exit(1);
});
