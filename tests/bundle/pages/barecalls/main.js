// The window's functions called without "window.", as modules and bundlers
// write them: every function property of the window (its own and those it
// inherits) is called bare, in strict and in sloppy code, with a few shapes
// of arguments, and must do what the same call on the window does. Native
// functions (the engine's own and the language's) take no receiver and are
// left out, as are those that reload the page or raise an alert, and the
// capitalised interface objects, which are constructors. Each difference is
// logged as FAIL.
(function () {
var failures = 0;
function fail(text) {
  failures++;
  console.log('FAIL ' + text);
}
function quiet() {}
// Arguments a timer may run as code do nothing there.
var event = new Event('bare-call');
event.toString = function () { return '0'; };
var shapes = [[], ['blur', quiet], [event]];
var skipped = { reloadJS: true, alert: true };

function outcome(call) {
  try {
    var result = call();
    if (result && typeof result.then === 'function') result.then(quiet, quiet);
    return 'returned';
  } catch (e) {
    return 'threw ' + (e && e.name) + ': ' + String(e && e.message).replace(/\s*\(In .*$/, '');
  }
}
function strictBare(name, args) {
  'use strict';
  var fn = window[name];
  return Function.prototype.apply.call(fn, undefined, args);
}
var sloppyBare = Function('name', 'args', 'var fn = window[name]; return Function.prototype.apply.call(fn, undefined, args);');

function native(fn) { return /\{\s*\[native code\]\s*\}$/.test(Function.prototype.toString.call(fn)); }
var names = [], seen = Object.create(null);
for (var owner = window; owner && owner !== Object.prototype; owner = Object.getPrototypeOf(owner)) {
  Object.getOwnPropertyNames(owner).forEach(function (name) {
    if (seen[name] || skipped[name] || /^[A-Z]/.test(name)) return;
    seen[name] = true;
    var own = Object.getOwnPropertyDescriptor(owner, name);
    if ('value' in own && !own.writable) return;
    if (typeof window[name] === 'function' && !native(window[name])) names.push(name);
  });
}
names.forEach(function (name) {
  shapes.forEach(function (args) {
    var onWindow = outcome(function () { return Function.prototype.apply.call(window[name], window, args); });
    var strict = outcome(function () { return strictBare(name, args); });
    var sloppy = outcome(function () { return sloppyBare(name, args); });
    if (strict !== onWindow || sloppy !== onWindow)
      fail(name + '(' + args.length + ' arguments): on the window ' + onWindow + '; bare ' + strict + ' (strict), ' +
           sloppy + ' (sloppy)');
  });
});
['addEventListener', 'removeEventListener', 'dispatchEvent', 'setTimeout', 'requestAnimationFrame', 'getComputedStyle',
 'focus', 'matchMedia'].forEach(function (name) {
  if (names.indexOf(name) < 0) fail(name + ' is not among the window functions called');
});

// A listener added bare hears the window's events until removed bare.
var heard = 0;
function onResize() { heard++; }
(function () {
  'use strict';
  var add = window.addEventListener, remove = window.removeEventListener;
  add('resize', onResize);
  dispatchEvent(new Event('resize'));
  removeEventListener('resize', onResize);
  dispatchEvent(new Event('resize'));
  add('resize', onResize);
  remove('resize', onResize);
  window.dispatchEvent(new Event('resize'));
})();
if (heard !== 1) fail('a listener added bare heard ' + heard + ' events, want 1');
if (getComputedStyle(document.body).position !== 'static') fail('getComputedStyle(document.body).position');

console.log('barecalls page: ' + names.length + ' functions called; ' +
            (failures ? failures + ' failures' : 'all checks passed'));
})();
