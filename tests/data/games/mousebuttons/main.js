// A page that records what the window's mouse buttons give it, as a
// desktop browser's page sees them: pointer events with their pointerType,
// mouse events, clicks, the context menu, and touches if any came, and a
// pad that takes touches alone. It says
// it is ready once the launch overlay has gone.
morix.callMethod(-1, false, 'JSBridge', 'hideSplash', '[]');
var canvas = document.createElement('canvas');
canvas.width = innerWidth;
canvas.height = innerHeight;
document.body.appendChild(canvas);
var gl = canvas.getContext('webgl');
['pointerdown', 'pointerup', 'touchstart', 'touchend', 'mousedown', 'mouseup', 'click', 'auxclick',
 'contextmenu'].forEach(function (type) {
  canvas.addEventListener(type, function (e) {
    var at = e.changedTouches ? e.changedTouches[0] : e;
    var kind = e.pointerType ? ' ' + e.pointerType : '';
    var button = e.changedTouches ? '' : ' button ' + e.button;
    console.log('EV ' + type + kind + button + ' ' + Math.round(at.clientX) + ',' + Math.round(at.clientY));
  });
});
// A pad in the bottom right corner written for touch screens: it listens
// for touches alone.
var pad = document.createElement('canvas');
pad.setAttribute('style', 'position:absolute;left:160px;top:110px;width:40px;height:40px');
document.body.appendChild(pad);
['touchstart', 'touchmove', 'touchend'].forEach(function (type) {
  pad.addEventListener(type, function (e) {
    var at = e.changedTouches[0];
    console.log('EV pad ' + type + ' ' + at.identifier + ' ' + Math.round(at.clientX) + ',' + Math.round(at.clientY) +
                ' held ' + e.touches.length);
  });
});
var frame = 0;
function draw() {
  gl.clearColor(0, 0, 1, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  if (++frame == 180) console.log('READY');
  requestAnimationFrame(draw);
}
requestAnimationFrame(draw);
