// A text input box the player types into, once the launch overlay has
// faded: each "input" event reads the text twice, and a box that never
// had the focus hears nothing. A value set in a frame reads back in that
// frame before the text field has it.
morix.callMethod(-1, false, 'JSBridge', 'hideSplash', '[]');
var input = new MorixInput();
console.log('VISIBLE ' + input.visible);
input.setPos(20, 20);
input.setSize(200, 40);
input.setFontSize(16);
input.addEventListener('input', function () {
  console.log('INPUT [' + input.getValue() + '] [' + input.value + ']');
});
var other = new MorixInput();
other.addEventListener('input', function () { console.log('OTHER'); });

var screenCanvas = document.createElement('canvas');
screenCanvas.width = innerWidth;
screenCanvas.height = innerHeight;
var gl = screenCanvas.getContext('webgl');
var frame = 0;
function draw() {
  gl.clearColor(0, 0, 1, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  if (++frame == 240) {
    input.setValue('set');
    console.log('SAME FRAME [' + input.getValue() + ']');
    input.setValue(null);
    input.focus();
  }
  if (frame == 250) console.log('READY [' + input.getValue() + ']');
  requestAnimationFrame(draw);
}
requestAnimationFrame(draw);
