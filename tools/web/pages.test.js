// The pages of the site in headless Chromium, driven with real input events: each stage with the
// sample and the drags of its README picture against that picture, a file loaded through the file
// picker, and a mesh of about 100,000 triangles through the buffer-object stages.
//   node --test tools/web/pages.test.js     (the site from build-web/site, or POLYVISTA_WEB_SITE)
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { after, before, describe, test } = require('node:test');
const web = require('./lib/browser');
const { readRecipes, playActions } = require('./lib/recipes');
const { decodePng } = require('./lib/png');

const root = path.resolve(__dirname, '..', '..');
const siteFolder = path.resolve(process.env.POLYVISTA_WEB_SITE || path.join(root, 'build-web', 'site'));
const recipes = readRecipes(path.join(root, 'tools', 'screenshots.sh'));

// A picture matches when at most 1% of its pixels are off by more than a tenth in a colour.
const TENTH = 25.5;
const PIXELS = 640 * 480;
const MOST_OFF = PIXELS / 100;

let site;
let browser;
before(async () => {
  assert.ok(fs.existsSync(path.join(siteFolder, 'index.html')), `no site in ${siteFolder}: run tools/web/build.sh`);
  site = await web.serveFolder(siteFolder);
  browser = await web.launchBrowser();
});
after(async () => {
  if (browser) await browser.close();
  if (site) await site.close();
});

// With POLYVISTA_WEB_SHOTS naming a folder, each picture compared goes there as NAME.png.
function keepPicture(picture, name) {
  if (!process.env.POLYVISTA_WEB_SHOTS) return;
  fs.mkdirSync(process.env.POLYVISTA_WEB_SHOTS, { recursive: true });
  fs.writeFileSync(path.join(process.env.POLYVISTA_WEB_SHOTS, `${name}.png`), picture.png);
}

// Compares the page's picture with the README's picture of program; at most MOST_OFF pixels may be
// off by more than a tenth.
function assertLikeReadme(t, picture, program, name) {
  keepPicture(picture, name);
  const off = web.differingPixels(picture, readmePicture(program), TENTH);
  t.diagnostic(`${off} of ${PIXELS} pixels off docs/images/${program}.png by more than a tenth`);
  assert.ok(off <= MOST_OFF, `${off} of ${PIXELS} pixels differ from docs/images/${program}.png`);
}

function readmePicture(program) {
  return decodePng(fs.readFileSync(path.join(root, 'docs', 'images', `${program}.png`)));
}

// No script error on the page, and no line on its console of an error: the programs' "[ERROR] ",
// a GL error found by the test build's checks ("[GL] ") or a call the GL layer refuses ("[GL layer] ").
function assertClean(opened) {
  assert.deepStrictEqual(opened.errors, [], 'errors of the page');
  const failures = opened.messages.filter((line) => /^\[(ERROR|GL|GL layer)\] |Aborted|RuntimeError/.test(line));
  assert.deepStrictEqual(failures, [], 'error lines on the console');
}

