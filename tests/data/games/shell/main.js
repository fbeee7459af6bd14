// Reaches the host shell from a game: native classes by name, the screen
// capture of a green frame, and the garbage collections of a memory warning.
// Collections before frame 10 are the engine's own start-up ones.
var armed = false;
var gcCalls = 0;
var collect = gc;
gc = function () {
  if (armed) alert('GC ' + ++gcCalls);
  collect();
};

alert('TOAST ' + morix.callMethod(-1, false, 'ZeloToast', 'showWithText:', '["hi"]'));
alert('NOBODY ' + morix.callMethod(-1, false, 'Nobody', 'showWithText:', '["hi"]'));

var screenCanvas = document.createElement('canvas');
screenCanvas.width = innerWidth;
screenCanvas.height = innerHeight;
var gl = screenCanvas.getContext('webgl');
var frame = 0;
function draw() {
  frame++;
  gl.clearColor(0, 1, 0, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  if (frame == 10) {
    armed = true;
    alert('ARMED');
  }
  if (frame == 5) {
    morix.captureScreen(function (pixels, width, height) {
      var p = new Uint8Array(pixels);
      alert('CAPTURE ' + width + 'x' + height + ' ' + p.length + ' ' + p[0] + ',' + p[1] + ',' + p[2] + ',' + p[3]);
    });
  }
  requestAnimationFrame(draw);
}
requestAnimationFrame(draw);
