// A browser game's way to show text: draw it into a 2D canvas, upload the
// canvas as a texture and draw a textured quad over the whole screen. Runs
// after the frame scenes' common.js (gl, program, buffer, every).
var label = document.createElement('canvas');
label.width = 128;
label.height = 64;
var ctx = label.getContext('2d');
ctx.font = 'bold 28px sans-serif';
ctx.fillStyle = '#ffff00';
ctx.textAlign = 'center';
ctx.textBaseline = 'middle';
ctx.fillText('Hi 你好', 64, 32);

var p = program(
  'attribute vec2 pos; varying vec2 uv;' +
  'void main() { uv = vec2(pos.x + 1.0, 1.0 - pos.y) * 0.5; gl_Position = vec4(pos, 0.0, 1.0); }',
  'precision mediump float; varying vec2 uv; uniform sampler2D tex;' +
  'void main() { gl_FragColor = texture2D(tex, uv); }');
var quad = buffer(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]));
var texture = gl.createTexture();
gl.bindTexture(gl.TEXTURE_2D, texture);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, label);
if (gl.getError() !== gl.NO_ERROR) fail('upload');
var where = gl.getAttribLocation(p, 'pos');
every(function () {
  gl.viewport(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight);
  gl.clearColor(0, 0, 0.5, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  gl.enable(gl.BLEND);
  gl.blendFunc(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA);
  gl.useProgram(p);
  gl.bindBuffer(gl.ARRAY_BUFFER, quad);
  gl.enableVertexAttribArray(where);
  gl.vertexAttribPointer(where, 2, gl.FLOAT, false, 0, 0);
  gl.bindTexture(gl.TEXTURE_2D, texture);
  gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
});
