// The WebGL 1 context as browser content probes it. Each check that does
// not hold raises an alert starting with FAIL; the last alert is DONE.
function fail(message) { alert('FAIL ' + message); }
function expect(what, actual, wanted) {
  if (actual !== wanted) fail(what + ': ' + actual + ' instead of ' + wanted);
}
function pixel(gl, x, y) {
  var out = new Uint8Array(4);
  gl.readPixels(x, y, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, out);
  return Array.prototype.join.call(out, ',');
}
function program(gl, vs, fs) {
  var p = gl.createProgram();
  [[gl.VERTEX_SHADER, vs], [gl.FRAGMENT_SHADER, fs]].forEach(function (pair) {
    var s = gl.createShader(pair[0]);
    gl.shaderSource(s, pair[1]);
    gl.compileShader(s);
    if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) fail('compile: ' + gl.getShaderInfoLog(s));
    gl.attachShader(p, s);
  });
  gl.linkProgram(p);
  if (!gl.getProgramParameter(p, gl.LINK_STATUS)) fail('link: ' + gl.getProgramInfoLog(p));
  return p;
}

// A probe canvas first, then the game's own: each has its own drawing buffer.
var probe = document.createElement('canvas');
probe.width = 1; probe.height = 1;
var small = probe.getContext('webgl', { alpha: false, stencil: true });
var canvas = document.createElement('canvas');
canvas.width = 32; canvas.height = 16;
var gl = canvas.getContext('webgl');
document.body.appendChild(canvas);
expect('one context per canvas', gl !== small, true);
expect('same context again', canvas.getContext('webgl'), gl);
expect('attributes', JSON.stringify([small.getContextAttributes().alpha, small.getContextAttributes().stencil]),
       '[false,true]');
expect('drawing buffer', gl.drawingBufferWidth + 'x' + gl.drawingBufferHeight, '32x16');
expect('probe buffer', small.drawingBufferWidth + 'x' + small.drawingBufferHeight, '1x1');
gl.canvas = { get width() { return gl.drawingBufferWidth; } };
expect('replaced canvas', gl.drawingBufferWidth, 32);

// Constants, classes and errors.
expect('TEXTURE1', gl.TEXTURE1, 0x84C1);
expect('TEXTURE31', gl.TEXTURE31, 0x84DF);
expect('class name', Object.prototype.toString.call(gl.createTexture()), '[object WebGLTexture]');
expect('instanceof', gl.createBuffer() instanceof WebGLBuffer, true);
gl.enable(0x1234);
expect('bad capability', gl.getError(), gl.INVALID_ENUM);
expect('first error kept', (gl.lineWidth(-1), gl.enable(0x1234), gl.getError()), gl.INVALID_VALUE);
expect('errors clear', gl.getError(), gl.NO_ERROR);
expect('unknown parameter', gl.getParameter(0x1234), null);
expect('unknown parameter error', gl.getError(), gl.INVALID_ENUM);
gl.stencilFunc(gl.EQUAL, 3, 0xFF);
expect('STENCIL_REF', gl.getParameter(gl.STENCIL_REF), 3);
gl.activeTexture(gl.TEXTURE1);
expect('ACTIVE_TEXTURE', gl.getParameter(gl.ACTIVE_TEXTURE), gl.TEXTURE1);
gl.activeTexture(gl.TEXTURE0);
expect('probe state apart', small.getParameter(gl.STENCIL_REF), 0);

// Extensions the GL below has.
var names = gl.getSupportedExtensions();
['OES_vertex_array_object', 'ANGLE_instanced_arrays', 'OES_element_index_uint', 'OES_standard_derivatives',
 'WEBGL_depth_texture', 'EXT_blend_minmax', 'WEBGL_lose_context', 'WEBGL_debug_renderer_info'].forEach(function (n) {
  if (names.indexOf(n) < 0) fail('extension missing: ' + n);
});
expect('extension object kept', gl.getExtension('OES_vertex_array_object'), gl.getExtension('oes_vertex_array_object'));

