// A context lost and restored through WEBGL_lose_context, as browsers do it:
// while lost, makers answer objects that are never valid; the restored
// context starts cleared and owns none of the objects of before; a loss the
// page did not cancel stays lost. The shown canvas and one off the screen
// go through it in turn. Each wrong answer is logged as FAIL.
var failures = 0;
function expect(what, got, want) {
  if (got === want) return;
  failures++;
  console.log('FAIL ' + what + ': got ' + JSON.stringify(got) + ', want ' + JSON.stringify(want));
}
function pixel(gl) {
  var out = new Uint8Array(4);
  gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, out);
  return Array.prototype.join.call(out, ',');
}
function context(shown) {
  var canvas = document.createElement('canvas');
  canvas.width = canvas.height = 4;
  if (shown) document.body.appendChild(canvas);
  return canvas.getContext('webgl', { preserveDrawingBuffer: true });
}
var makers = [['createBuffer', WebGLBuffer, 'isBuffer', 'bindBuffer', 0x8892],
              ['createTexture', WebGLTexture, 'isTexture', 'bindTexture', 0x0DE1],
              ['createFramebuffer', WebGLFramebuffer, 'isFramebuffer', 'bindFramebuffer', 0x8D40],
              ['createRenderbuffer', WebGLRenderbuffer, 'isRenderbuffer', 'bindRenderbuffer', 0x8D41]];

// The objects of before and those made while lost are bound nowhere again.
function checkInvalid(gl, what, objects) {
  makers.forEach(function (m, i) {
    expect(what + ' ' + m[2], gl[m[2]](objects[i]), false);
    gl[m[3]](m[4], objects[i]);
    expect(what + ' ' + m[3] + ' error', gl.getError(), gl.INVALID_OPERATION);
  });
}

function loseAndRestore(name, shown, next) {
  var gl = context(shown), lose = gl.getExtension('WEBGL_lose_context'), canvas = gl.canvas;
  var before = makers.map(function (m) { var o = gl[m[0]](); gl[m[3]](m[4], o); return o; });
  gl.bindFramebuffer(gl.FRAMEBUFFER, null);
  gl.clearColor(0, 1, 0, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  expect(name + ' drawn before the loss', pixel(gl), '0,255,0,255');
  lose.restoreContext();
  expect(name + ' restore while not lost', gl.getError(), gl.INVALID_OPERATION);
  var whileLost = [];
  canvas.addEventListener('webglcontextlost', function (e) {
    e.preventDefault();
    expect(name + ' lost', gl.isContextLost(), true);
    expect(name + ' loss error once', gl.getError(), gl.CONTEXT_LOST_WEBGL);
    expect(name + ' loss error cleared', gl.getError(), gl.NO_ERROR);
    makers.forEach(function (m) {
      var o = gl[m[0]]();
      expect(name + ' ' + m[0] + ' while lost', o instanceof m[1], true);
      whileLost.push(o);
    });
    setTimeout(function () { lose.restoreContext(); }, 10);
  });
  canvas.addEventListener('webglcontextrestored', function () {
    expect(name + ' restored', gl.isContextLost(), false);
    expect(name + ' cleared at the restore', pixel(gl), '0,0,0,0');
    checkInvalid(gl, name + ' made before the loss', before);
    checkInvalid(gl, name + ' made while lost', whileLost);
    var texture = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, texture);
    expect(name + ' new texture', gl.isTexture(texture), true);
    gl.clearColor(0, 0, 1, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    expect(name + ' draws after the restore', pixel(gl), '0,0,255,255');
    expect(name + ' error after the restore', gl.getError(), gl.NO_ERROR);
    next();
  });
  lose.loseContext();
}

function lossNotCancelled(next) {
  var gl = context(false), lose = gl.getExtension('WEBGL_lose_context'), restored = false;
  gl.canvas.addEventListener('webglcontextrestored', function () { restored = true; });
  gl.canvas.addEventListener('webglcontextlost', function () {
    lose.restoreContext();
    setTimeout(function () {
      expect('uncancelled loss restored', restored, false);
      expect('uncancelled loss still lost', gl.isContextLost(), true);
      next();
    }, 100);
  });
  lose.loseContext();
}

loseAndRestore('shown', true, function () {
  loseAndRestore('off screen', false, function () {
    lossNotCancelled(function () {
      console.log('contextloss page: ' + (failures ? failures + ' checks failed' : 'all checks passed'));
    });
  });
});
