// Takes the launch overlay down, draws three frames, then nothing; says
// so on a timer. A press asks for one more frame.
morix.callMethod(-1, false, 'JSBridge', 'hideSplash', '[]');
var screenCanvas = document.createElement('canvas');
screenCanvas.width = innerWidth;
screenCanvas.height = innerHeight;
var gl = screenCanvas.getContext('webgl');
var frame = 0;
function draw() {
  gl.clearColor(0, 1, 0, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  if (++frame < 3) requestAnimationFrame(draw);
}
requestAnimationFrame(draw);
var ticks = 0;
setInterval(function () { console.log('TICK ' + (++ticks)); }, 250);
window.addEventListener('pointerdown', function () {
  console.log('DOWN');
  requestAnimationFrame(function () {
    gl.clearColor(0, 0, 1, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    console.log('DRAWN');
  });
});
