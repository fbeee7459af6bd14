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
console.log('framebuffer page: ' + (failures ? failures + ' checks failed' : 'all checks passed'));