// Shaders as WebGL checks them.
function compiles(context, source) {
  var s = context.createShader(context.FRAGMENT_SHADER);
  context.shaderSource(s, source);
  context.compileShader(s);
  return context.getShaderParameter(s, context.COMPILE_STATUS);
}
var derivative = '#extension GL_OES_standard_derivatives : enable\nprecision mediump float;\n' +
  'void main() { gl_FragColor = vec4(dFdx(gl_FragCoord.x)); }';
expect('derivatives before enabling', compiles(small, derivative), false);
small.getExtension('OES_standard_derivatives');
expect('derivatives after enabling', compiles(small, derivative), true);
expect('while loop', compiles(gl, 'void main() { int i = 0; while (i < 2) { i++; } gl_FragColor = vec4(1.0); }'), false);
expect('desktop built-in', compiles(gl, 'void main() { gl_FragColor = gl_Color; }'), false);

// Drawing: a textured quad whose texture comes from the six-argument
// texImage2D, with uniforms set through cached locations.
var p = program(gl, 'attribute vec2 pos; varying vec2 uv; void main() { uv = pos * 0.5 + 0.5; gl_Position = vec4(pos, 0.0, 1.0); }',
  'precision mediump float; uniform sampler2D tex; uniform vec4 tint; varying vec2 uv;\n' +
  'void main() { gl_FragColor = texture2D(tex, uv) * tint; }');
var image = { width: 1, height: 1, data: new Uint8Array([255, 128, 0, 128]) };
var texture = gl.createTexture();
gl.bindTexture(gl.TEXTURE_2D, texture);
gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);
gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, image);
gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
expect('getTexParameter', gl.getTexParameter(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER), gl.NEAREST);
var quad = gl.createBuffer();
gl.bindBuffer(gl.ARRAY_BUFFER, quad);
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
// The screen-filling strip as the program's attribute of that name.
function feedQuad(program, name) {
  var at = gl.getAttribLocation(program, name);
  gl.bindBuffer(gl.ARRAY_BUFFER, quad);
  gl.enableVertexAttribArray(at);
  gl.vertexAttribPointer(at, 2, gl.FLOAT, false, 0, 0);
  gl.bindBuffer(gl.ARRAY_BUFFER, null);
  return at;
}
var pos = feedQuad(p, 'pos');
gl.useProgram(p);
var tint = gl.getUniformLocation(p, 'tint');
expect('new location object', tint !== gl.getUniformLocation(p, 'tint'), true);
gl.uniform4f(tint, 1, 1, 1, 1);
gl.uniform4f(null, 0, 0, 0, 0);
expect('uniform on null', gl.getError(), gl.NO_ERROR);
expect('getUniform', Array.prototype.join.call(gl.getUniform(p, tint), ','), '1,1,1,1');
expect('getVertexAttrib', gl.getVertexAttrib(pos, gl.VERTEX_ATTRIB_ARRAY_BUFFER_BINDING), quad);
gl.clearColor(0, 0, 1, 1);
gl.clear(gl.COLOR_BUFFER_BIT);
gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
expect('drawn after binding null', pixel(gl, 16, 8), '128,64,0,128');
gl.drawArrays(gl.TRIANGLES, 0, 9);
expect('draw beyond the buffer', gl.getError(), gl.INVALID_OPERATION);
// An enabled attribute the program does not read may point at a short
// buffer; a negative offset is refused and changes nothing.
var spare = gl.createBuffer();
gl.bindBuffer(gl.ARRAY_BUFFER, spare);
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(2), gl.STATIC_DRAW);
gl.enableVertexAttribArray(pos + 1);
gl.vertexAttribPointer(pos + 1, 4, gl.FLOAT, false, 0, 0);
gl.vertexAttribPointer(pos + 1, 4, gl.FLOAT, false, 0, -4);
expect('negative offset', gl.getError(), gl.INVALID_VALUE);
expect('offset kept', gl.getVertexAttribOffset(pos + 1, gl.VERTEX_ATTRIB_ARRAY_POINTER), 0);
gl.clear(gl.COLOR_BUFFER_BIT);
gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
expect('unread attribute', gl.getError(), gl.NO_ERROR);
expect('drawn with an unread attribute', pixel(gl, 16, 8), '128,64,0,128');
gl.disableVertexAttribArray(pos + 1);
gl.bindBuffer(gl.ARRAY_BUFFER, null);
// A failed link of the program in use leaves its last executable drawing.
var broken = gl.createShader(gl.FRAGMENT_SHADER);
gl.shaderSource(broken, 'void main() { gl_FragColor = nothing; }');
gl.compileShader(broken);
var fragment = gl.getAttachedShaders(p).filter(function (s) {
  return gl.getShaderParameter(s, gl.SHADER_TYPE) === gl.FRAGMENT_SHADER;
})[0];
gl.detachShader(p, fragment);
gl.attachShader(p, broken);
gl.linkProgram(p);
expect('relink failed', gl.getProgramParameter(p, gl.LINK_STATUS), false);
gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
expect('draw after a failed relink', gl.getError(), gl.NO_ERROR);
gl.detachShader(p, broken);
gl.attachShader(p, fragment);
gl.linkProgram(p);

