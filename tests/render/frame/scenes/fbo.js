// A scene drawn into a texture through a framebuffer, then the texture drawn
// on the screen; readPixels checks the texture's pixels on the way.
var colorProgram = program(
  'attribute vec2 pos; void main() { gl_Position = vec4(pos, 0.0, 1.0); }',
  'precision mediump float; uniform vec4 color; void main() { gl_FragColor = color; }');
var textureProgram = program(
  'attribute vec2 pos; varying vec2 v; void main() { v = pos * 0.5 + 0.5; gl_Position = vec4(pos * 0.75, 0.0, 1.0); }',
  'precision mediump float; uniform sampler2D tex; varying vec2 v; void main() { gl_FragColor = texture2D(tex, v); }');
var quad = buffer(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]));
var triangle = buffer(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1]));
var target = gl.createTexture();
gl.bindTexture(gl.TEXTURE_2D, target);
gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 16, 16, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
var fb = gl.createFramebuffer();
gl.bindFramebuffer(gl.FRAMEBUFFER, fb);
gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, target, 0);
if (gl.checkFramebufferStatus(gl.FRAMEBUFFER) !== gl.FRAMEBUFFER_COMPLETE) fail('incomplete');
gl.bindFramebuffer(gl.FRAMEBUFFER, null);
var colorPos = gl.getAttribLocation(colorProgram, 'pos');
var texturePos = gl.getAttribLocation(textureProgram, 'pos');
var checked = false;
every(function () {
  gl.bindFramebuffer(gl.FRAMEBUFFER, fb);
  gl.viewport(0, 0, 16, 16);
  gl.clearColor(0, 1, 0, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  gl.useProgram(colorProgram);
  gl.bindBuffer(gl.ARRAY_BUFFER, triangle);
  gl.enableVertexAttribArray(colorPos);
  gl.vertexAttribPointer(colorPos, 2, gl.FLOAT, false, 0, 0);
  gl.uniform4f(gl.getUniformLocation(colorProgram, 'color'), 1, 0, 1, 1);
  gl.drawArrays(gl.TRIANGLES, 0, 3);
  if (!checked) {
    checked = true;
    var px = new Uint8Array(4);
    gl.readPixels(15, 15, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
    if (px[0] !== 0 || px[1] !== 255 || px[3] !== 255) fail('fbo corner ' + Array.prototype.join.call(px));
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
    if (px[0] !== 255 || px[1] !== 0 || px[2] !== 255) fail('fbo origin ' + Array.prototype.join.call(px));
  }
  gl.bindFramebuffer(gl.FRAMEBUFFER, null);
  gl.viewport(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight);
  gl.clearColor(0, 0, 0, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  gl.useProgram(textureProgram);
  gl.bindBuffer(gl.ARRAY_BUFFER, quad);
  gl.enableVertexAttribArray(texturePos);
  gl.vertexAttribPointer(texturePos, 2, gl.FLOAT, false, 0, 0);
  gl.bindTexture(gl.TEXTURE_2D, target);
  gl.uniform1i(gl.getUniformLocation(textureProgram, 'tex'), 0);
  gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
});
