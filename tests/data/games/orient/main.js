// Asks for portrait, then for landscape again, and reports every resize;
// switches the motion sensor on.
window.addEventListener('resize', function () {
  alert('RESIZE ' + window.innerWidth + 'x' + window.innerHeight);
});
var frame = 0;
function draw() {
  frame++;
  if (frame == 2) morix.setSensorAble(true);
  if (frame == 5) morixConfig.setScreenOrientation(1);
  if (frame == 20) morixConfig.setScreenOrientation(0);
  requestAnimationFrame(draw);
}
requestAnimationFrame(draw);
