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
// The body holds the canvas on a line, whose descent reaches 4px below it;
// the root's client size is the viewport's; an element outside the page has no box.
expect('body client size', document.body.clientWidth + 'x' + document.body.clientHeight, innerWidth + 'x' + (innerHeight + 4));
expect('root client size', document.documentElement.clientWidth + 'x' + document.documentElement.clientHeight,
       innerWidth + 'x' + innerHeight);
expect('detached div', [overlay.clientWidth, overlay.getBoundingClientRect().width].join(), '0,0');
expect('html box', document.documentElement.getBoundingClientRect().width, innerWidth);
canvas.style.width = '100%';
document.body.style.margin = '0';
expect('style', canvas.style.width + document.documentElement.style.constructor.name, '100%CSSStyleDeclaration');
expect('canvas listens', typeof canvas.addEventListener + typeof document.body.addEventListener, 'functionfunction');
expect('visible', document.hidden + ' ' + document.visibilityState, 'false visible');

// ---- the members engines touch first ----
var div = document.createElement('div');
expect('node classes', [canvas instanceof Element, canvas instanceof Node, canvas instanceof EventTarget,
                        document instanceof Node, document instanceof Document, document instanceof Element,
                        window instanceof Window, ({}) instanceof Window, div instanceof HTMLElement].join(),
       'true,true,true,true,true,false,true,false,true');
expect('node types', [Node.ELEMENT_NODE, canvas.ELEMENT_NODE, Node.DOCUMENT_NODE, document.nodeType].join(), '1,1,9,9');
expectThrow('new Node', function () { return new Node(); }, 'TypeError');
expect('contains', [document.body.contains(canvas), canvas.contains(canvas), canvas.contains(document.body),
                    document.contains(canvas), document.body.contains(div), document.body.contains(null)].join(),
       'true,true,false,true,false,false');
expect('getElementsByTagName', document.getElementsByTagName('CANVAS')[0] === canvas &&
       document.documentElement.getElementsByTagName('body')[0] === document.body, true);
expect('getElementsByTagName all and none', document.getElementsByTagName('*').length + ' ' +
       document.getElementsByTagName('main').length + ' ' + canvas.getElementsByTagName('*').length, '5 0 0');
expect('the page\'s own script', document.scripts.length + ' ' + document.head.childNodes[0].tagName + ' ' +
       document.querySelectorAll('script')[0].src.replace(/.*\//, ''), '1 SCRIPT main.js');
div.classList.add('a', 'b');
div.classList.add('a');
expect('classList add', div.className + ' ' + div.classList.length, 'a b 2');
expect('classList toggle', [div.classList.toggle('c'), div.classList.toggle('a', true), div.classList.toggle('b')].join() +
       ' ' + div.className, 'true,true,false a c');
div.classList.remove('a', 'x');
expect('classList remove and replace', div.classList.replace('c', 'd') + ' ' + div.classList.contains('d') + ' ' +
       div.classList.item(0) + ' ' + div.classList.item(1), 'true true d null');
div.className = 'e  f';
expect('classList follows className', div.classList.contains('f') + ' ' + div.classList.length + ' ' + div.classList.value, 'true 2 e  f');
expectThrow('classList empty token', function () { div.classList.add(''); }, 'SyntaxError');
expectThrow('classList token with a space', function () { div.classList.toggle('g h'); }, 'InvalidCharacterError');
div.setAttribute('data-player-name', 'Ann');
div.dataset.levelNo = 3;
expect('dataset', [div.dataset.playerName, div.getAttribute('data-level-no'), 'levelNo' in div.dataset,
                   Object.keys(div.dataset).join('+'), div.dataset.missing].join(), 'Ann,3,true,playerName+levelNo,');
delete div.dataset.playerName;
expect('dataset delete', div.getAttribute('data-player-name'), null);
expectThrow('dataset name with a dash and a small letter', function () { div.dataset['a-b'] = 1; }, 'SyntaxError');
expect('the page\'s own script is the current one', document.currentScript === document.scripts[0], true);
var scriptElement = document.createElement('script');
scriptElement.src = 'current.js';
var scriptRan = new Promise(function (resolve) {
  scriptElement.onload = function () {
    expect('the running script element', window.runningScript === scriptElement && document.currentScript === null, true);
    resolve();
  };
  scriptElement.onerror = resolve;
});
document.head.appendChild(scriptElement);
expect('window place', [window.top === window, parent === window, scrollX, scrollY, pageXOffset, pageYOffset, focus()].join(),
       'true,true,0,0,0,0,');
var errorEvent = new ErrorEvent('error', { message: 'm', lineno: 3, error: 'e' });
var rejection = new PromiseRejectionEvent('unhandledrejection', { reason: 'r' });
expect('error events', [errorEvent instanceof Event, errorEvent.message, errorEvent.filename, errorEvent.lineno,
                        errorEvent.colno, errorEvent.error, rejection instanceof Event, rejection.reason].join(),
       'true,m,,3,0,e,true,r');
div.style.position = 'absolute';
div.style.paddingLeft = '4px';
var styles = [getComputedStyle(canvas), getComputedStyle(div)];
expect('computed style', [styles[0].display, styles[0].position, styles[0].paddingLeft, styles[0].width,
                          styles[1].display, styles[1].position, styles[1].paddingLeft, styles[1].borderTopWidth,
                          styles[0].getPropertyValue('margin-top')].join(),
       ['inline', 'static', '0px', innerWidth + 'px', 'block', 'absolute', '4px', '0px', '0px'].join());
expectThrow('computed style of no element', function () { getComputedStyle(null); }, 'TypeError');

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
  scriptRan.then(function () {
    console.log('dom page: ' + (failures ? failures + ' checks failed' : 'all checks passed'));
  });
};
