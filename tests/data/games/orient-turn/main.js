// Asks for portrait in a landscape view, follows the resize with its canvas
// and fills the whole drawing buffer with green every frame.
morix.callMethod(-1, false, 'JSBridge', 'hideSplash', '[]');
var canvas = document.createElement('canvas');
canvas.width = window.innerWidth;
canvas.height = window.innerHeight;
document.body.appendChild(canvas);
var gl = canvas.getContext('webgl');
window.addEventListener('resize', function () {
  canvas.width = window.innerWidth;
  canvas.height = window.innerHeight;
  console.log('RESIZE ' + window.innerWidth + 'x' + window.innerHeight);
});
var frame = 0;
function draw() {
  frame++;
  if (frame == 5) morixConfig.setScreenOrientation(1);
  gl.viewport(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight);
  gl.clearColor(0, 1, 0, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  requestAnimationFrame(draw);
}
requestAnimationFrame(draw);
