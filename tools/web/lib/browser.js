// What the browser tests share: the site served from a folder on 127.0.0.1, headless Chromium from
// the system's package driven through puppeteer-core, a stage's page opened and made to draw, real
// input events, the canvas's picture, and pictures compared pixel by pixel.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { decodePng } = require('./png');

const CHROMIUM = process.env.POLYVISTA_CHROMIUM || '/usr/bin/chromium';
// Headless Chromium draws WebGL with SwiftShader, its software renderer, which it uses only when
// told to; as root it runs only without its sandbox. Nothing is fetched from the network.
const CHROMIUM_FLAGS = [
  '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
  '--disable-component-update', '--no-first-run', '--no-default-browser-check',
];
const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.css': 'text/css',
};

// Serves folder on 127.0.0.1 at a free port; resolves to { url, close }.
function serveFolder(folder) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const file = path.join(root, name === '/' ? 'index.html' : name);
    if (!file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
      response.end(bytes);
    });
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}`,
        close: () => new Promise((done) => server.close(done)),
      });
    });
  });
}

function launchBrowser() {
  return puppeteer.launch({
    executablePath: CHROMIUM, headless: true, args: CHROMIUM_FLAGS,
    defaultViewport: { width: 1200, height: 720, deviceScaleFactor: 1 },
  });
}

// Resolves after the page has drawn the frames asked for so far: the redisplay waits for the next
// animation frame, and its drawing is shown at the one after.
function framesDrawn(page) {
  return page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

// The text of the page's console lines.
function consoleText(page) {
  return page.$eval('#console', (element) => element.textContent);
}

const HELP_END = 'L       - Load Obj File';

// Opens a stage's page (query: '?load=NAME.obj' or '') in a new tab and waits until the program has
// started, any ?load sample is loaded, and its first frames are drawn. Errors of the page's script
// and its console lines go into the page's record: { page, messages, errors }.
async function openStage(browser, site, stage, query = '') {
  const page = await browser.newPage();
  const opened = { page, messages: [], errors: [] };
  let failed;
  const failure = new Promise((resolve, reject) => {
    failed = reject;
  });
  page.on('console', (message) => {
    opened.messages.push(message.text());
    if (message.text().startsWith('Aborted(')) failed(new Error(`${stage}: ${message.text()}`));
  });
  page.on('pageerror', (error) => {
    opened.errors.push(String(error));
    failed(new Error(`${stage}: ${error}`));
  });
  await page.goto(`${site.url}/${stage}.html${query}`);
  // The help text comes first in main; the ?load sample loads in the same task, right after main.
  const started = page.waitForFunction((end) => document.getElementById('console').textContent.includes(end),
    { timeout: 30000 }, HELP_END);
  try {
    await Promise.race([started, failure]);
  } catch (error) {
    await page.close();
    throw error;
  }
  await framesDrawn(page);
  return opened;
}

// The canvas's picture as shown: { width, height, rgba, png } (png: the PNG file's bytes). Taken again until two in a row are equal,
// so that no input is still drawing.
async function canvasPicture(page) {
  const canvas = await page.$('#canvas');
  let last = null;
  for (let attempt = 0; attempt < 20; ++attempt) {
    await framesDrawn(page);
    const shot = Buffer.from(await canvas.screenshot({ type: 'png' }));
    if (last && shot.equals(last)) break;
    last = shot;
  }
  return Object.assign(decodePng(last), { png: last });
}

// The pixels of a and b (pictures of one size) whose colour differs by more than tolerance in any of
// red, green and blue.
function differingPixels(a, b, tolerance) {
  if (a.width !== b.width || a.height !== b.height) {
    throw new Error(`pictures of ${a.width}x${a.height} and ${b.width}x${b.height}`);
  }
  let count = 0;
  for (let at = 0; at < a.rgba.length; at += 4) {
    if (Math.abs(a.rgba[at] - b.rgba[at]) > tolerance || Math.abs(a.rgba[at + 1] - b.rgba[at + 1]) > tolerance ||
      Math.abs(a.rgba[at + 2] - b.rgba[at + 2]) > tolerance) {
      ++count;
    }
  }
  return count;
}

// The pixels of picture that differ from the grey of the background by more than a few levels.
function pixelsOffBackground(picture) {
  let count = 0;
  for (let at = 0; at < picture.rgba.length; at += 4) {
    if (Math.abs(picture.rgba[at] - 128) > 3 || Math.abs(picture.rgba[at + 1] - 128) > 3 ||
      Math.abs(picture.rgba[at + 2] - 128) > 3) {
      ++count;
    }
  }
  return count;
}

// A canvas point in the page's coordinates: x, y in canvas pixels.
async function canvasOrigin(page) {
  return page.$eval('#canvas', (canvas) => {
    const box = canvas.getBoundingClientRect();
    return { x: box.left, y: box.top };
  });
}

module.exports = {
  serveFolder, launchBrowser, openStage, framesDrawn, consoleText, canvasPicture, differingPixels,
  pixelsOffBackground, canvasOrigin, HELP_END,
};
