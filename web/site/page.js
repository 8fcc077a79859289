// The page around the game: the canvas, the loading line, the phone's Back button,
// and the service worker that keeps a loaded game playable offline.
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var status = document.getElementById('status');

  // Command-line options in the address (?arg=--seed&arg=7) are for tests and are
  // taken only from a page served by this machine: a link from elsewhere must not
  // change a player's save.
  function pageArguments() {
    var local = location.hostname === '127.0.0.1' || location.hostname === 'localhost';
    if (!local) return [];
    return new URLSearchParams(location.search).getAll('arg');
  }

  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  // Keep touches on the canvas: no scrolling, zooming or long-press menus.
  ['touchstart', 'touchmove', 'touchend', 'gesturestart'].forEach(function (type) {
    document.addEventListener(type, function (e) { if (e.cancelable) e.preventDefault(); }, { passive: false });
  });
  document.addEventListener('dblclick', function (e) { e.preventDefault(); });

  // A phone's Back goes back in the game as Esc does, never off the page: one
  // history entry of our own is taken back at once, and the game sees an Esc.
  function pressEscape() {
    ['keydown', 'keyup'].forEach(function (type) {
      var e = new KeyboardEvent(type, { key: 'Escape', code: 'Escape', keyCode: 27, which: 27, bubbles: true });
      window.dispatchEvent(e);
    });
  }
  history.replaceState({ mazebags: 'base' }, '');
  history.pushState({ mazebags: 'game' }, '');
  window.addEventListener('popstate', function () {
    history.pushState({ mazebags: 'game' }, '');
    pressEscape();
  });

  window.Module = {
    canvas: canvas,
    arguments: pageArguments(),
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) {
      // "Downloading data... (12/34)" while loading, "" once running.
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      status.textContent = m ? 'Loading… ' + Math.round((100 * m[1]) / m[2]) + '%' : (text ? 'Loading…' : '');
    },
    onRuntimeInitialized: function () {
      status.textContent = '';
      canvas.focus();
    },
    onGameEnded: function () {
      document.body.classList.add('ended');
      status.textContent = 'Maze Bags has closed. Reload the page to play again.';
    },
    onAbort: function () {
      status.textContent = 'The game stopped. Reload the page to play again.';
    },
  };
  window.addEventListener('error', function () {
    if (!window.Module.calledRun) status.textContent = 'The game could not start in this browser.';
  });

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (e) { console.warn('offline copy: ' + e); });
    });
  }
})();
