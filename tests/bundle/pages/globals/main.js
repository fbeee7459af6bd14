// Globals games use beyond the first scene: events they build, media
// queries, clones, aborting, selectors, hit tests and the navigator. Each
// wrong answer is logged as FAIL.
var failures = 0;
function expect(what, got, want) {
  if (got === want) return;
  failures++;
  console.log('FAIL ' + what + ': got ' + JSON.stringify(got) + ', want ' + JSON.stringify(want));
}

var canvas = document.createElement('canvas');
canvas.id = 'game';
canvas.className = 'view main';
var holder = document.createElement('div');
holder.className = 'holder';
document.body.appendChild(holder);
holder.appendChild(canvas);

var seen = null;
window.addEventListener('hit', function (e) { seen = e; });
var custom = new CustomEvent('hit', { detail: { score: 3 } });
window.dispatchEvent(custom);
expect('CustomEvent', seen === custom && custom instanceof Event && seen.detail.score === 3, true);
expect('CustomEvent detail default', new CustomEvent('x').detail, null);
var key = new KeyboardEvent('keydown', { key: 'a', code: 'KeyA', keyCode: 65, shiftKey: true });
expect('KeyboardEvent', [key instanceof Event, key.type, key.key, key.code, key.keyCode, key.getModifierState('Shift'),
                         key.ctrlKey].join(), 'true,keydown,a,KeyA,65,true,false');

var wide = innerWidth >= innerHeight;
expect('matchMedia orientation', matchMedia('(orientation: landscape)').matches, wide);
expect('matchMedia width', matchMedia('screen and (min-width: ' + innerWidth + 'px)').matches, true);
expect('matchMedia list', matchMedia('(max-width: 1px), (min-height: 1px)').matches, true);
expect('matchMedia not', matchMedia('not all and (max-width: 1px)').matches, true);
expect('matchMedia media', matchMedia('(pointer: coarse)').media, '(pointer: coarse)');

var shared = { a: 1 };
var source = { list: [shared, shared], when: new Date(5), map: new Map([['k', new Uint8Array([1, 2])]]) };
source.self = source;
var copy = structuredClone(source);
expect('structuredClone copies', copy !== source && copy.list[0] !== shared && copy.list[0].a === 1, true);
expect('structuredClone keeps sharing and cycles', copy.list[0] === copy.list[1] && copy.self === copy, true);
expect('structuredClone types', copy.when.getTime() + ' ' + copy.map.get('k').join(), '5 1,2');
try {
  structuredClone({ f: function () {} });
  expect('structuredClone of a function', 'no exception', 'DataCloneError');
} catch (e) {
  expect('structuredClone of a function', e.name, 'DataCloneError');
}

var controller = new AbortController(), aborts = 0;
controller.signal.addEventListener('abort', function () { aborts++; });
controller.abort();
controller.abort();
expect('abort once', aborts + ' ' + controller.signal.aborted + ' ' + controller.signal.reason.name, '1 true AbortError');
expect('AbortSignal.abort', AbortSignal.abort('why').reason, 'why');
var fetchAborted = fetch('missing.json', { signal: AbortSignal.abort() }).then(function () { return 'resolved'; },
                                                                            function (e) { return e.name; });

expect('querySelector id', document.querySelector('#game'), canvas);
expect('querySelector tag', document.querySelector('canvas'), canvas);
expect('querySelector class', document.querySelector('.main'), canvas);
expect('querySelector compound', document.querySelector('canvas.view#game'), canvas);
expect('querySelector descendant', document.querySelector('.holder canvas'), canvas);
expect('querySelector none', document.querySelector('.holder div'), null);
expect('querySelectorAll list', document.querySelectorAll('div, canvas').length, 2);
expect('element querySelector', holder.querySelector('#game') === canvas && canvas.querySelector('*') === null, true);

expect('elementFromPoint', document.elementFromPoint(10, 10), canvas);
expect('elementFromPoint outside', document.elementFromPoint(-1, 10), null);
expect('navigator', navigator.hardwareConcurrency > 0 && Array.isArray(navigator.getGamepads()) &&
       navigator.getGamepads().length === 0, true);

fetchAborted.then(function (name) {
  expect('fetch with an aborted signal', name, 'AbortError');
  console.log('globals page: ' + (failures ? failures + ' checks failed' : 'all checks passed'));
});
