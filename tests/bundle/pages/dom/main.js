// A page as an engine writes it for a browser: it builds its canvas into
// the body, tests classes with instanceof, uses the plain globals and waits
// for the page to load. Each wrong answer is logged as FAIL.
var failures = 0;
function expect(what, got, want) {
  if (got === want) return;
  failures++;
  console.log('FAIL ' + what + ': got ' + JSON.stringify(got) + ', want ' + JSON.stringify(want));
}
function expectThrow(what, fn, name) {
  try {
    fn();
    expect(what, 'no exception', name);
  } catch (e) {
    expect(what, e.name, name);
  }
}

// ---- document and elements ----
var HTML = 'http://www.w3.org/1999/xhtml';
var canvas = document.createElementNS(HTML, 'canvas');
expect('canvas class', canvas instanceof HTMLCanvasElement && canvas instanceof HTMLElement, true);
expect('canvas draws', typeof canvas.getContext, 'function');
expect('img class', document.createElement('IMG') instanceof HTMLImageElement, true);
expect('video class', document.createElementNS(HTML, 'video') instanceof HTMLVideoElement, true);
expect('audio class', document.createElement('audio') instanceof HTMLAudioElement, true);
expect('div is no canvas', document.createElement('div') instanceof HTMLCanvasElement, false);
expect('body class', document.body instanceof HTMLElement, true);

canvas.width = innerWidth;
canvas.height = innerHeight;
canvas.id = 'game';
expect('id outside the page', document.getElementById('game'), null);
document.body.appendChild(canvas);
expect('id in the page', document.getElementById('game'), canvas);
expect('unknown id', document.getElementById('nothing'), null);
expect('parent', canvas.parentNode === document.body && document.body.parentNode === document.documentElement, true);
var overlay = document.createElement('div');
document.body.insertBefore(overlay, canvas);
expect('insertBefore order', document.body.children.map(function (e) { return e.tagName; }).join(), 'DIV,CANVAS');
expect('removeChild answer', document.body.removeChild(overlay), overlay);
expect('removed', overlay.parentNode, null);
expectThrow('removeChild of a stranger', function () { document.body.removeChild(overlay); }, 'NotFoundError');
expectThrow('a parent into its child', function () { canvas.appendChild(document.body); }, 'HierarchyRequestError');

var box = canvas.getBoundingClientRect();
expect('canvas box', [box.left, box.top, box.width, box.height].join(), [0, 0, innerWidth, innerHeight].join());
expect('canvas client size', canvas.clientWidth + 'x' + canvas.clientHeight, innerWidth + 'x' + innerHeight);
expect('body client size', document.body.clientWidth + 'x' + document.body.clientHeight, innerWidth + 'x' + innerHeight);
expect('html box', document.documentElement.getBoundingClientRect().width, innerWidth);
canvas.style.width = '100%';
document.body.style.margin = '0';
expect('style', canvas.style.width + document.documentElement.style.constructor.name, '100%Object');
expect('canvas listens', typeof canvas.addEventListener + typeof document.body.addEventListener, 'functionfunction');
expect('visible', document.hidden + ' ' + document.visibilityState, 'false visible');

// ---- globals ----
expect('btoa', btoa('Hello, World!'), 'SGVsbG8sIFdvcmxkIQ==');
expect('atob without padding', atob('SGVsbG8sIFdvcmxkIQ'), 'Hello, World!');
expect('atob bytes', atob(btoa('\u0000\u00ff\u0080')), '\u0000\u00ff\u0080');
expectThrow('btoa beyond Latin-1', function () { btoa('\u0100'); }, 'InvalidCharacterError');
expectThrow('atob of a bad length', function () { atob('abcde'); }, 'InvalidCharacterError');
expect('TextEncoder', Array.prototype.join.call(new TextEncoder().encode('a\u00e9\u20ac\ud83d\ude00\ud800')),
       '97,195,169,226,130,172,240,159,152,128,239,191,189');
expect('TextDecoder', new TextDecoder().decode(new Uint8Array([0xEF, 0xBB, 0xBF, 0x68, 0xC3, 0xA9, 0xF0, 0x9F, 0x98, 0x80])),
       'h\u00e9\ud83d\ude00');
expect('TextDecoder replaces bad bytes', new TextDecoder('UTF-8').decode(new Uint8Array([0x61, 0xFF, 0xE2, 0x82, 0x62]).buffer),
       'a\ufffd\ufffdb');
expectThrow('fatal TextDecoder', function () { new TextDecoder('utf-8', { fatal: true }).decode(new Uint8Array([0xC0])); }, 'TypeError');
var url = new URL('../b/c.json?x=1#h', 'http://Example.com:80/a/d/e.html');
expect('URL resolve', url.href + ' ' + url.origin + ' ' + url.pathname, 'http://example.com/a/b/c.json?x=1#h http://example.com /a/b/c.json');
expect('URL port', new URL('https://h:8443/p').host, 'h:8443');
expect('URL against the page', new URL('data/x.json', location.href).href,
       location.href.substring(0, location.href.lastIndexOf('/') + 1) + 'data/x.json');
expectThrow('URL without a base', function () { new URL('x.json'); }, 'TypeError');
expect('navigator', [typeof navigator.appVersion, navigator.platform, typeof navigator.language,
                     navigator.maxTouchPoints > 0].join(), 'string,Linux,string,true');
var headers = new Headers({ 'Content-Type': 'text/plain' });
headers.append('X-A', '1');
headers.append('x-a', '2');
expect('Headers', headers.get('content-type') + '|' + headers.get('X-A') + '|' + headers.has('nope'), 'text/plain|1, 2|false');
var request = new Request('x.json', { method: 'post', headers: { 'X-B': '3' } });
expect('Request', [request.url === new URL('x.json', location.href).href, request.method, request.headers.get('x-b')].join(),
       'true,POST,3');

// ---- page load, in order ----
var order = [];
order.push('script ' + document.readyState);
queueMicrotask(function () { order.push('microtask'); });
document.addEventListener('readystatechange', function () { order.push('readystatechange ' + document.readyState); });
document.addEventListener('DOMContentLoaded', function () { order.push('DOMContentLoaded on document'); });
window.addEventListener('DOMContentLoaded', function () { order.push('DOMContentLoaded on window'); });
window.onload = function () {
  order.push('load ' + document.readyState);
  expect('page events', order.join(' | '), 'script loading | microtask | readystatechange interactive | ' +
         'DOMContentLoaded on document | DOMContentLoaded on window | readystatechange complete | load complete');
  console.log('dom page: ' + (failures ? failures + ' checks failed' : 'all checks passed'));
};