// The probe's buffer was not touched by the game's drawing.
small.clearColor(0, 1, 0, 1);
small.clear(small.COLOR_BUFFER_BIT);
expect('probe pixel', pixel(small, 0, 0), '0,255,0,255');
expect('game pixel after probe', pixel(gl, 16, 8), '128,64,0,128');

// Image sources are converted to the upload's format and type, another
// context's canvas included; an image with no pixels yet is INVALID_VALUE.
gl.uniform4f(gl.getUniformLocation(p, 'tint'), 1, 1, 1, 1);
gl.bindTexture(gl.TEXTURE_2D, texture);
gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGB, gl.RGB, gl.UNSIGNED_SHORT_5_6_5,
              { width: 1, height: 1, data: new Uint8Array([255, 0, 255, 255]) });
gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
expect('565 from image data', pixel(gl, 16, 8), '255,0,255,255');
gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGB, gl.RGB, gl.UNSIGNED_BYTE, probe);
gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
expect('from another canvas', pixel(gl, 16, 8), '0,255,0,255');
gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, new Image());
expect('image not loaded', gl.getError(), gl.INVALID_VALUE);
var thrown = false;
try { gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, {}); } catch (e) { thrown = e instanceof TypeError; }
expect('not an image', thrown, true);

// Variables declared without a value start at zero, as in browsers.
var zero = program(gl, 'attribute vec2 p; varying vec4 v; void main() { vec4 u; v = u; gl_Position = vec4(p, 0.0, 1.0); }',
                   'precision mediump float; varying vec4 v; void main() { vec4 x; for (int i = 0; i < 4; i++) x += vec4(0.1); gl_FragColor = vec4(x.r, v.g + 0.5, abs(v.b) + x.a, 1.0); }');
gl.useProgram(zero);
var at = feedQuad(zero, 'p');
gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
expect('unset variables are zero', pixel(gl, 8, 8), '102,128,102,255');
gl.disableVertexAttribArray(at);

// Framebuffer completeness by WebGL's rules, in both thread modes.
var fb = gl.createFramebuffer();
gl.bindFramebuffer(gl.FRAMEBUFFER, fb);
expect('empty framebuffer', gl.checkFramebufferStatus(gl.FRAMEBUFFER), gl.FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT);
var target = gl.createTexture();
gl.bindTexture(gl.TEXTURE_2D, target);
gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 4, 4, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, target, 0);
expect('complete framebuffer', gl.checkFramebufferStatus(gl.FRAMEBUFFER), gl.FRAMEBUFFER_COMPLETE);
gl.bindFramebuffer(gl.FRAMEBUFFER, null);

// Ids come back after delete.
var ids = {};
for (var i = 0; i < 3000; i++) { var b = gl.createBuffer(); ids[b._id] = true; gl.deleteBuffer(b); }
expect('ids reused', Object.keys(ids).length < 10, true);
expect('no error at the end', gl.getError(), gl.NO_ERROR);
alert('DONE');
