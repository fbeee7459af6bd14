// The document, its elements and the layout the runtime runs every frame
// answer a page that took the language's built-ins as they answer one that
// left them alone: every member called, every getter read, in both thread
// modes, with the built-ins taken before the runtime's layers load and
// after, and no alert from the frames, taps and pointer events that pass.
#include "SurfaceProbe.h"

#include <gtest/gtest.h>

#include <string>

namespace zelo::test {
namespace {

// Canvases stay in the document, so the layout pass of each frame has
// boxes to place and a picture to present while the built-ins are taken.
const char* const kDomSubjects = R"JS(
var body = document.body, shown = document.createElement('canvas');
var apply = Reflect.apply, dispatchEvent = EventTarget.prototype.dispatchEvent;
function send(target, event) { return apply(dispatchEvent, target, [event]); }
shown.width = 64; shown.height = 48; shown.style.position = 'absolute';
body.appendChild(shown);
// A canvas drawn on, so each frame also presents a picture.
var drawn = document.createElement('canvas');
drawn.width = 16; drawn.height = 16;
body.appendChild(drawn);
drawn.getContext('2d').fillRect(0, 0, 8, 8);
// What a run leaves (elements, stored items) goes before the next.
function RESET() {
  for (var i = body.childNodes.length - 1; i >= 0; i--)
    if (body.childNodes[i] !== shown && body.childNodes[i] !== drawn) body.removeChild(body.childNodes[i]);
  if (shown.parentNode !== body) body.appendChild(shown);
  if (drawn.parentNode !== body) body.appendChild(drawn);
  body.removeAttribute('hidden');
  body.removeAttribute('style');
  localStorage.clear();
  document.title = '';
}
function placed(tag) {
  var element = document.createElement(tag);
  element.id = 'x';
  element.className = 'a b';
  element.style.width = '40px';
  body.appendChild(element);
  return element;
}
var SUBJECTS = [
  // Its current script is the page's own while the page's script runs, and
  // none later, and its ready state moves on as the page loads: they tell
  // when they are asked, not what was taken.
  { name: 'document', make: function () { return document; },
    skip: ['write', 'writeln', 'open', 'close', 'removeChild', 'replaceChild', 'replaceChildren', 'exitPointerLock',
           'currentScript', 'readyState'] },
  { name: 'body', make: function () { return document.body; },
    skip: ['remove', 'removeChild', 'replaceChild', 'replaceChildren', 'replaceWith', 'innerHTML', 'textContent'] },
  { name: 'div', make: function () { return placed('div'); } },
  { name: 'canvas', make: function () { var c = placed('canvas'); c.width = 32; c.height = 16; return c; } },
  { name: 'loose canvas', make: function () { return document.createElement('canvas'); } },
  { name: 'image', make: function () { return placed('img'); } },
  { name: 'script', make: function () { return document.createElement('script'); } },
  { name: 'style', make: function () { return placed('div').style; } },
  { name: 'computed', make: function () { return getComputedStyle(placed('div')); } },
  { name: 'classList', make: function () { return placed('div').classList; } },
  { name: 'dataset', make: function () { return placed('div').dataset; } },
  { name: 'rect', make: function () { return shown.getBoundingClientRect(); } },
  { name: 'event', make: function () { return new Event('ping', { bubbles: true, cancelable: true }); } },
  { name: 'pointer event', make: function () {
      return new PointerEvent('pointerdown', { pointerId: 1, clientX: 10, clientY: 10, bubbles: true });
    } },
  { name: 'keyboard event', make: function () { return new KeyboardEvent('keydown', { key: 'a', code: 'KeyA' }); } },
  { name: 'touch event', make: function () { return new TouchEvent('touchstart', {}); } },
  { name: 'capture', make: function () {
      var c = placed('canvas');
      send(c, new PointerEvent('pointerdown', { pointerId: 1, clientX: 5, clientY: 5, bubbles: true }));
      return c;
    }, args: { setPointerCapture: function () { return [1]; }, releasePointerCapture: function () { return [1]; } } },
  { name: 'parser', make: function () { return new DOMParser(); } },
  { name: 'parsed', make: function () { return new DOMParser().parseFromString('<a x="1"><b>t</b></a>', 'text/xml'); },
    skip: ['write', 'writeln', 'open', 'close'] },
  { name: 'parsed root', make: function () {
      return new DOMParser().parseFromString('<a x="1"><b>t</b></a>', 'text/xml').documentElement;
    } },
  { name: 'socket', make: function () { return new WebSocket('ws://127.0.0.1:9/'); }, skip: ['close'] },
  { name: 'storage', make: function () { return localStorage; }, skip: ['clear'] },
  { name: 'window', make: function () {
      var view = { title: function () { return document.title; }, setTitle: function (t) { document.title = t; } };
      view.scroll = function () { return scrollX + scrollY + innerWidth + innerHeight + devicePixelRatio; };
      view.media = function (q) { return matchMedia(q).matches; };
      view.frame = function (f) { return cancelAnimationFrame(requestAnimationFrame(f)); };
      view.focus = function () { return document.hasFocus(); };
      return view;
    } },
];
)JS";

// Some subjects are shared, not made anew: document, body and localStorage are the same objects at
// each make, so what one run changes would be seen by the next. RESET undoes that, and a new
// subject that leaves other traces needs its cleaning added there. It walks childNodes from the
// end because the list is live: going forward, removing index 0 would move the next child into its
// place and the loop would step over it. The two canvases are kept, or put back under body if a
// call moved them.
TEST(PageGlobalsDom, TheDocumentAndLayoutAnswerAsWithTheBuiltInsIntact) {
  // The whole table goes in as script text, and no result comes back to this test, so the checks
  // are the helper's own. The table takes Reflect.apply and dispatchEvent into variables at its
  // top, which lets the capture subject send its pointerdown after both have been taken from the
  // page. The window subject wraps globals such as matchMedia and requestAnimationFrame in
  // functions of a plain object, so they are called like members of the other subjects. Body skips
  // the members that would take out or replace it or its children, since placed appends to
  // document.body.
  expectSurfaceUnchanged(kDomSubjects);
}

} // namespace
} // namespace zelo::test
