// How soon a stage's page shows its first frame: from the start of the page's navigation to the
// first frame the program draws, in a fresh tab, each run after an idle second, first with nothing
// cached (a new browser profile each run) and then with the page's files in the browser's cache.
// Prints the figures; judges nothing.
//   node tools/web/start_bench.js [RUNS] [STAGE?load=NAME.obj ...]   (the site of build-web/site,
//                                                                     or POLYVISTA_WEB_SITE)
'use strict';
const path = require('path');
const web = require('./lib/browser');

const root = path.resolve(__dirname, '..', '..');
const siteFolder = process.env.POLYVISTA_WEB_SITE || path.join(root, 'build-web', 'site');
const runs = Number(process.argv[2] || 5);
const stages = process.argv.slice(3).length ? process.argv.slice(3) : ['example_shell', 'example_bumpmap?load=brick_wedge.obj'];

const pause = (ms) => new Promise((done) => setTimeout(done, ms));
const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Milliseconds from the navigation's start to the first animation frame of the page, in which the
// program draws its first frame, and to the frame after, when the browser shows it.
async function startTime(browser, site, stage) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    const ask = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => ask((time) => {
      if (window.polyvistaFirstFrame === undefined) window.polyvistaFirstFrame = performance.now();
      callback(time);
    });
  });
  await page.goto(`${site.url}/${stage.replace(/^([^?]+)/, '$1.html')}`);
  await page.waitForFunction(() => window.polyvistaFirstFrame !== undefined, { timeout: 30000 });
  const drawn = await page.evaluate(() => window.polyvistaFirstFrame);
  await page.close();
  return drawn;
}

async function main() {
  const site = await web.serveFolder(siteFolder);
  for (const stage of stages) {
    const cold = [], warm = [];
    for (let run = 0; run < runs; ++run) {
      const browser = await web.launchBrowser();
      await pause(1000);
      cold.push(await startTime(browser, site, stage));
      await pause(1000);
      warm.push(await startTime(browser, site, stage));
      await browser.close();
    }
    console.log(`${stage}: first frame ${median(cold).toFixed(0)} ms after navigation with nothing cached, ` +
      `${median(warm).toFixed(0)} ms cached (medians of ${runs}: ${cold.map((v) => v.toFixed(0)).join(' ')}; ` +
      `${warm.map((v) => v.toFixed(0)).join(' ')})`);
  }
  await site.close();
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
