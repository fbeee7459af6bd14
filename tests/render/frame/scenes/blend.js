// Two overlapping half-transparent quads over grey.
var p = program(
  'attribute vec2 pos; uniform vec2 shift; void main() { gl_Position = vec4(pos + shift, 0.0, 1.0); }',
  'precision mediump float; uniform vec4 color; void main() { gl_FragColor = color; }');
var quad = buffer(gl.ARRAY_BUFFER, new Float32Array([-0.5, -0.5, 0.5, -0.5, -0.5, 0.5, 0.5, 0.5]));
var posAt = gl.getAttribLocation(p, 'pos');
var shift = gl.getUniformLocation(p, 'shift'), color = gl.getUniformLocation(p, 'color');
every(function () {
  gl.disable(gl.BLEND);
  gl.clearColor(0.5, 0.5, 0.5, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  gl.enable(gl.BLEND);
  gl.blendFunc(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA);
  if (gl.getParameter(gl.BLEND_SRC_RGB) !== gl.SRC_ALPHA) fail('blend state');
  gl.useProgram(p);
  gl.bindBuffer(gl.ARRAY_BUFFER, quad);
  gl.enableVertexAttribArray(posAt);
  gl.vertexAttribPointer(posAt, 2, gl.FLOAT, false, 0, 0);
  gl.uniform2f(shift, -0.2, -0.2);
  gl.uniform4fv(color, [1, 0, 0, 0.5]);
  gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
  gl.uniform2f(shift, 0.2, 0.2);
  gl.uniform4fv(color, new Float32Array([0, 0, 1, 0.5]));
  gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
});
