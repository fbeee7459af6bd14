// Asks for the wake lock every 200 ms, as a game may at each scene, and
// says how many frames it drew in each whole second.
var frames = 0, second = 0, start = Date.now();
function draw() {
  ++frames;
  var now = Math.floor((Date.now() - start) / 1000);
  if (now !== second) {
    console.log('SECOND ' + now + ' FRAMES ' + frames);
    frames = 0;
    second = now;
  }
  requestAnimationFrame(draw);
}
requestAnimationFrame(draw);
setInterval(function () { morix.setScreenWakeLock(true); }, 200);
