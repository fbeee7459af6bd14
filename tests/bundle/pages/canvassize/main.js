// Canvases the page never sizes are 300x150, as in a browser: their sizes
// read so, a 2D and a WebGL canvas draw into that many pixels, and the WebGL
// one, put into the document, is shown at that size at the screen's top
// left while its box stays the screen's. Each wrong answer is logged as FAIL.
var failures = 0;
function expect(what, got, want) {
  if (got === want) return;
  failures++;
  console.log('FAIL ' + what + ': got ' + JSON.stringify(got) + ', want ' + JSON.stringify(want));
}

var fresh = document.createElement('canvas');
expect('new canvas size', [fresh.width, fresh.height].join('x'), '300x150');
expect('box of a canvas', [fresh.clientWidth, fresh.clientHeight].join('x'), [innerWidth, innerHeight].join('x'));
var place = fresh.getBoundingClientRect();
expect('place of a canvas', [place.left, place.top, place.width, place.height].join(), '0,0,300,150');

var flat = document.createElement('canvas');
var ctx = flat.getContext('2d');
ctx.fillStyle = '#ff0000';
ctx.fillRect(0, 0, 1000, 1000);
var all = ctx.getImageData(0, 0, 400, 200);
function alphaAt(x, y) { return all.data[(y * all.width + x) * 4 + 3]; }
expect('2D size after drawing', [flat.width, flat.height].join('x'), '300x150');
expect('2D pixel at the far corner', alphaAt(299, 149), 255);
expect('2D pixel right of the canvas', alphaAt(300, 10), 0);
expect('2D pixel below the canvas', alphaAt(10, 150), 0);

var canvas = document.createElement('canvas');
document.body.appendChild(canvas);
var gl = canvas.getContext('webgl');
expect('drawing buffer', [gl.drawingBufferWidth, gl.drawingBufferHeight].join('x'), '300x150');
expect('viewport', Array.prototype.join.call(gl.getParameter(gl.VIEWPORT)), '0,0,300,150');
var program = gl.createProgram();
[[gl.VERTEX_SHADER, 'attribute vec2 corner;\nvoid main() { gl_Position = vec4(corner, 0.0, 1.0); }\n'],
 [gl.FRAGMENT_SHADER, 'precision highp float;\nvoid main() { gl_FragColor = vec4(gl_FragCoord.xy / 511.0, 0.0, 1.0); }\n']]
  .forEach(function (stage) {
    var shader = gl.createShader(stage[0]);
    gl.shaderSource(shader, stage[1]);
    gl.compileShader(shader);
    gl.attachShader(program, shader);
  });
gl.bindAttribLocation(program, 0, 'corner');
gl.linkProgram(program);
gl.useProgram(program);
gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 3, -1, -1, 3]), gl.STATIC_DRAW);
gl.enableVertexAttribArray(0);
gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
function draw() {
  gl.clearColor(0, 0, 0, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  gl.drawArrays(gl.TRIANGLES, 0, 3);
}
draw();
var corner = new Uint8Array(4);
gl.readPixels(299, 149, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, corner);
var want = [Math.round(299.5 / 511 * 255), Math.round(149.5 / 511 * 255)];
expect('gl_FragCoord at the far corner (' + Array.prototype.join.call(corner) + ')',
       Math.abs(corner[0] - want[0]) <= 1 && Math.abs(corner[1] - want[1]) <= 1, true);
expect('no error', gl.getError(), gl.NO_ERROR);
console.log('canvassize page: ' + (failures ? failures + ' checks failed' : 'all checks passed'));

requestAnimationFrame(function frame() {
  draw();
  requestAnimationFrame(frame);
});
