// The canvas the screen shows is a canvas of its own: a 200x100 canvas on a
// larger screen counts gl_FragCoord in its own pixels, and alpha:false and
// depth:false hold for it. Each frame draws gl_FragCoord as colour, which
// the screen shows at the top left. Each wrong answer is logged as FAIL.
var failures = 0;
function expect(what, got, want) {
  if (got === want) return;
  failures++;
  console.log('FAIL ' + what + ': got ' + JSON.stringify(got) + ', want ' + JSON.stringify(want));
}

var canvas = document.createElement('canvas');
canvas.width = 200;
canvas.height = 100;
document.body.appendChild(canvas);
var gl = canvas.getContext('webgl', { alpha: false, depth: false });

function program(fragmentBody) {
  var p = gl.createProgram();
  [[gl.VERTEX_SHADER, 'attribute vec2 corner;\nuniform float depth;\n' +
    'void main() { gl_Position = vec4(corner, depth, 1.0); }\n'],
   [gl.FRAGMENT_SHADER, 'precision highp float;\nuniform vec4 colour;\nvoid main() { ' + fragmentBody + ' }\n']]
    .forEach(function (stage) {
      var shader = gl.createShader(stage[0]);
      gl.shaderSource(shader, stage[1]);
      gl.compileShader(shader);
      gl.attachShader(p, shader);
    });
  gl.bindAttribLocation(p, 0, 'corner');
  gl.linkProgram(p);
  return p;
}
var fragCoord = program('gl_FragColor = vec4(gl_FragCoord.xy / 255.0, 0.0, 0.5);');
var flat = program('gl_FragColor = colour;');
gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 3, -1, -1, 3]), gl.STATIC_DRAW);
gl.enableVertexAttribArray(0);
gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);

function pixelAt(x, y) {
  var pixel = new Uint8Array(4);
  gl.readPixels(x, y, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
  return Array.prototype.slice.call(pixel);
}
function drawFlat(colour, depth) {
  gl.useProgram(flat);
  gl.uniform4fv(gl.getUniformLocation(flat, 'colour'), colour);
  gl.uniform1f(gl.getUniformLocation(flat, 'depth'), depth);
  gl.drawArrays(gl.TRIANGLES, 0, 3);
}

// A depth test without a depth buffer passes: the far quad covers the near.
gl.enable(gl.DEPTH_TEST);
drawFlat([1, 0, 0, 1], -0.5);
drawFlat([0, 0, 1, 1], 0.5);
expect('far quad over near without depth', pixelAt(5, 5).join(), '0,0,255,255');
gl.disable(gl.DEPTH_TEST);
expect('depth bits', gl.getParameter(gl.DEPTH_BITS), 0);
expect('attributes', JSON.stringify([gl.getContextAttributes().alpha, gl.getContextAttributes().depth]), '[false,false]');

function drawFragCoord() {
  gl.useProgram(fragCoord);
  gl.drawArrays(gl.TRIANGLES, 0, 3);
}
drawFragCoord();
var at = pixelAt(10, 20);
expect('gl_FragCoord.x at 10 (' + at + ')', Math.abs(at[0] - 10.5) <= 1, true);
expect('gl_FragCoord.y at 20 (' + at + ')', Math.abs(at[1] - 20.5) <= 1, true);
expect('opaque drawing buffer', at[3], 255);
var corner = pixelAt(199, 99);
expect('gl_FragCoord at the far corner (' + corner + ')', Math.abs(corner[0] - 199.5) <= 1 && Math.abs(corner[1] - 99.5) <= 1, true);
expect('no error', gl.getError(), gl.NO_ERROR);
console.log('screencanvas page: ' + (failures ? failures + ' checks failed' : 'all checks passed'));

requestAnimationFrame(function frame() {
  drawFragCoord();
  requestAnimationFrame(frame);
});
