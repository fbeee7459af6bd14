// An indexed cube with a texture made in script, depth tested, seen turned.
var p = program(
  'attribute vec3 pos; attribute vec2 uv; uniform mat4 mvp; varying vec2 v;' +
  'void main() { v = uv; gl_Position = mvp * vec4(pos, 1.0); }',
  'precision mediump float; uniform sampler2D tex; varying vec2 v;' +
  'void main() { gl_FragColor = texture2D(tex, v); }');
var faces = [
  [[-1, -1, 1], [1, -1, 1], [1, 1, 1], [-1, 1, 1]], [[1, -1, -1], [-1, -1, -1], [-1, 1, -1], [1, 1, -1]],
  [[-1, 1, 1], [1, 1, 1], [1, 1, -1], [-1, 1, -1]], [[-1, -1, -1], [1, -1, -1], [1, -1, 1], [-1, -1, 1]],
  [[1, -1, 1], [1, -1, -1], [1, 1, -1], [1, 1, 1]], [[-1, -1, -1], [-1, -1, 1], [-1, 1, 1], [-1, 1, -1]]];
var data = [], indices = [];
faces.forEach(function (face, f) {
  var uvs = [[0, 0], [1, 0], [1, 1], [0, 1]];
  face.forEach(function (c, i) { data.push(c[0], c[1], c[2], uvs[i][0], uvs[i][1]); });
  indices.push(f * 4, f * 4 + 1, f * 4 + 2, f * 4, f * 4 + 2, f * 4 + 3);
});
var vertices = buffer(gl.ARRAY_BUFFER, new Float32Array(data));
var elements = buffer(gl.ELEMENT_ARRAY_BUFFER, new Uint16Array(indices));
var pixels = new Uint8Array(4 * 4 * 4);
for (var i = 0; i < 16; i++) {
  var on = ((i & 3) + (i >> 2)) & 1;
  pixels.set(on ? [255, 200, 0, 255] : [0, 120, 255, 255], i * 4);
}
var texture = gl.createTexture();
gl.bindTexture(gl.TEXTURE_2D, texture);
gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 4, 4, 0, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
function multiply(a, b) {
  var out = new Float32Array(16);
  for (var r = 0; r < 4; r++) for (var c = 0; c < 4; c++) {
    var s = 0;
    for (var k = 0; k < 4; k++) s += a[k * 4 + r] * b[c * 4 + k];
    out[c * 4 + r] = s;
  }
  return out;
}
var f = 1 / Math.tan(Math.PI / 6), near = 1, far = 20;
var projection = [f, 0, 0, 0, 0, f, 0, 0, 0, 0, (far + near) / (near - far), -1,
                  0, 0, 2 * far * near / (near - far), 0];
var a = 0.6, b = 0.5;
var rotateY = [Math.cos(a), 0, -Math.sin(a), 0, 0, 1, 0, 0, Math.sin(a), 0, Math.cos(a), 0, 0, 0, 0, 1];
var rotateX = [1, 0, 0, 0, 0, Math.cos(b), Math.sin(b), 0, 0, -Math.sin(b), Math.cos(b), 0, 0, 0, 0, 1];
var move = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1];
var mvp = multiply(projection, multiply(move, multiply(rotateX, rotateY)));
var posAt = gl.getAttribLocation(p, 'pos'), uvAt = gl.getAttribLocation(p, 'uv');
var mvpAt = gl.getUniformLocation(p, 'mvp'), texAt = gl.getUniformLocation(p, 'tex');
every(function () {
  gl.enable(gl.DEPTH_TEST);
  gl.depthFunc(gl.LESS);
  gl.clearColor(0.1, 0.1, 0.1, 1);
  gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
  gl.useProgram(p);
  gl.bindBuffer(gl.ARRAY_BUFFER, vertices);
  gl.enableVertexAttribArray(posAt);
  gl.vertexAttribPointer(posAt, 3, gl.FLOAT, false, 20, 0);
  gl.enableVertexAttribArray(uvAt);
  gl.vertexAttribPointer(uvAt, 2, gl.FLOAT, false, 20, 12);
  gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, elements);
  gl.activeTexture(gl.TEXTURE0);
  gl.bindTexture(gl.TEXTURE_2D, texture);
  gl.uniform1i(texAt, 0);
  gl.uniformMatrix4fv(mvpAt, false, mvp);
  gl.drawElements(gl.TRIANGLES, indices.length, gl.UNSIGNED_SHORT, 0);
  if (!gl.isEnabled(gl.DEPTH_TEST)) fail('depth test state');
});
