var p = program(
  'attribute vec2 pos; void main() { gl_Position = vec4(pos, 0.0, 1.0); }',
  'precision mediump float; uniform vec4 color; void main() { gl_FragColor = color; }');
var vertices = buffer(gl.ARRAY_BUFFER, new Float32Array([-0.8, -0.8, 0.8, -0.8, 0.0, 0.8]));
var where = gl.getAttribLocation(p, 'pos');
var color = gl.getUniformLocation(p, 'color');
if (where < 0 || !color) fail('locations');
if (gl.getUniformLocation(p, 'missing') !== null) fail('missing uniform found');
every(function () {
  gl.viewport(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight);
  gl.clearColor(0.0, 0.0, 1.0, 1.0);
  gl.clear(gl.COLOR_BUFFER_BIT);
  gl.useProgram(p);
  gl.bindBuffer(gl.ARRAY_BUFFER, vertices);
  gl.enableVertexAttribArray(where);
  gl.vertexAttribPointer(where, 2, gl.FLOAT, false, 0, 0);
  gl.uniform4f(color, 1.0, 0.0, 0.0, 1.0);
  gl.drawArrays(gl.TRIANGLES, 0, 3);
  if (gl.getError() !== gl.NO_ERROR) fail('error');
});
