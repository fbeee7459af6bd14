// The browser interfaces a game expects are all there in the program.
function check(ok, what) {
  if (!ok) throw new Error('missing: ' + what);
}
var doc = new DOMParser().parseFromString('<a x="1"><b>hi</b></a>', 'text/xml');
check(doc.documentElement.getAttribute('x') === '1', 'DOMParser attribute');
check(doc.getElementsByTagName('b')[0].textContent === 'hi', 'DOMParser text');
check(typeof new XMLHttpRequest().open === 'function', 'XMLHttpRequest');
check(typeof FileReader === 'function' && typeof Blob === 'function', 'FileReader and Blob');
check(typeof document.createElement('canvas').getContext === 'function', 'canvas');
var ws = new WebSocket('ws://127.0.0.1:1/');
ws.onclose = function (e) {
  console.log('browser interfaces: all present, refused socket closed with ' + e.code);
};
