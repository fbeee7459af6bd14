// Four coloured quadrants of the game's own size (red top left, green top
// right, blue bottom left, white bottom right), the touch records the
// engine makes of the window's input, and READY once the launch overlay
// has faded.
morix.callMethod(-1, false, 'JSBridge', 'hideSplash', '[]');
morix.setTouchEvtFunction(function (action, id, name, x, y) {
  console.log('TOUCH ' + action + ' ' + id + ' ' + x + ',' + y);
});
var screenCanvas = document.createElement('canvas');
screenCanvas.width = innerWidth * devicePixelRatio;
screenCanvas.height = innerHeight * devicePixelRatio;
var gl = screenCanvas.getContext('webgl');
var quadrants = [[0, 1, 1, 0, 0], [1, 1, 0, 1, 0], [0, 0, 0, 0, 1], [1, 0, 1, 1, 1]];
var frame = 0;
function draw() {
  var w = gl.drawingBufferWidth, h = gl.drawingBufferHeight;
  gl.enable(gl.SCISSOR_TEST);
  quadrants.forEach(function (q) {
    gl.scissor(q[0] * w / 2, q[1] * h / 2, w / 2, h / 2);
    gl.clearColor(q[2], q[3], q[4], 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
  });
  gl.disable(gl.SCISSOR_TEST);
  if (++frame == 150) console.log('READY ' + w + 'x' + h + ' at ' + devicePixelRatio + ' in ' + innerWidth + 'x' + innerHeight);
  requestAnimationFrame(draw);
}
requestAnimationFrame(draw);
