// A green game that hides the launch overlay at once (it goes 2 s after the
// start) and shows a toast 50 frames before the end of a 200-frame run.
var screenCanvas = document.createElement('canvas');
screenCanvas.width = innerWidth;
screenCanvas.height = innerHeight;
var gl = screenCanvas.getContext('webgl');
morix.callMethod(-1, false, 'JSBridge', 'hideSplash', '[]');
var frame = 0;
function draw() {
  frame++;
  gl.clearColor(0, 1, 0, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  if (frame == 150) morix.callMethod(-1, false, 'ZeloToast', 'showWithText:', '["hi"]');
  requestAnimationFrame(draw);
}
requestAnimationFrame(draw);
