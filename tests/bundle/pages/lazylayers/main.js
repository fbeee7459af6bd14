// A page that first touches the layers the start leaves for later
// (requests, WebGL and 2D canvases, images, WebSocket and DOMParser, audio,
// video, storage)
// after it has started: each answers `in`, typeof and instanceof as if it
// had been there from the start and works, values the page gave their
// names before they loaded stay, and the window lists them in the same
// order before and after. Each wrong answer is logged as FAIL.
var failures = 0;
function expect(what, got, want) {
  if (got === want) return;
  failures++;
  console.log('FAIL ' + what + ': got ' + JSON.stringify(got) + ', want ' + JSON.stringify(want));
}

var LAYER_NAMES = ['atob', 'TextDecoder', 'structuredClone', 'XMLHttpRequest', 'Blob', 'fetch', 'WebGLRenderingContext', 'WebGLBuffer', 'Image', 'WebSocket', 'DOMParser', 'ImageData',
                   'CanvasRenderingContext2D', 'HTMLAudioElement', 'Audio', 'HTMLVideoElement', 'Storage',
                   'localStorage', 'sessionStorage'];
function listed() {
  return Object.keys(window).filter(function (name) { return LAYER_NAMES.indexOf(name) >= 0; }).join();
}
var listedAtStart = listed();
expect('own names of the window', LAYER_NAMES.filter(function (name) {
  return !(name in window) || !Object.prototype.hasOwnProperty.call(window, name);
}).join(), '');
expect('listed', listedAtStart.split(',').length, LAYER_NAMES.length);
expect('object URLs', 'createObjectURL' in URL && Object.keys(URL).indexOf('revokeObjectURL') >= 0, true);
expect('media helpers unlisted', Object.keys(window).indexOf('_morixMedia') + ' ' + ('_morixMedia' in window), '-1 true');

// A declaration and an assignment of the page, made before their layers
// loaded, win over the layers' own values.
function Storage() { this.page = true; }
function PageSocket() {}
window.WebSocket = PageSocket;

var screen = document.createElement('canvas');
screen.width = 8;
screen.height = 8;
document.body.appendChild(screen);

// The page's own wrapper of createElement runs once for every element.
var made = 0;
var createElement = document.createElement;
document.createElement = function () {
  made++;
  return createElement.apply(document, arguments);
};

setTimeout(function () {
  var gl = screen.getContext('webgl');
  expect('WebGL context', gl instanceof WebGLRenderingContext && gl.drawingBufferWidth === 8, true);
  gl.clearColor(0, 1, 0, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  var pixel = new Uint8Array(4);
  gl.readPixels(4, 4, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
  expect('WebGL draws', Array.prototype.join.call(pixel), '0,255,0,255');
  expect('WebGL objects', gl.createBuffer() instanceof WebGLBuffer, true);
  expect('the 2D layer waits', typeof Object.getOwnPropertyDescriptor(window, 'CanvasRenderingContext2D').get, 'function');

  expect('typeof', [typeof WebGLRenderingContext, typeof Image, typeof DOMParser, typeof Audio,
                    typeof HTMLVideoElement, typeof localStorage].join(), 'function,function,function,function,function,object');

  expect('base64 and UTF-8', atob(btoa('ab')) + ' ' + new TextEncoder().encode('\u00e9').length + ' ' +
         new TextDecoder().decode(new Uint8Array([0xc3, 0xa9])), 'ab 2 \u00e9');
  expect('structuredClone', structuredClone({ a: [1] }).a[0], 1);
  var url = URL.createObjectURL(new Blob(['level']));
  expect('object URL', url.indexOf('blob:') + ' ' + new XMLHttpRequest().readyState, '0 0');
  var fetched = fetch(url).then(function (response) { return response.text(); });

  var text = document.createElement('canvas');
  text.width = 4;
  text.height = 4;
  var context = text.getContext('2d');
  expect('2D context', context instanceof CanvasRenderingContext2D && text instanceof HTMLCanvasElement, true);
  context.fillStyle = '#0000ff';
  context.fillRect(0, 0, 4, 4);
  expect('2D draws', Array.prototype.join.call(context.getImageData(1, 1, 1, 1).data), '0,0,255,255');
  expect('ImageData', context.createImageData(2, 2) instanceof ImageData, true);

  var image = document.createElement('img');
  expect('image', image instanceof Image && image instanceof HTMLImageElement && new Image() instanceof HTMLImageElement, true);

  expect('the page\'s WebSocket', WebSocket, PageSocket);
  var xml = new DOMParser().parseFromString('<level size="3"/>', 'text/xml');
  expect('DOMParser', xml.documentElement.getAttribute('size'), '3');

  var audio = document.createElement('audio');
  expect('audio', audio instanceof HTMLAudioElement && audio instanceof HTMLElement &&
         new Audio() instanceof HTMLAudioElement, true);
  var video = document.createElement('video');
  expect('video', video instanceof HTMLVideoElement && video instanceof HTMLElement &&
         typeof video.play === 'function', true);

  localStorage.setItem('level', '7');
  expect('storage', localStorage.getItem('level') + ' ' + sessionStorage.length, '7 0');
  expect('the page\'s Storage', new Storage().page, true);

  expect('elements made through the page\'s wrapper', made, 4);
  expect('listed in the same order', listed(), listedAtStart);
  fetched.then(function (text) {
    expect('fetch of an object URL', text, 'level');
    console.log('lazy layers page: ' + (failures ? failures + ' checks failed' : 'all checks passed'));
  });
}, 0);
