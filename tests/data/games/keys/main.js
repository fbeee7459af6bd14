// A keyboard game with a mouse: it logs the keys the window gives it (at
// the window, with where they were dispatched), the wheel, double clicks
// and the context menu at the canvas. It cancels the key down of "x",
// which then types nothing; "i" gives a text box the focus, and what is
// typed there reaches the box, not the game. "t" sets the title, "f" asks
// for full screen, "e" leaves it, "c" sets the canvas's cursor. READY once the launch overlay has gone.
morix.callMethod(-1, false, 'JSBridge', 'hideSplash', '[]');
var canvas = document.createElement('canvas');
canvas.width = innerWidth;
canvas.height = innerHeight;
document.body.appendChild(canvas);
var gl = canvas.getContext('webgl');
var input = new MorixInput();
input.setPos(0, 0);
input.setSize(100, 30);
input.addEventListener('input', function () { console.log('INPUT [' + input.getValue() + ']'); });

console.log('TITLE [' + document.title + ']');
document.addEventListener('fullscreenchange', function (e) {
  var shown = document.fullscreenElement;
  console.log('EV fullscreenchange ' + e.target.tagName + ' ' + (shown ? shown.tagName : 'none'));
});
var reached = {};
document.addEventListener('keydown', function (e) { reached[e.key] = e.target === document.body; });
['keydown', 'keyup', 'keypress'].forEach(function (type) {
  window.addEventListener(type, function (e) {
    if (type === 'keydown' && e.key === 'x') e.preventDefault();
    if (type === 'keydown' && e.key === 'i') input.focus();
    if (type === 'keydown' && e.key === 't') document.title = ' Tea \n time ';
    if (type === 'keydown' && e.key === 'f') canvas.requestFullscreen();
    if (type === 'keydown' && e.key === 'e') document.exitFullscreen();
    if (type === 'keydown' && e.key === 'c') canvas.style.cursor = 'crosshair';
    var flags = (e.repeat ? 'R' : '') + (e.shiftKey ? 'S' : '') + (e.ctrlKey ? 'C' : '') +
                (type === 'keydown' && reached[e.key] ? 'B' : '');
    console.log('EV ' + type + ' ' + e.key + '|' + e.code + '|' + e.keyCode + '|' + e.which + '|' +
                e.location + '|' + flags);
  });
});
canvas.addEventListener('wheel', function (e) {
  console.log('EV wheel ' + e.deltaX + ',' + e.deltaY + ' mode ' + e.deltaMode + ' at ' +
              Math.round(e.clientX) + ',' + Math.round(e.clientY));
});
['click', 'dblclick', 'contextmenu'].forEach(function (type) {
  canvas.addEventListener(type, function (e) {
    console.log('EV ' + type + ' button ' + e.button + ' at ' + Math.round(e.clientX) + ',' +
                Math.round(e.clientY));
  });
});
// A listener that throws (a key down of "y", a wheel turned with Ctrl) is
// reported and stops nothing that follows. IN lines give the modifiers
// (C, S, A, M or -), detail and isTrusted of the mouse, the wheel and
// the keypress of "y". Errors go to the log, not to an alert over the game.
showAlertOnJsException(false);
window.addEventListener('keydown', function (e) { if (e.key === 'y') throw new Error('keydown listener broke'); });
canvas.addEventListener('wheel', function (e) { if (e.ctrlKey) throw new Error('wheel listener broke'); });
function heard(e) {
  var held = (e.ctrlKey ? 'C' : '') + (e.shiftKey ? 'S' : '') + (e.altKey ? 'A' : '') + (e.metaKey ? 'M' : '');
  console.log('IN ' + e.type + ' ' + (held || '-') + ' ' + e.detail + ' ' + e.isTrusted);
}
['mousedown', 'click', 'dblclick', 'wheel', 'mousewheel'].forEach(function (type) {
  canvas.addEventListener(type, heard);
});
window.addEventListener('keypress', function (e) { if (e.key === 'y') heard(e); });
var frame = 0;
function draw() {
  gl.clearColor(0, 0, 1, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  if (++frame == 180) console.log('READY');
  requestAnimationFrame(draw);
}
requestAnimationFrame(draw);
