// WebGL 1's depth and stencil attachment points over a driver whose points
// overlap: each answer is WebGL's, and what stays complete clears and reads
// back. Each wrong answer is logged as FAIL.
var failures = 0;
function expect(what, got, want) {
  if (got === want) return;
  failures++;
  console.log('FAIL ' + what + ': got ' + JSON.stringify(got) + ', want ' + JSON.stringify(want));
}
var canvas = document.createElement('canvas');
canvas.width = innerWidth;
canvas.height = innerHeight;
document.body.appendChild(canvas);
var gl = canvas.getContext('webgl');
function renderbuffer(format) {
  var r = gl.createRenderbuffer();
  gl.bindRenderbuffer(gl.RENDERBUFFER, r);
  gl.renderbufferStorage(gl.RENDERBUFFER, format, 16, 16);
  return r;
}
function status() { return gl.checkFramebufferStatus(gl.FRAMEBUFFER); }
function clearsRed(what) {
  gl.clearColor(1, 0, 0, 1);
  gl.clearDepth(0.5);
  gl.clearStencil(3);
  gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT | gl.STENCIL_BUFFER_BIT);
  var pixel = new Uint8Array(4);
  gl.readPixels(8, 8, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
  expect(what + ' clears', Array.prototype.join.call(pixel), '255,0,0,255');
  expect(what + ' error', gl.getError(), gl.NO_ERROR);
}

var fb = gl.createFramebuffer();
gl.bindFramebuffer(gl.FRAMEBUFFER, fb);
var color = renderbuffer(gl.RGBA4), both = renderbuffer(gl.DEPTH_STENCIL);
var depth = renderbuffer(gl.DEPTH_COMPONENT16), stencil = renderbuffer(gl.STENCIL_INDEX8);
gl.framebufferRenderbuffer(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.RENDERBUFFER, color);
gl.framebufferRenderbuffer(gl.FRAMEBUFFER, gl.DEPTH_STENCIL_ATTACHMENT, gl.RENDERBUFFER, both);
expect('colour + DEPTH_STENCIL', status(), gl.FRAMEBUFFER_COMPLETE);
clearsRed('colour + DEPTH_STENCIL');
expect('depth bits', gl.getParameter(gl.DEPTH_BITS) > 0 && gl.getParameter(gl.STENCIL_BITS) > 0, true);

gl.framebufferRenderbuffer(gl.FRAMEBUFFER, gl.DEPTH_ATTACHMENT, gl.RENDERBUFFER, depth);
expect('attaching a second depth point', gl.getError(), gl.NO_ERROR);
expect('two depth points', status(), gl.FRAMEBUFFER_UNSUPPORTED);
gl.framebufferRenderbuffer(gl.FRAMEBUFFER, gl.DEPTH_ATTACHMENT, gl.RENDERBUFFER, null);
expect('the conflict removed', status(), gl.FRAMEBUFFER_COMPLETE);
clearsRed('DEPTH_STENCIL brought back');

gl.framebufferRenderbuffer(gl.FRAMEBUFFER, gl.DEPTH_STENCIL_ATTACHMENT, gl.RENDERBUFFER, depth);
expect('depth-only on DEPTH_STENCIL attaches', gl.getError(), gl.NO_ERROR);
expect('depth-only on DEPTH_STENCIL', status(), gl.FRAMEBUFFER_INCOMPLETE_ATTACHMENT);
gl.framebufferRenderbuffer(gl.FRAMEBUFFER, gl.DEPTH_STENCIL_ATTACHMENT, gl.RENDERBUFFER, stencil);
expect('stencil-only on DEPTH_STENCIL', status(), gl.FRAMEBUFFER_INCOMPLETE_ATTACHMENT);
gl.framebufferRenderbuffer(gl.FRAMEBUFFER, gl.DEPTH_STENCIL_ATTACHMENT, gl.RENDERBUFFER, null);
gl.framebufferRenderbuffer(gl.FRAMEBUFFER, gl.STENCIL_ATTACHMENT, gl.RENDERBUFFER, both);
expect('DEPTH_STENCIL on the stencil point', status(), gl.FRAMEBUFFER_INCOMPLETE_ATTACHMENT);
gl.framebufferRenderbuffer(gl.FRAMEBUFFER, gl.STENCIL_ATTACHMENT, gl.RENDERBUFFER, stencil);
expect('colour + stencil', status(), gl.FRAMEBUFFER_COMPLETE);
clearsRed('colour + stencil');
gl.framebufferRenderbuffer(gl.FRAMEBUFFER, gl.DEPTH_ATTACHMENT, gl.RENDERBUFFER, depth);
expect('depth + stencil points', status(), gl.FRAMEBUFFER_UNSUPPORTED);
gl.deleteRenderbuffer(stencil);
expect('the stencil deleted', status(), gl.FRAMEBUFFER_COMPLETE);
clearsRed('colour + depth');
// With no colour attachment, a depth, stencil or depth-stencil attachment
// alone completes the framebuffer (missing is only a framebuffer with none).
[[gl.DEPTH_ATTACHMENT, gl.DEPTH_COMPONENT16], [gl.STENCIL_ATTACHMENT, gl.STENCIL_INDEX8],
 [gl.DEPTH_STENCIL_ATTACHMENT, gl.DEPTH_STENCIL]].forEach(function (pair) {
  var alone = gl.createFramebuffer();
  gl.bindFramebuffer(gl.FRAMEBUFFER, alone);
  expect('nothing attached', status(), gl.FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT);
  gl.framebufferRenderbuffer(gl.FRAMEBUFFER, pair[0], gl.RENDERBUFFER, renderbuffer(pair[1]));
  expect('only 0x' + pair[1].toString(16), status(), gl.FRAMEBUFFER_COMPLETE);
  gl.clear(gl.DEPTH_BUFFER_BIT | gl.STENCIL_BUFFER_BIT);
  expect('only 0x' + pair[1].toString(16) + ' clears', gl.getError(), gl.NO_ERROR);
});

