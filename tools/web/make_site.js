// Assembles the site from a web build: the stages' pages with the assets' package, index.html with
// the ten stages in order (picture, page, lesson), and the lessons of docs/stages rendered to HTML
// together with every file of the repository that they link to, at the same paths, so that their
// links work on the site as they do in the repository.
//   node tools/web/make_site.js BUILD SITE
'use strict';
const fs = require('fs');
const path = require('path');
const { marked } = require('marked');
const { readRecipes } = require('./lib/recipes');

const root = path.resolve(__dirname, '..', '..');
// The address of tools/web/serve.sh, which the stage pages link to: on the site, the site itself.
const SERVED = 'http://127.0.0.1:8000/';

function escapeHtml(text) {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

function page(title, body, depth) {
  const up = '../'.repeat(depth);
  return `<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<link rel="icon" href="data:,">
<title>${escapeHtml(title)} · Polyvista</title>
<style>
  body { margin: 24px auto; max-width: 900px; padding: 0 16px; font: 15px/1.5 sans-serif; color: #222; }
  pre { background: #f4f4f4; padding: 10px; overflow: auto; font: 13px/1.4 monospace; }
  code { font: 13px monospace; background: #f4f4f4; padding: 0 2px; }
  pre code { padding: 0; }
  table { border-collapse: collapse; }
  th, td { border: 1px solid #ccc; padding: 4px 8px; vertical-align: top; }
  img { max-width: 100%; }
  nav.site { margin-bottom: 16px; color: #666; }
</style>
</head>
<body>
<nav class="site"><a href="${up}index.html">Polyvista in the browser</a></nav>
${body}
</body>
</html>
`;
}

// The site's name of a repository file: Markdown rendered to .html, other text shown in a page of
// its own (.cpp.html), pictures as they are.
function siteName(file) {
  if (/\.md$/i.test(file)) return file.replace(/\.md$/i, '.html');
  if (/\.(png|jpe?g|gif|svg)$/i.test(file)) return file;
  return file + '.html';
}

// Renders the repository file relative (a path inside root) into the site, and every repository
// file its links reach, once each.
function renderReachable(start, site) {
  const pending = [start];
  const done = new Set();
  while (pending.length) {
    const relative = pending.pop();
    if (done.has(relative)) continue;
    done.add(relative);
    const source = path.join(root, relative);
    const target = path.join(site, siteName(relative));
    fs.mkdirSync(path.dirname(target), { recursive: true });
    const depth = relative.split('/').length - 1;
    if (/\.(png|jpe?g|gif|svg)$/i.test(relative)) {
      fs.copyFileSync(source, target);
    } else if (/\.md$/i.test(relative)) {
      const text = fs.readFileSync(source, 'utf8');
      const html = marked.parse(text, {
        walkTokens(token) {
          if (token.type !== 'link' && token.type !== 'image') return;
          token.href = siteLink(relative, token.href, pending, depth);
        },
      });
      const title = (/^#\s+(.*)$/m.exec(text) || [null, relative])[1];
      fs.writeFileSync(target, page(title, html, depth));
    } else {
      const text = fs.readFileSync(source, 'utf8');
      const body = `<h1><code>${escapeHtml(relative)}</code></h1>\n<pre>${escapeHtml(text)}</pre>`;
      fs.writeFileSync(target, page(relative, body, depth));
    }
  }
}

// A link of the page from (a repository path) on the site: a link to a repository file becomes one
// to its rendered page, queued in pending; one to a folder, to its README; one to the local server's
// address, to the site itself; anything else stays as it is.
function siteLink(from, href, pending, depth) {
  if (href.startsWith(SERVED)) return '../'.repeat(depth) + href.slice(SERVED.length);
  if (/^[a-z]+:|^#|^\//i.test(href)) return href;
  const [address, anchor] = href.split('#');
  let relative = path.posix.normalize(path.posix.join(path.posix.dirname(from), address));
  if (relative.startsWith('..')) return href;
  const full = path.join(root, relative);
  if (fs.existsSync(full) && fs.statSync(full).isDirectory()) {
    if (!fs.existsSync(path.join(full, 'README.md'))) return href;
    relative = path.posix.join(relative, 'README.md');
  } else if (!fs.existsSync(full)) {
    return href;
  }
  pending.push(relative);
  const linked = path.posix.relative(path.posix.dirname(from), siteName(relative));
  return anchor !== undefined ? `${linked}#${anchor}` : linked;
}

function main() {
  const [build, site] = process.argv.slice(2);
  if (!build || !site) {
    console.error('usage: node tools/web/make_site.js BUILD SITE');
    process.exit(2);
  }
  const programs = fs.readFileSync(path.join(build, 'programs.txt'), 'utf8').split('\n').filter(Boolean);
  const recipes = readRecipes(path.join(root, 'tools', 'screenshots.sh'));
  fs.rmSync(site, { recursive: true, force: true });
  fs.mkdirSync(site, { recursive: true });
  const bin = path.join(build, 'bin');
  for (const program of programs) {
    for (const suffix of ['.html', '.js', '.wasm']) {
      fs.copyFileSync(path.join(bin, program + suffix), path.join(site, program + suffix));
    }
  }
  fs.copyFileSync(path.join(bin, 'polyvista_assets.data'), path.join(site, 'polyvista_assets.data'));

  const entries = [];
  for (const [number, program] of programs.entries()) {
    const lesson = `docs/stages/${program}.md`;
    const picture = `docs/images/${program}.png`;
    renderReachable(lesson, site);
    renderReachable(picture, site);
    const heading = (/^#\s+(.*)$/m.exec(fs.readFileSync(path.join(root, lesson), 'utf8')) || [])[1] || program;
    const adds = heading.includes(': ') ? heading.slice(heading.indexOf(': ') + 2) : '';
    const recipe = recipes.find((entry) => entry.program === program);
    const sample = recipe && recipe.files.length ? recipe.files[0] : '';
    const address = sample ? `${program}.html?load=${encodeURIComponent(sample)}` : `${program}.html`;
    entries.push(`<li>
  <a href="${address}"><img src="${picture}" width="320" height="240" alt="${program}${sample ? ' with ' + sample : ''}"></a>
  <div><strong>${number + 1}. <a href="${address}">${program}</a></strong>${adds ? ': ' + marked.parseInline(adds) : ''}<br>
  ${sample ? `with <code>${escapeHtml(sample)}</code> · ` : ''}<a href="${siteName(lesson)}">the lesson</a></div>
</li>`);
  }
  renderReachable('docs/stages/README.md', site);
  const body = `<h1>Polyvista in the browser</h1>
<p>Ten small programs that read Wavefront OBJ meshes and draw them with fixed-function OpenGL, one
step each, from an empty viewer to a bump-mapped renderer. Each runs here as a page: the same
program, its GL calls answered over WebGL. Drag with the left button to turn the scene, with the
middle or right button to move it, with the left and right buttons together to zoom; w s d a q e
move the light; L opens a file of your own. The pictures are the programs' on Linux.
<a href="${siteName('docs/stages/README.md')}">The stages</a> explain the code.</p>
<ol class="stages">
${entries.join('\n')}
</ol>
<style>
  ol.stages { list-style: none; padding: 0; display: grid; grid-template-columns: repeat(auto-fill, 330px); gap: 16px; }
  ol.stages img { display: block; border: 1px solid #ccc; }
</style>`;
  const index = page('Polyvista in the browser', body, 0).replace(/<nav class="site">.*<\/nav>\n/, '');
  fs.writeFileSync(path.join(site, 'index.html'), index.replace('max-width: 900px', 'max-width: 1060px'));
}

main();
