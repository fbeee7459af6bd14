// A game of the platform: it drives the launch overlay (a loading line at
// 30%) and hides it itself at its 200th frame, drawing magenta throughout.
morix.callMethod(-1, false, 'JSBridge', 'loading:', '[30]');
var screenCanvas = document.createElement('canvas');
screenCanvas.width = innerWidth;
screenCanvas.height = innerHeight;
var gl = screenCanvas.getContext('webgl');
var frame = 0;
function draw() {
  gl.clearColor(1, 0, 1, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  if (++frame === 200) {
    morix.callMethod(-1, false, 'JSBridge', 'hideSplash', '[]');
    console.log('HIDDEN');
  }
  requestAnimationFrame(draw);
}
requestAnimationFrame(draw);