// A shadow-map pass: the left half of a depth texture, alone in its
// framebuffer, gets a quad at depth 0.25; the screen then shows the depth
// read from the texture.
function program(vertex, fragment) {
  var p = gl.createProgram();
  [[gl.VERTEX_SHADER, vertex], [gl.FRAGMENT_SHADER, fragment]].forEach(function (stage) {
    var shader = gl.createShader(stage[0]);
    gl.shaderSource(shader, stage[1]);
    gl.compileShader(shader);
    gl.attachShader(p, shader);
  });
  gl.bindAttribLocation(p, 0, 'corner');
  gl.linkProgram(p);
  return p;
}
var quad = gl.createBuffer();
gl.bindBuffer(gl.ARRAY_BUFFER, quad);
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
gl.enableVertexAttribArray(0);
gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
expect('depth textures', !!gl.getExtension('WEBGL_depth_texture'), true);
var shadow = gl.createTexture();
gl.bindTexture(gl.TEXTURE_2D, shadow);
gl.texImage2D(gl.TEXTURE_2D, 0, gl.DEPTH_COMPONENT, 16, 16, 0, gl.DEPTH_COMPONENT, gl.UNSIGNED_INT, null);
[gl.TEXTURE_MIN_FILTER, gl.TEXTURE_MAG_FILTER].forEach(function (p) { gl.texParameteri(gl.TEXTURE_2D, p, gl.NEAREST); });
var shadowTarget = gl.createFramebuffer();
gl.bindFramebuffer(gl.FRAMEBUFFER, shadowTarget);
gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.DEPTH_ATTACHMENT, gl.TEXTURE_2D, shadow, 0);
expect('depth texture alone', status(), gl.FRAMEBUFFER_COMPLETE);
gl.viewport(0, 0, 16, 16);
gl.clearDepth(1);
gl.clear(gl.DEPTH_BUFFER_BIT);
gl.enable(gl.DEPTH_TEST);
gl.useProgram(program('attribute vec2 corner; void main() { gl_Position = vec4(corner.x * 0.5 - 0.5, corner.y, -0.5, 1.0); }',
                      'void main() { gl_FragColor = vec4(1.0); }'));
gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
expect('shadow pass draws', gl.getError(), gl.NO_ERROR);
gl.disable(gl.DEPTH_TEST);
gl.bindFramebuffer(gl.FRAMEBUFFER, null);
gl.viewport(0, 0, 16, 16);
gl.useProgram(program('attribute vec2 corner; varying vec2 uv; void main() { uv = corner * 0.5 + 0.5; gl_Position = vec4(corner, 0.0, 1.0); }',
                      'precision mediump float; uniform sampler2D depth; varying vec2 uv;' +
                      'void main() { gl_FragColor = vec4(texture2D(depth, uv).r, 0.0, 0.0, 1.0); }'));
gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
[[4, 64], [12, 255]].forEach(function (at) {
  var pixel = new Uint8Array(4);
  gl.readPixels(at[0], 8, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
  expect('depth read back at ' + at[0], Math.abs(pixel[0] - at[1]) <= 1, true);
});
expect('shadow read error', gl.getError(), gl.NO_ERROR);
console.log('framebuffer page: ' + (failures ? failures + ' checks failed' : 'all checks passed'));
