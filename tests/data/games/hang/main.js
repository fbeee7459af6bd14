// Draws a few frames, then never returns from its frame handler.
var screenCanvas = document.createElement('canvas');
screenCanvas.width = innerWidth;
screenCanvas.height = innerHeight;
var gl = screenCanvas.getContext('webgl');
var frame = 0;
function draw() {
  gl.clearColor(0, 0, 1, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  if (++frame == 30) {
    console.log('STUCK');
    for (;;) {}
  }
  requestAnimationFrame(draw);
}
requestAnimationFrame(draw);
