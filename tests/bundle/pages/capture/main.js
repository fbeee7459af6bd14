// Pointer capture under fingers the test moves at random (--input): two
// canvases side by side and a HUD canvas over both, and at each pointer
// event the page captures the pointer to a random element, lets it go, or
// does nothing. The page checks every event against Pointer Events and
// logs "CAPTURE FAIL" with what it saw: gotpointercapture and
// lostpointercapture alternate for a pointer, each at the element that
// takes or had it; while an element holds a pointer its pointer events go
// there, else to the element at their point; a capture asked for is taken
// at the pointer's next event; pointerup and pointercancel end it.
var random = (function (seed) {
  return function () { seed = (seed * 1103515245 + 12345) & 0x7fffffff; return seed / 0x80000000; };
})(7);
function mk(id, w, h, css) {
  var c = document.createElement('canvas'); c.id = id; c.width = w; c.height = h;
  c.setAttribute('style', css); document.body.appendChild(c);
  var g = c.getContext('2d'); g.fillStyle = '#888'; g.fillRect(0, 0, w, h);
  return c;
}
var A = mk('A', 240, 320, 'position:absolute;left:0;top:0');
var B = mk('B', 240, 320, 'position:absolute;left:240px;top:0');
var C = mk('C', 160, 120, 'position:absolute;left:160px;top:100px;z-index:2');
var elements = [A, B, C, document.documentElement];
var holder = {}, asked = {}, ended = {}, events = 0, failures = 0;
function name(e) { return e ? e.id || e.tagName : 'null'; }
function fail(text) { failures++; console.log('CAPTURE FAIL ' + text); }
function onPointer(e) {
  if (e.currentTarget !== document) return;
  var id = e.pointerId, type = e.type;
  events++;
  if (type === 'gotpointercapture') {
    if (holder[id]) fail('got at ' + name(e.target) + ' while ' + name(holder[id]) + ' holds ' + id);
    if (asked[id] !== e.target) fail('got at ' + name(e.target) + ', asked for ' + name(asked[id]));
    holder[id] = e.target;
    return;
  }
  if (type === 'lostpointercapture') {
    if (holder[id] !== e.target) fail('lost at ' + name(e.target) + ' held by ' + name(holder[id]));
    holder[id] = null;
    return;
  }
  if (ended[id] && type !== 'pointerdown') fail(type + ' of ' + id + ' after its end');
  // A finger is captured by the element it goes down on.
  if (type === 'pointerdown') {
    ended[id] = false;
    if (e.pointerType === 'touch') {
      asked[id] = e.target;
      if (!e.target.hasPointerCapture(id)) fail('the finger ' + id + ' is not captured where it went down');
    }
  }
  // A capture asked for and kept is taken before this event.
  if (type !== 'pointerdown' && asked[id] && holder[id] !== asked[id]) fail(type + ' of ' + id + ' came before the capture by ' + name(asked[id]));
  if (!asked[id] && holder[id]) fail(type + ' of ' + id + ' while ' + name(holder[id]) + ' still holds it, released');
  var expected = holder[id] || document.elementFromPoint(e.clientX, e.clientY);
  if (e.target !== expected) fail(type + ' of ' + id + ' at ' + name(e.target) + ', not ' + name(expected));
  if (type === 'pointerup' || type === 'pointercancel') {
    ended[id] = true;
    var was = holder[id];
    setTimeout(function () {
      if (!ended[id]) return; // down again meanwhile
      if (holder[id] === was && was) fail('no lostpointercapture after ' + type + ' of ' + id);
      elements.forEach(function (el) { if (el.hasPointerCapture(id)) fail(name(el) + ' holds ' + id + ' after ' + type); });
    }, 0);
    asked[id] = null;
    return;
  }
  var roll = random(), el = elements[Math.floor(random() * elements.length)];
  if (roll < 0.4) {
    el.setPointerCapture(id);
    asked[id] = el;
    if (!el.hasPointerCapture(id)) fail(name(el) + ' asked for ' + id + ' and has it not');
    elements.forEach(function (other) { if (other !== el && other.hasPointerCapture(id)) fail(name(other) + ' keeps ' + id); });
  } else if (roll < 0.6 && asked[id]) {
    asked[id].releasePointerCapture(id);
    if (asked[id].hasPointerCapture(id)) fail(name(asked[id]) + ' still has ' + id + ' after letting it go');
    asked[id] = null;
  }
}
['pointerdown', 'pointermove', 'pointerup', 'pointercancel', 'gotpointercapture', 'lostpointercapture'].forEach(function (type) {
  document.addEventListener(type, onPointer);
});
var frame = 0;
requestAnimationFrame(function tick() {
  requestAnimationFrame(tick);
  if (++frame % 100 === 0) console.log('CAPTURE checked ' + events + ' events, ' + failures + ' failures');
});
