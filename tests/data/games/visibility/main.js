// Draws every frame and says what the page hears of its window: the
// visibility changes and the window's focus events, and a tick a quarter
// second with the animation frames run so far.
var screenCanvas = document.createElement('canvas');
screenCanvas.width = innerWidth;
screenCanvas.height = innerHeight;
var gl = screenCanvas.getContext('webgl');
var draws = 0;
function draw() {
  ++draws;
  gl.clearColor(0, 0.5, 1, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  requestAnimationFrame(draw);
}
requestAnimationFrame(draw);
document.addEventListener('visibilitychange', function () {
  console.log('EV visibilitychange ' + document.visibilityState + ' ' + document.hidden);
});
window.addEventListener('blur', function () { console.log('EV blur'); });
window.addEventListener('focus', function () { console.log('EV focus'); });
var ticks = 0;
setInterval(function () {
  console.log('TICK ' + (++ticks));
  console.log('DRAWS ' + draws);
}, 250);
console.log('READY');
