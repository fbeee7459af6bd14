// Reports the touch records the engine makes of the window's input, as the
// engine hands them to the script, once the launch overlay has faded.
morix.callMethod(-1, false, 'JSBridge', 'hideSplash', '[]');
morix.setTouchEvtFunction(function (action, id, name, x, y) {
  console.log('TOUCH ' + action + ' ' + id + ' ' + x + ',' + y);
});
var screenCanvas = document.createElement('canvas');
screenCanvas.width = innerWidth;
screenCanvas.height = innerHeight;
var gl = screenCanvas.getContext('webgl');
var frame = 0;
function draw() {
  gl.clearColor(1, 0, 0, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  if (++frame == 240) console.log('READY');
  requestAnimationFrame(draw);
}
requestAnimationFrame(draw);
