// Lets the screen sleep at its 30th frame and keeps it awake again at its
// 60th, saying so; the program holds the lock from the start.
var frame = 0;
function tick() {
  ++frame;
  if (frame === 30) { morix.setScreenWakeLock(false); console.log('SLEEP'); }
  if (frame === 60) { morix.setScreenWakeLock(true); console.log('AWAKE'); }
  requestAnimationFrame(tick);
}
requestAnimationFrame(tick);
