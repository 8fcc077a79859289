// A browser keeps a page silent until the player first touches, clicks or presses
// a key on it; the game opens its sound device at that moment and not before
// (AudioOut::heldUntilPlayerActs reads Module.playerActed). The events are those
// that let a page start its sound.
(function () {
  if (typeof window === 'undefined') return;
  var events = ['touchend', 'mousedown', 'pointerup', 'keydown'];
  function acted() {
    Module['playerActed'] = true;
    events.forEach(function (type) { window.removeEventListener(type, acted, true); });
  }
  events.forEach(function (type) { window.addEventListener(type, acted, true); });
})();
