// The page around a program: its console lines in the page, the working folder of the bundled samples,
// the file picker that the L key opens, and ?load=NAME.obj, a bundled sample loaded at start as a
// name typed at the program's prompt is.
(function () {
  const consoleLines = document.getElementById('console');
  const picker = document.getElementById('picker');
  const canvas = document.getElementById('canvas');

  function show(line) {
    consoleLines.textContent += line + '\n';
    consoleLines.scrollTop = consoleLines.scrollHeight;
  }
  Module.print = function (line) {
    show(line);
    console.log(line);
  };
  Module.printErr = function (line) {
    show(line);
    console.error(line);
  };
  Module.canvas = canvas;
  Module.onAbort = function (what) {
    show('[ERROR] The program stopped: ' + what);
  };
  // exit() ends the program as it ends a native process: no event or picked file reaches it afterwards.
  let ended = false;
  Module.quit = function (status, toThrow) {
    ended = true;
    JSEvents.removeAllEventListeners();
    show('[The program ended with exit status ' + status + '.]');
    throw toThrow;
  };

  // The samples and the textures are bundled in /assets, where the program starts, as the native
  // programs start in the folder of the sample assets.
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdirTree('/assets');
    FS.chdir('/assets');
  });

  // A picked file is copied into /picked, outside the working folder, so that the program's own
  // relative names (the textures) still resolve to the bundled files; the copy is removed once loaded.
  // The picker's data-picked counts the files handed to the program.
  Module.polyvistaOpenPicker = function () {
    picker.value = '';
    picker.click();
  };
  picker.addEventListener('change', async function () {
    const file = picker.files[0];
    if (!file || ended) return;
    const bytes = new Uint8Array(await file.arrayBuffer());
    FS.mkdirTree('/picked');
    const path = '/picked/' + file.name;
    FS.writeFile(path, bytes);
    Module.ccall('webFileChosen', null, ['string'], [path]);
    FS.unlink(path);
    picker.dataset.picked = String(Number(picker.dataset.picked || 0) + 1);
    canvas.focus();
  });

  // The right button's menu would take the drags.
  canvas.addEventListener('contextmenu', function (event) {
    event.preventDefault();
  });

  Module.postRun = Module.postRun || [];
  Module.postRun.push(function () {
    const name = new URLSearchParams(window.location.search).get('load');
    if (name) Module.ccall('webFileChosen', null, ['string'], [name]);
    canvas.focus();
  });
})();
