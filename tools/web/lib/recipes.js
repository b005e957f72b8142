// The recipes of the README's pictures, read from tools/screenshots.sh, where each program's line
// names its files and its drags, zooms and keys; and the same input played on a page with real
// mouse and key events, as tools/screenshot.sh plays it with xdotool on the native window.
'use strict';
const fs = require('fs');
const { canvasOrigin } = require('./browser');

// The words of a shell line: blanks split them, double quotes hold blanks.
function shellWords(line) {
  const words = [];
  const pattern = /"([^"]*)"|(\S+)/g;
  let match;
  while ((match = pattern.exec(line)) !== null) words.push(match[1] !== undefined ? match[1] : match[2]);
  return words;
}

// [{ program, files: [NAME.obj ...], actions: [{ kind: 'drag'|'zoom'|'keys', value }] }] in the
// order of the script's picture lines.
function readRecipes(script) {
  const recipes = [];
  for (const line of fs.readFileSync(script, 'utf8').split('\n')) {
    const match = /^picture (example_\w+)(.*)$/.exec(line.trim());
    if (!match) continue;
    const words = shellWords(match[2]);
    const recipe = { program: match[1], files: [], actions: [] };
    for (let at = 0; at < words.length; ++at) {
      const kind = { '--drag': 'drag', '--zoom': 'zoom', '--keys': 'keys' }[words[at]];
      if (kind) recipe.actions.push({ kind, value: words[++at] });
      else recipe.files.push(words[at]);
    }
    recipes.push(recipe);
  }
  return recipes;
}

// Presses keys given as xdotool's key arguments: key names ("d d d"), "--repeat N" before a name.
async function pressKeys(page, keys) {
  const words = keys.split(/\s+/).filter(Boolean);
  for (let at = 0; at < words.length; ++at) {
    let times = 1;
    if (words[at] === '--repeat') {
      times = Number(words[at + 1]);
      at += 2;
    }
    for (let time = 0; time < times; ++time) await page.keyboard.press(words[at]);
  }
}

// Plays the recipe's actions on the page's canvas as tools/screenshot.sh does on the window: the
// pointer first at (600, 460); a drag with the left button from the centre, moved in one step; a
// zoom with the left and the right button from (200, 240).
async function playActions(page, actions) {
  const origin = await canvasOrigin(page);
  const at = (x, y) => [origin.x + x, origin.y + y];
  await page.mouse.move(...at(600, 460));
  for (const action of actions) {
    if (action.kind === 'drag') {
      const [dx, dy] = action.value.split(/\s+/).map(Number);
      await page.mouse.move(...at(320, 240));
      await page.mouse.down({ button: 'left' });
      await page.mouse.move(...at(320 + dx, 240 + dy));
      await page.mouse.up({ button: 'left' });
    } else if (action.kind === 'zoom') {
      const dx = Number(action.value);
      await page.mouse.move(...at(200, 240));
      await page.mouse.down({ button: 'left' });
      await page.mouse.down({ button: 'right' });
      await page.mouse.move(...at(200 + dx, 240));
      await page.mouse.up({ button: 'right' });
      await page.mouse.up({ button: 'left' });
    } else {
      await pressKeys(page, action.value);
    }
  }
}

module.exports = { readRecipes, playActions, shellWords };
