// Event dispatch over the path window, document, html, body, a div and a
// canvas, as the DOM standard orders it: a table of listeners, stops and
// changes made while an event is dispatched, each with the order a browser
// runs the listeners in. A real tap (the test's input) goes through the
// same path.
var canvas = document.createElement('canvas'), div = document.createElement('div');
canvas.width = 480; canvas.height = 320;
div.appendChild(canvas);
document.body.appendChild(div);
canvas.getContext('2d').fillRect(0, 0, 480, 320);
var NAMES = [[window, 'W'], [document, 'D'], [document.documentElement, 'H'], [document.body, 'B'], [div, 'V'], [canvas, 'C']];
function nameOf(target) { for (var i = 0; i < NAMES.length; i++) if (NAMES[i][0] === target) return NAMES[i][1]; return '?'; }
var T = { W: window, D: document, H: document.documentElement, B: document.body, V: div, C: canvas };
var log = [], added = [];
// A listener that logs its name and does what it is told with the event.
function on(where, type, name, capture, act, options) {
  var fn = function (e) { log.push(name); if (act) act(e, fn); };
  var opts = options || capture;
  T[where].addEventListener(type, fn, opts);
  added.push([T[where], type, fn, capture]);
  return fn;
}
function fire(type, init, where) { return T[where || 'C'].dispatchEvent(new Event(type, init)); }
var cases = [
  ['phases', function () {
    ['W', 'D', 'H', 'B', 'V'].forEach(function (w) { on(w, 'x', w + '-cap', true); on(w, 'x', w + '-bub', false); });
    on('C', 'x', 'C-bub', false); on('C', 'x', 'C-cap', true);
    fire('x', { bubbles: true });
  }, 'W-cap D-cap H-cap B-cap V-cap C-cap C-bub V-bub B-bub H-bub D-bub W-bub'],
  ['no bubbles: capture only above the target', function () {
    on('W', 'x', 'W-cap', true); on('D', 'x', 'D-bub', false); on('C', 'x', 'C', false); on('V', 'x', 'V-bub', false);
    fire('x', { bubbles: false });
  }, 'W-cap C'],
  ['stopPropagation in a capture listener ends the path after its target', function () {
    on('W', 'x', 'W-cap', true);
    on('D', 'x', 'D-cap1', true, function (e) { e.stopPropagation(); });
    on('D', 'x', 'D-cap2', true); on('C', 'x', 'C', false); on('D', 'x', 'D-bub', false);
    fire('x', { bubbles: true });
  }, 'W-cap D-cap1 D-cap2'],
  ['stopImmediatePropagation ends at once', function () {
    on('D', 'x', 'D-cap1', true, function (e) { e.stopImmediatePropagation(); });
    on('D', 'x', 'D-cap2', true); on('C', 'x', 'C', false);
    fire('x', { bubbles: true });
  }, 'D-cap1'],
  ['a stop at the target in the capture pass keeps its bubble listeners', function () {
    on('C', 'x', 'C-bub', false); on('C', 'x', 'C-cap', true, function (e) { e.stopPropagation(); });
    on('V', 'x', 'V-bub', false);
    fire('x', { bubbles: true });
  }, 'C-cap'],
  ['a stop at the target in the bubble pass keeps the target\'s others', function () {
    on('C', 'x', 'C-bub1', false, function (e) { e.stopPropagation(); }); on('C', 'x', 'C-bub2', false);
    on('V', 'x', 'V-bub', false);
    fire('x', { bubbles: true });
  }, 'C-bub1 C-bub2'],
  ['cancelBubble stops as stopPropagation does', function () {
    on('V', 'x', 'V-bub', false, function (e) { e.cancelBubble = true; }); on('B', 'x', 'B-bub', false);
    fire('x', { bubbles: true });
  }, 'V-bub'],
  ['once runs once', function () {
    on('C', 'x', 'once', false, null, { once: true }); on('C', 'x', 'always', false);
    fire('x'); fire('x');
  }, 'once always always'],
  ['a listener removed while dispatching does not run, on its target or further up', function () {
    var later = null, above = null;
    on('C', 'x', 'C1', false, function () { canvas.removeEventListener('x', later); div.removeEventListener('x', above); });
    later = on('C', 'x', 'C2', false); above = on('V', 'x', 'V', false); on('B', 'x', 'B', false);
    fire('x', { bubbles: true });
  }, 'C1 B'],
  ['a listener added while dispatching runs on a later target only', function () {
    on('C', 'x', 'C1', false, function () {
      on('C', 'x', 'C-new', false); on('V', 'x', 'V-new', false);
    });
    fire('x', { bubbles: true });
  }, 'C1 V-new'],
  ['capture and bubble registrations are two listeners; removal names the phase', function () {
    var both = function (e) { log.push('both-' + e.eventPhase); };
    canvas.addEventListener('x', both, true); canvas.addEventListener('x', both, false); canvas.addEventListener('x', both);
    added.push([canvas, 'x', both, false], [canvas, 'x', both, true]);
    div.addEventListener('x', both, true); div.addEventListener('x', both, { capture: false });
    div.removeEventListener('x', both, true);
    added.push([div, 'x', both, false]);
    fire('x', { bubbles: true });
  }, 'both-2 both-2 both-3'],
  ['eventPhase and currentTarget along the path', function () {
    ['W', 'V', 'C'].forEach(function (w) {
      on(w, 'x', null, true, function (e) { log.pop(); log.push(nameOf(e.currentTarget) + e.eventPhase); });
      on(w, 'x', null, false, function (e) { log.pop(); log.push(nameOf(e.currentTarget) + e.eventPhase); });
    });
    var e = new Event('x', { bubbles: true });
    canvas.dispatchEvent(e);
    log.push('after' + e.eventPhase + (e.currentTarget === null) + nameOf(e.target));
  }, 'W1 V1 C2 C2 V3 W3 after0trueC'],
  ['composedPath during and after dispatch', function () {
    var e = new Event('x');
    on('C', 'x', null, false, function (ev) { log.pop(); log.push(ev.composedPath().map(nameOf).join('')); });
    canvas.dispatchEvent(e);
    log.push('after:' + e.composedPath().length);
  }, 'CVBHDW after:0'],
  ['passive listeners cannot cancel; touch listeners of the window are passive unless told', function () {
    on('C', 'x', 'p', false, function (e) { e.preventDefault(); }, { passive: true });
    log.push(String(fire('x', { cancelable: true })));
    on('C', 'y', 'a', false, function (e) { e.preventDefault(); });
    log.push(String(fire('y', { cancelable: true })));
    on('W', 'touchstart', 'w', false, function (e) { e.preventDefault(); });
    log.push(String(fire('touchstart', { cancelable: true, bubbles: true })));
    on('W', 'touchmove', 'w2', false, function (e) { e.preventDefault(); }, { passive: false });
    log.push(String(fire('touchmove', { cancelable: true, bubbles: true })));
  }, 'p true a false w true w2 false'],
  ['the on<type> handler runs where it was set among the listeners', function () {
    on('C', 'x', 'first', false);
    canvas.onx = function () { log.push('handler'); };
    on('C', 'x', 'last', false);
    fire('x');
    canvas.onx = null;
  }, 'first handler last'],
  ['a handler attribute keeps its place when set again and takes the last place after null', function () {
    var named = function (name) { return function () { log.push(name); }; };
    on('C', 'click', 'first', false);
    canvas.onclick = named('h1');
    on('C', 'click', 'last', false);
    canvas.onclick = named('h2');
    fire('click');
    canvas.onclick = null;
    canvas.onclick = named('h3');
    fire('click');
    canvas.onclick = null;
  }, 'first h2 last first last h3'],
  ['handler attributes are accessors of the interfaces; a non-function is null', function () {
    var h = function () { log.push('ran'); };
    var owners = [[canvas, 'onclick'], [document, 'onvisibilitychange'], [window, 'onhashchange'],
                  [new XMLHttpRequest(), 'onload'], [new Image(), 'onerror'], [new AbortController().signal, 'onabort']];
    owners.forEach(function (pair) {
      var at = pair[0], name = pair[1];
      at[name] = h;
      log.push((at[name] === h) + '/' + (at === window || !Object.prototype.hasOwnProperty.call(at, name)));
      at.dispatchEvent(new Event(name.slice(2)));
      at[name] = 'text';
      log.push(String(at[name]));
      at.dispatchEvent(new Event(name.slice(2)));
    });
  }, 'true/true ran null true/true ran null true/true ran null true/true ran null true/true ran null ' +
     'true/true ran null'],
  ['an element\'s load reaches the document, not the window', function () {
    on('W', 'load', 'W-cap', true); on('D', 'load', 'D-cap', true); on('C', 'load', 'C', false);
    fire('load');
  }, 'D-cap C'],
  ['an event being dispatched cannot be dispatched again', function () {
    var e = new Event('x');
    on('C', 'x', 'C', false, function (ev) {
      try { div.dispatchEvent(ev); log.push('again'); } catch (err) { log.push(err.name); }
    });
    canvas.dispatchEvent(e);
    canvas.dispatchEvent(e);
  }, 'C InvalidStateError C InvalidStateError'],
  ['the stops end with the dispatch', function () {
    var e = new Event('x', { bubbles: true });
    on('C', 'x', 'C', false, function (ev) { ev.stopPropagation(); }); on('V', 'x', 'V', false);
    canvas.dispatchEvent(e);
    log.push(String(e.cancelBubble));
    canvas.dispatchEvent(e);
  }, 'C false C'],
  ['an aborted signal removes its listener', function () {
    var controller = new AbortController();
    on('C', 'x', 'kept', false); on('C', 'x', 'signalled', false, null, { signal: controller.signal });
    fire('x');
    controller.abort();
    fire('x');
  }, 'kept signalled kept'],
  ['a throwing listener does not stop the rest', function () {
    on('C', 'x', 'throws', false, function () { throw new Error('listener error on purpose'); });
    on('C', 'x', 'next', false); on('V', 'x', 'V', false);
    fire('x', { bubbles: true });
  }, 'throws next V']
];
var failed = 0;
cases.forEach(function (one) {
  log = [];
  added = [];
  one[1]();
  var got = log.join(' ');
  added.forEach(function (a) { a[0].removeEventListener(a[1], a[2], a[3]); });
  if (got !== one[2]) { failed++; console.log('DISPATCH FAIL ' + one[0] + ': got "' + got + '", want "' + one[2] + '"'); }
});
console.log('DISPATCH checked ' + cases.length + ' failed ' + failed);
// The player's taps: the second is stopped by the document's capture listener.
var seq = [], taps = 0;
window.addEventListener('pointerdown', function (e) { seq.push('W-CAP' + (e.isTrusted ? '' : '?')); }, true);
document.addEventListener('pointerdown', function (e) { seq.push('D-CAP'); if (taps === 1) e.stopPropagation(); }, true);
canvas.addEventListener('pointerdown', function () { seq.push('TGT'); });
document.addEventListener('pointerdown', function () { seq.push('D-BUB'); });
window.addEventListener('pointerdown', function () { seq.push('W-BUB'); });
window.addEventListener('pointerup', function () { console.log('TAP ' + (++taps) + ' ' + seq.join(' ')); seq = []; }, true);