test('every link of the site leads to a file of the site', () => {
  const broken = [];
  const visit = (folder) => {
    for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
      const file = path.join(folder, entry.name);
      if (entry.isDirectory()) {
        visit(file);
        continue;
      }
      if (!entry.name.endsWith('.html')) continue;
      for (const [, link] of fs.readFileSync(file, 'utf8').matchAll(/(?:href|src)="([^"]*)"/g)) {
        if (/^[a-z]+:|^#/i.test(link)) continue;
        const target = path.resolve(path.dirname(file), decodeURIComponent(link.split(/[?#]/)[0]));
        if (!target.startsWith(siteFolder + path.sep) || !fs.existsSync(target)) {
          broken.push(`${path.relative(siteFolder, file)}: ${link}`);
        }
      }
    }
  };
  visit(siteFolder);
  assert.deepStrictEqual(broken, []);
});

describe('each stage draws its README picture', () => {
  for (const recipe of recipes) {
    test(`${recipe.program} ${recipe.files.join(' ')}`.trim(), async (t) => {
      assert.ok(recipe.files.length <= 1, 'a page loads one sample at start');
      const query = recipe.files.length ? `?load=${encodeURIComponent(recipe.files[0])}` : '';
      const opened = await web.openStage(browser, site, recipe.program, query);
      try {
        const text = await web.consoleText(opened.page);
        assert.ok(text.startsWith('Polyvista Examples\n------------------\n'), 'the help text heads the console');
        await playActions(opened.page, recipe.actions);
        assertLikeReadme(t, await web.canvasPicture(opened.page), recipe.program, recipe.program);
        assertClean(opened);
      } finally {
        await opened.page.close();
      }
    });
  }
});

// The middle of the pixels off the background: in example_shell, the light marker.
function markerAt(picture) {
  let x = 0, y = 0, count = 0;
  for (let at = 0; at < picture.rgba.length; at += 4) {
    if (Math.abs(picture.rgba[at] - 128) > 3 || Math.abs(picture.rgba[at + 1] - 128) > 3) {
      x += (at / 4) % picture.width;
      y += Math.floor(at / 4 / picture.width);
      ++count;
    }
  }
  assert.ok(count > 0, 'the light marker is not drawn');
  return { x: x / count, y: y / count };
}

test('keys and buttons move the light and the scene as in the native programs', async () => {
  const opened = await web.openStage(browser, site, 'example_shell');
  const page = opened.page;
  try {
    const origin = await web.canvasOrigin(page);
    const drag = async (button, dx, dy) => {
      await page.mouse.move(origin.x + 320, origin.y + 240);
      await page.mouse.down({ button });
      await page.mouse.move(origin.x + 320 + dx, origin.y + 240 + dy, { steps: 3 });
      await page.mouse.up({ button });
    };
    // At the light's distance of 50 from the eye, one scene unit is 240 / tan(22.5 deg) / 50 pixels.
    const pixelsPerUnit = 240 / Math.tan(Math.PI / 8) / 50;
    const start = markerAt(await web.canvasPicture(page));
    const cases = [
      // [what, input, marker's move in scene units: right, up]
      ['q five times lifts the light by 1', async () => { for (let i = 0; i < 5; ++i) await page.keyboard.press('q'); }, [0, 1]],
      ['d five times moves it right by 1', async () => { for (let i = 0; i < 5; ++i) await page.keyboard.press('d'); }, [1, 1]],
      ['upper-case Q and D move nothing', async () => { await page.keyboard.press('Q'); await page.keyboard.press('D'); }, [1, 1]],
      ['a right drag tracks with the pointer', () => drag('right', 20, -10), [5, 3]],
      ['a middle drag tracks back', () => drag('middle', -20, 10), [1, 1]],
      ['the wheel does nothing', () => page.mouse.wheel({ deltaY: 120 }), [1, 1]],
    ];
    for (const [what, input, [right, up]] of cases) {
      await input();
      const now = markerAt(await web.canvasPicture(page));
      const expected = { x: start.x + right * pixelsPerUnit, y: start.y - up * pixelsPerUnit };
      assert.ok(Math.abs(now.x - expected.x) < 2 && Math.abs(now.y - expected.y) < 2,
        `${what}: the marker is at ${now.x.toFixed(1)}, ${now.y.toFixed(1)}, not ${expected.x.toFixed(1)}, ${expected.y.toFixed(1)}`);
    }
    assertClean(opened);
  } finally {
    await page.close();
  }
});

// Presses L on the page and picks file in the browser's file picker; resolves when the program has
// loaded it.
async function loadThroughPicker(page, file) {
  const picked = await page.$eval('#picker', (picker) => Number(picker.dataset.picked || 0));
  const opening = page.waitForFileChooser({ timeout: 10000 });
  // The browser is to catch the picker before the key opens it: one round trip to the page first.
  await page.evaluate(() => 0);
  await page.keyboard.press('l');
  await (await opening).accept([file]);
  await page.waitForFunction((before) => Number(document.getElementById('picker').dataset.picked || 0) > before,
    { timeout: 60000 }, picked);
}

test('L opens the file picker and the picked file is loaded and drawn', async (t) => {
  const recipe = recipes.find((entry) => entry.program === 'example_triangles');
  const opened = await web.openStage(browser, site, recipe.program);
  try {
    assert.strictEqual(web.pixelsOffBackground(await web.canvasPicture(opened.page)) < 200, true,
      'before the load only the light marker is drawn');
    await loadThroughPicker(opened.page, path.join(root, 'assets', recipe.files[0]));
    assertLikeReadme(t, await web.canvasPicture(opened.page), recipe.program, `${recipe.program}_picked`);
    assertClean(opened);
  } finally {
    await opened.page.close();
  }
});

test('?load= names a file in the working folder, as a name typed at the native prompt does', async () => {
  const opened = await web.openStage(browser, site, 'example_triangles', '?load=missing.obj');
  try {
    assert.ok((await web.consoleText(opened.page)).includes(
      '[ERROR] Cannot open /assets/missing.obj: No such file or directory\n'), 'the reader says what it looked for');
    assert.ok(web.pixelsOffBackground(await web.canvasPicture(opened.page)) < 200, 'only the light marker is drawn');
    assert.deepStrictEqual(opened.errors, []);
  } finally {
    await opened.page.close();
  }
});

// A torus about the z axis, facing the eye, of rings x sides quads, two triangles each, with
// positions, texture coordinates and normals, its faces written as v/vt/vn corners.
function torusObj(rings, sides, major, minor) {
  const lines = [];
  for (let ring = 0; ring < rings; ++ring) {
    const u = (2 * Math.PI * ring) / rings;
    for (let side = 0; side < sides; ++side) {
      const v = (2 * Math.PI * side) / sides;
      const normal = [Math.cos(v) * Math.cos(u), Math.cos(v) * Math.sin(u), Math.sin(v)];
      const centre = [major * Math.cos(u), major * Math.sin(u), 0];
      lines.push('v ' + centre.map((value, axis) => (value + minor * normal[axis]).toFixed(5)).join(' '));
      lines.push(`vt ${(ring / rings).toFixed(5)} ${(side / sides).toFixed(5)}`);
      lines.push('vn ' + normal.map((value) => value.toFixed(5)).join(' '));
    }
  }
  const corner = (ring, side) => {
    const index = (ring % rings) * sides + (side % sides) + 1;
    return `${index}/${index}/${index}`;
  };
  // Around the ring first, then around the tube: counter-clockwise seen from outside.
  for (let ring = 0; ring < rings; ++ring) {
    for (let side = 0; side < sides; ++side) {
      lines.push(`f ${corner(ring, side)} ${corner(ring + 1, side)} ${corner(ring + 1, side + 1)}`);
      lines.push(`f ${corner(ring, side)} ${corner(ring + 1, side + 1)} ${corner(ring, side + 1)}`);
    }
  }
  return lines.join('\n') + '\n';
}

describe('a mesh of 100,000 triangles through the file picker', () => {
  let meshFile;
  before(() => {
    meshFile = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'polyvista-web-')), 'torus_100k.obj');
    fs.writeFileSync(meshFile, torusObj(250, 200, 12, 5));
  });
  after(() => fs.rmSync(path.dirname(meshFile), { recursive: true, force: true }));

  for (const program of ['example_vbo', 'example_bumpmap']) {
    test(program, async (t) => {
      const opened = await web.openStage(browser, site, program);
      try {
        const started = Date.now();
        await loadThroughPicker(opened.page, meshFile);
        const picture = await web.canvasPicture(opened.page);
        const seconds = (Date.now() - started) / 1000;
        // The torus, 34 units across, seen from 50 units away, fills about a third of the canvas.
        keepPicture(picture, `${program}_100k`);
        const covered = web.pixelsOffBackground(picture);
        assert.ok(covered > PIXELS / 5, `only ${covered} pixels show the mesh`);
        assertClean(opened);
        t.diagnostic(`100,000 triangles picked, loaded and drawn in ${seconds.toFixed(2)} s`);
      } finally {
        await opened.page.close();
      }
    });
  }
});
