// A page written for phones: it takes touches and, as phone pages may, the
// mouse events a browser makes of a tap. It cancels touch starts right of
// x 100, and says it is ready once the launch overlay has gone.
morix.callMethod(-1, false, 'JSBridge', 'hideSplash', '[]');
var canvas = document.createElement('canvas');
canvas.width = innerWidth;
canvas.height = innerHeight;
document.body.appendChild(canvas);
var gl = canvas.getContext('webgl');
['touchstart', 'touchend', 'mousedown', 'mouseup', 'click'].forEach(function (type) {
  canvas.addEventListener(type, function (e) {
    var at = e.changedTouches ? e.changedTouches[0] : e;
    if (type === 'touchstart' && at.clientX > 100) e.preventDefault();
    console.log('EV ' + type + ' ' + Math.round(at.clientX) + ',' + Math.round(at.clientY));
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
