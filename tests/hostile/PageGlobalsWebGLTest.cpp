// The WebGL context answers a page that took the language's built-ins as it
// answers one that left them alone: every method of the context, of its
// extensions and of the objects it makes called with the arguments a game
// gives them (and with generated ones), every getter read, in both thread
// modes, with the built-ins taken before the context's layer loads and
// after. A frame drawn while they are taken (uploads of typed and plain
// arrays, both draws, a framebuffer, an extension's vertex array) reads
// back the pixels and answers the frame drawn once they are back gives.
#include "SurfaceProbe.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

namespace zelo::test {
namespace {

// Canvases are made before anything is taken: the document's own layer is
// probed elsewhere. Each subject gets a context of its own, set up with a
// linked program, buffers, a texture and a framebuffer of spare objects the
// delete calls take, so every call reaches the paths a game's frame does.
const char* const kWebGLScene = R"JS(
var canvases = [], nextCanvas = 0;
// Filled by index: a typed array made from a list walks the list's
// iterator, which the page has replaced.
function typed(Kind, values) {
  var made = new Kind(values.length);
  for (var i = 0; i < values.length; i++) made[i] = values[i];
  return made;
}
for (var c = 0; c < 40; c++) {
  canvases[c] = document.createElement('canvas');
  canvases[c].width = 8; canvases[c].height = 8;
}
// The context's names are read only once a context is made: the first
// read loads the layer, which must happen with the built-ins taken when
// they are taken first.
var GLC = null;
var kVertex = 'attribute vec2 a; attribute vec2 b; varying vec2 v;' +
              'void main() { v = a * 0.5 + 0.5 + b * 0.0; gl_Position = vec4(a, 0.0, 1.0); }';
var kFragment = 'precision mediump float; uniform sampler2D t; uniform vec4 k[2]; uniform mat4 m; uniform int n;' +
                'varying vec2 v; void main() { gl_FragColor = texture2D(t, v) * k[1] + m[0] * float(n) * 0.0; }';
function compiled(gl, type, text) {
  var s = gl.createShader(type);
  gl.shaderSource(s, text);
  gl.compileShader(s);
  return s;
}
// A context with what a game's frame has bound; the spare objects are for
// the calls that delete or detach.
function scene() {
  var gl = canvases[nextCanvas++].getContext('webgl', { stencil: true });
  GLC = WebGLRenderingContext;
  var s = { __proto__: null, gl: gl };
  s.vs = compiled(gl, GLC.VERTEX_SHADER, kVertex);
  s.fs = compiled(gl, GLC.FRAGMENT_SHADER, kFragment);
  s.p = gl.createProgram();
  gl.attachShader(s.p, s.vs);
  gl.attachShader(s.p, s.fs);
  gl.linkProgram(s.p);
  gl.useProgram(s.p);
  s.spareProgram = gl.createProgram();
  s.spareShader = compiled(gl, GLC.VERTEX_SHADER, kVertex);
  gl.attachShader(s.spareProgram, s.spareShader);
  s.b = gl.createBuffer();
  gl.bindBuffer(GLC.ARRAY_BUFFER, s.b);
  gl.bufferData(GLC.ARRAY_BUFFER, typed(Float32Array, [-1, -1, 3, -1, -1, 3, 0, 0]), GLC.STATIC_DRAW);
  gl.enableVertexAttribArray(0);
  gl.vertexAttribPointer(0, 2, GLC.FLOAT, false, 0, 0);
  s.e = gl.createBuffer();
  gl.bindBuffer(GLC.ELEMENT_ARRAY_BUFFER, s.e);
  gl.bufferData(GLC.ELEMENT_ARRAY_BUFFER, typed(Uint16Array, [0, 1, 2, 2]), GLC.STATIC_DRAW);
  s.t = gl.createTexture();
  gl.bindTexture(GLC.TEXTURE_2D, s.t);
  gl.texImage2D(GLC.TEXTURE_2D, 0, GLC.RGBA, 2, 2, 0, GLC.RGBA, GLC.UNSIGNED_BYTE, new Uint8Array(16));
  s.rb = gl.createRenderbuffer();
  gl.bindRenderbuffer(GLC.RENDERBUFFER, s.rb);
  gl.renderbufferStorage(GLC.RENDERBUFFER, GLC.RGBA4, 2, 2);
  s.fb = gl.createFramebuffer();
  s.spareBuffer = gl.createBuffer();
  s.spareTexture = gl.createTexture();
  s.spareFramebuffer = gl.createFramebuffer();
  s.spareRenderbuffer = gl.createRenderbuffer();
  s.loc = gl.getUniformLocation(s.p, 'k');
  s.sampler = gl.getUniformLocation(s.p, 't');
  s.matrix = gl.getUniformLocation(s.p, 'm');
  return s;
}
// What a frame draws and reads back, and what the context answers about
// it, as one line.
var log = console.log.bind(console), frame = requestAnimationFrame;
function digest() {
  var out = '';
  function note(what) { out += what + ';'; }
  function pixel(x, y) {
    var px = new Uint8Array(4);
    gl.readPixels(x, y, 1, 1, GLC.RGBA, GLC.UNSIGNED_BYTE, px);
    note(px[0] + ',' + px[1] + ',' + px[2] + ',' + px[3]);
  }
  function listed(values) {
    var text = '';
    for (var i = 0; i < values.length; i++) text += values[i] + ' ';
    note(text);
  }
  var s = scene(), gl = s.gl;
  gl.texImage2D(GLC.TEXTURE_2D, 0, GLC.RGBA, 2, 2, 0, GLC.RGBA, GLC.UNSIGNED_BYTE,
                typed(Uint8Array, [200, 100, 50, 255, 200, 100, 50, 255, 10, 20, 30, 255, 10, 20, 30, 255]));
  gl.texParameteri(GLC.TEXTURE_2D, GLC.TEXTURE_MIN_FILTER, GLC.NEAREST);
  gl.texParameteri(GLC.TEXTURE_2D, GLC.TEXTURE_MAG_FILTER, GLC.NEAREST);
  gl.texParameteri(GLC.TEXTURE_2D, GLC.TEXTURE_WRAP_S, GLC.CLAMP_TO_EDGE);
  gl.texParameteri(GLC.TEXTURE_2D, GLC.TEXTURE_WRAP_T, GLC.CLAMP_TO_EDGE);
  gl.texSubImage2D(GLC.TEXTURE_2D, 0, 1, 1, 1, 1, GLC.RGBA, GLC.UNSIGNED_BYTE, typed(Uint8Array, [0, 255, 0, 255]));
  gl.uniform1i(s.sampler, 0);
  gl.uniform4fv(s.loc, [1, 1, 1, 1, 1, 0.5, 1, 1]);
  gl.uniformMatrix4fv(s.matrix, false, new Float32Array(16));
  gl.clearColor(0, 0, 1, 1);
  gl.clear(GLC.COLOR_BUFFER_BIT);
  gl.drawArrays(GLC.TRIANGLES, 0, 3);
  pixel(1, 1); pixel(6, 6);
  gl.enable(GLC.SCISSOR_TEST);
  gl.scissor(0, 0, 4, 8);
  gl.uniform4f(s.loc, 0.5, 1, 1, 1);
  gl.drawElements(GLC.TRIANGLES, 3, GLC.UNSIGNED_SHORT, 0);
  gl.disable(GLC.SCISSOR_TEST);
  pixel(1, 6); pixel(6, 1);
  var vao = gl.getExtension('OES_vertex_array_object'), o = vao.createVertexArrayOES();
  vao.bindVertexArrayOES(o);
  gl.bindBuffer(GLC.ARRAY_BUFFER, s.b);
  gl.enableVertexAttribArray(0);
  gl.vertexAttribPointer(0, 2, GLC.FLOAT, false, 0, 0);
  var target = gl.createTexture();
  gl.bindTexture(GLC.TEXTURE_2D, target);
  gl.texImage2D(GLC.TEXTURE_2D, 0, GLC.RGBA, 4, 4, 0, GLC.RGBA, GLC.UNSIGNED_BYTE, null);
  gl.bindFramebuffer(GLC.FRAMEBUFFER, s.fb);
  gl.framebufferTexture2D(GLC.FRAMEBUFFER, GLC.COLOR_ATTACHMENT0, GLC.TEXTURE_2D, target, 0);
  note('status ' + gl.checkFramebufferStatus(GLC.FRAMEBUFFER));
  gl.viewport(0, 0, 4, 4);
  gl.clearColor(1, 0, 0, 1);
  gl.clear(GLC.COLOR_BUFFER_BIT);
  pixel(2, 2);
  gl.bindFramebuffer(GLC.FRAMEBUFFER, null);
  vao.bindVertexArrayOES(null);
  gl.viewport(0, 0, 8, 8);
  var other = scene();
  other.gl.clearColor(0, 1, 0, 1);
  other.gl.clear(GLC.COLOR_BUFFER_BIT);
  gl.bindTexture(GLC.TEXTURE_2D, s.t);
  gl.texImage2D(GLC.TEXTURE_2D, 0, GLC.RGBA, GLC.RGBA, GLC.UNSIGNED_BYTE, other.gl.canvas);
  gl.texParameteri(GLC.TEXTURE_2D, GLC.TEXTURE_WRAP_T, GLC.REPEAT);
  gl.bindBuffer(GLC.ARRAY_BUFFER, s.b);
  gl.bufferSubData(GLC.ARRAY_BUFFER, 24, typed(Float32Array, [0.25, 0.25]));
  gl.vertexAttrib4fv(1, [0.5, 0.5, 0, 1]);
  var instanced = gl.getExtension('ANGLE_instanced_arrays');
  instanced.drawArraysInstancedANGLE(GLC.TRIANGLES, 0, 3, 2);
  pixel(1, 1);
  listed(gl.getVertexAttrib(1, GLC.CURRENT_VERTEX_ATTRIB));
  note(gl.getBufferParameter(GLC.ARRAY_BUFFER, GLC.BUFFER_SIZE) + ' ' + gl.getTexParameter(GLC.TEXTURE_2D, GLC.TEXTURE_WRAP_T));
  var precision = gl.getShaderPrecisionFormat(GLC.FRAGMENT_SHADER, GLC.HIGH_FLOAT);
  note(precision.rangeMin + ' ' + precision.rangeMax + ' ' + precision.precision);
  listed(gl.getParameter(GLC.VIEWPORT));
  listed(gl.getParameter(GLC.COLOR_CLEAR_VALUE));
  listed(gl.getParameter(GLC.COLOR_WRITEMASK));
  note(gl.getParameter(GLC.BLEND) + ' ' + gl.isEnabled(GLC.BLEND) + ' ' + gl.getParameter(GLC.ACTIVE_TEXTURE));
  var a = gl.getContextAttributes();
  note(a.alpha + ' ' + a.depth + ' ' + a.stencil + ' ' + a.antialias + ' ' + a.premultipliedAlpha);
  var info = gl.getActiveUniform(s.p, 0);
  note(info.name + ' ' + info.type + ' ' + info.size);
  listed(gl.getUniform(s.p, s.loc));
  listed(gl.getSupportedExtensions());
  note('error ' + gl.getError() + ' lost ' + gl.isContextLost());
  return out;
}
)JS";

// The subjects, and a frame drawn while the built-ins are taken and one once
// they are back, each printing what it drew and read.
const char* const kWebGLSubjects = R"JS(
var at = null;
function quad() { return typed(Float32Array, [0, 0, 1, 0, 0, 1, 1, 1]); }
var contextArgs = {
  activeTexture: function () { return [GLC.TEXTURE1]; },
  attachShader: function () { return [at.spareProgram, at.fs]; },
  bindAttribLocation: function () { return [at.spareProgram, 1, 'b']; },
  bindBuffer: function () { return [GLC.ARRAY_BUFFER, at.b]; },
  bindFramebuffer: function () { return [GLC.FRAMEBUFFER, null]; },
  bindRenderbuffer: function () { return [GLC.RENDERBUFFER, at.rb]; },
  bindTexture: function () { return [GLC.TEXTURE_2D, at.t]; },
  blendColor: function () { return [0.1, 0.2, 0.3, 0.4]; },
  blendEquation: function () { return [GLC.FUNC_ADD]; },
  blendEquationSeparate: function () { return [GLC.FUNC_ADD, GLC.FUNC_SUBTRACT]; },
  blendFunc: function () { return [GLC.SRC_ALPHA, GLC.ONE_MINUS_SRC_ALPHA]; },
  blendFuncSeparate: function () { return [GLC.SRC_ALPHA, GLC.ONE_MINUS_SRC_ALPHA, GLC.ONE, GLC.ZERO]; },
  bufferData: function () { return [GLC.ARRAY_BUFFER, quad(), GLC.DYNAMIC_DRAW]; },
  bufferSubData: function () { return [GLC.ARRAY_BUFFER, 8, typed(Float32Array, [0.5, 0.5])]; },
  checkFramebufferStatus: function () { return [GLC.FRAMEBUFFER]; },
  clear: function () { return [GLC.COLOR_BUFFER_BIT | GLC.DEPTH_BUFFER_BIT]; },
  clearColor: function () { return [0, 0, 1, 1]; },
  clearDepth: function () { return [0.5]; },
  clearStencil: function () { return [1]; },
  colorMask: function () { return [true, true, true, false]; },
  compileShader: function () { return [at.spareShader]; },
  compressedTexImage2D: function () { return [GLC.TEXTURE_2D, 0, 0x83F0, 4, 4, 0, new Uint8Array(8)]; },
  compressedTexSubImage2D: function () { return [GLC.TEXTURE_2D, 0, 0, 0, 4, 4, 0x83F0, new Uint8Array(8)]; },
  copyTexImage2D: function () { return [GLC.TEXTURE_2D, 0, GLC.RGBA, 0, 0, 4, 4, 0]; },
  copyTexSubImage2D: function () { return [GLC.TEXTURE_2D, 0, 0, 0, 0, 0, 2, 2]; },
  createShader: function () { return [GLC.FRAGMENT_SHADER]; },
  cullFace: function () { return [GLC.FRONT]; },
  deleteBuffer: function () { return [at.spareBuffer]; },
  deleteFramebuffer: function () { return [at.spareFramebuffer]; },
  deleteProgram: function () { return [at.spareProgram]; },
  deleteRenderbuffer: function () { return [at.spareRenderbuffer]; },
  deleteShader: function () { return [at.spareShader]; },
  deleteTexture: function () { return [at.spareTexture]; },
  depthFunc: function () { return [GLC.LEQUAL]; },
  depthMask: function () { return [false]; },
  depthRange: function () { return [0.1, 0.9]; },
  detachShader: function () { return [at.spareProgram, at.spareShader]; },
  disable: function () { return [GLC.BLEND]; },
  disableVertexAttribArray: function () { return [1]; },
  drawArrays: function () { return [GLC.TRIANGLES, 0, 3]; },
  drawElements: function () { return [GLC.TRIANGLES, 3, GLC.UNSIGNED_SHORT, 0]; },
  enable: function () { return [GLC.DEPTH_TEST]; },
  enableVertexAttribArray: function () { return [0]; },
  framebufferRenderbuffer: function () { return [GLC.FRAMEBUFFER, GLC.COLOR_ATTACHMENT0, GLC.RENDERBUFFER, at.rb]; },
  framebufferTexture2D: function () { return [GLC.FRAMEBUFFER, GLC.COLOR_ATTACHMENT0, GLC.TEXTURE_2D, at.t, 0]; },
  frontFace: function () { return [GLC.CW]; },
  generateMipmap: function () { return [GLC.TEXTURE_2D]; },
  getActiveAttrib: function () { return [at.p, 0]; },
  getActiveUniform: function () { return [at.p, 1]; },
  getAttachedShaders: function () { return [at.p]; },
  getAttribLocation: function () { return [at.p, 'a']; },
  getBufferParameter: function () { return [GLC.ARRAY_BUFFER, GLC.BUFFER_SIZE]; },
  getExtension: function () { return ['OES_vertex_array_object']; },
  getFramebufferAttachmentParameter: function () {
    return [GLC.FRAMEBUFFER, GLC.COLOR_ATTACHMENT0, GLC.FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE];
  },
  getParameter: function () { return [GLC.VIEWPORT]; },
  getProgramInfoLog: function () { return [at.p]; },
  getProgramParameter: function () { return [at.p, GLC.ACTIVE_UNIFORMS]; },
  getRenderbufferParameter: function () { return [GLC.RENDERBUFFER, GLC.RENDERBUFFER_WIDTH]; },
  getShaderInfoLog: function () { return [at.vs]; },
  getShaderParameter: function () { return [at.vs, GLC.COMPILE_STATUS]; },
  getShaderPrecisionFormat: function () { return [GLC.FRAGMENT_SHADER, GLC.MEDIUM_FLOAT]; },
  getShaderSource: function () { return [at.vs]; },
  getTexParameter: function () { return [GLC.TEXTURE_2D, GLC.TEXTURE_MIN_FILTER]; },
  getUniform: function () { return [at.p, at.loc]; },
  getUniformLocation: function () { return [at.p, 'm']; },
  getVertexAttrib: function () { return [0, GLC.CURRENT_VERTEX_ATTRIB]; },
  getVertexAttribOffset: function () { return [0, GLC.VERTEX_ATTRIB_ARRAY_POINTER]; },
  hint: function () { return [GLC.GENERATE_MIPMAP_HINT, GLC.NICEST]; },
  isBuffer: function () { return [at.b]; },
  isEnabled: function () { return [GLC.BLEND]; },
  isFramebuffer: function () { return [at.fb]; },
  isProgram: function () { return [at.p]; },
  isRenderbuffer: function () { return [at.rb]; },
  isShader: function () { return [at.vs]; },
  isTexture: function () { return [at.t]; },
  lineWidth: function () { return [1]; },
  linkProgram: function () { return [at.p]; },
  pixelStorei: function () { return [GLC.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true]; },
  polygonOffset: function () { return [1, 2]; },
  readPixels: function () { return [0, 0, 2, 2, GLC.RGBA, GLC.UNSIGNED_BYTE, new Uint8Array(16)]; },
  renderbufferStorage: function () { return [GLC.RENDERBUFFER, GLC.DEPTH_COMPONENT16, 4, 4]; },
  sampleCoverage: function () { return [0.5, false]; },
  scissor: function () { return [0, 0, 4, 4]; },
  shaderSource: function () { return [at.spareShader, kVertex]; },
  stencilFunc: function () { return [GLC.EQUAL, 1, 255]; },
  stencilFuncSeparate: function () { return [GLC.FRONT_AND_BACK, GLC.EQUAL, 1, 255]; },
  stencilMask: function () { return [255]; },
  stencilMaskSeparate: function () { return [GLC.FRONT_AND_BACK, 255]; },
  stencilOp: function () { return [GLC.KEEP, GLC.KEEP, GLC.REPLACE]; },
  stencilOpSeparate: function () { return [GLC.FRONT_AND_BACK, GLC.KEEP, GLC.KEEP, GLC.REPLACE]; },
  texImage2D: function () {
    return [GLC.TEXTURE_2D, 0, GLC.RGBA, 2, 2, 0, GLC.RGBA, GLC.UNSIGNED_BYTE, new Uint8Array(16)];
  },
  texParameterf: function () { return [GLC.TEXTURE_2D, GLC.TEXTURE_MAG_FILTER, GLC.NEAREST]; },
  texParameteri: function () { return [GLC.TEXTURE_2D, GLC.TEXTURE_WRAP_S, GLC.CLAMP_TO_EDGE]; },
  texSubImage2D: function () {
    return [GLC.TEXTURE_2D, 0, 0, 0, 1, 1, GLC.RGBA, GLC.UNSIGNED_BYTE, new Uint8Array(4)];
  },
  uniform1f: function () { return [null, 1]; },
  uniform1fv: function () { return [null, [1]]; },
  uniform1i: function () { return [at.sampler, 0]; },
  uniform1iv: function () { return [at.sampler, [0]]; },
  uniform2f: function () { return [null, 1, 2]; },
  uniform2fv: function () { return [null, [1, 2]]; },
  uniform2i: function () { return [null, 1, 2]; },
  uniform2iv: function () { return [null, new Int32Array(2)]; },
  uniform3f: function () { return [null, 1, 2, 3]; },
  uniform3fv: function () { return [null, new Float32Array(3)]; },
  uniform3i: function () { return [null, 1, 2, 3]; },
  uniform3iv: function () { return [null, [1, 2, 3]]; },
  uniform4f: function () { return [at.loc, 1, 0.5, 1, 1]; },
  uniform4fv: function () { return [at.loc, [1, 1, 1, 1, 1, 0.5, 1, 1]]; },
  uniform4i: function () { return [null, 1, 2, 3, 4]; },
  uniform4iv: function () { return [null, [1, 2, 3, 4]]; },
  uniformMatrix2fv: function () { return [null, false, [1, 0, 0, 1]]; },
  uniformMatrix3fv: function () { return [null, false, new Float32Array(9)]; },
  uniformMatrix4fv: function () { return [at.matrix, false, [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]]; },
  useProgram: function () { return [at.p]; },
  validateProgram: function () { return [at.p]; },
  vertexAttrib1f: function () { return [1, 0.5]; },
  vertexAttrib1fv: function () { return [1, [0.5]]; },
  vertexAttrib2f: function () { return [1, 0.5, 0.5]; },
  vertexAttrib2fv: function () { return [1, new Float32Array(2)]; },
  vertexAttrib3f: function () { return [1, 0.5, 0.5, 0.5]; },
  vertexAttrib3fv: function () { return [1, [0.5, 0.5, 0.5]]; },
  vertexAttrib4f: function () { return [1, 0.5, 0.5, 0.5, 1]; },
  vertexAttrib4fv: function () { return [1, [0.5, 0.5, 0.5, 1]]; },
  vertexAttribPointer: function () { return [0, 2, GLC.FLOAT, false, 8, 0]; },
  viewport: function () { return [0, 0, 8, 8]; }
};
// What each getParameter name answers, as a member of its own.
function parameters() {
  var s = at = scene(), answers = {}, parameterNames = [];
  for (var name in GLC) if (typeof GLC[name] === 'number') parameterNames[parameterNames.length] = name;
  s.gl.getExtension('OES_standard_derivatives');
  s.gl.getExtension('WEBGL_debug_renderer_info');
  s.gl.getExtension('EXT_texture_filter_anisotropic');
  for (var i = 0; i < parameterNames.length; i++) {
    (function (pname) {
      answers[parameterNames[i]] = function () { var v = s.gl.getParameter(pname); s.gl.getError(); return v; };
    })(GLC[parameterNames[i]]);
  }
  return answers;
}
function extension(name) {
  return function () { at = scene(); return at.gl.getExtension(name); };
}
var extensionArgs = {
  bindVertexArrayOES: function () { return [null]; },
  vertexAttribDivisorANGLE: function () { return [1, 1]; },
  drawArraysInstancedANGLE: function () { return [GLC.TRIANGLES, 0, 3, 2]; },
  drawElementsInstancedANGLE: function () { return [GLC.TRIANGLES, 3, GLC.UNSIGNED_SHORT, 0, 2]; }
};
var SUBJECTS = [
  { name: 'webgl', make: function () { at = scene(); return at.gl; }, args: contextArgs },
  { name: 'parameters', make: parameters },
  { name: 'attributes', make: function () { at = scene(); return at.gl.getContextAttributes(); } },
  { name: 'buffer', make: function () { at = scene(); return at.b; } },
  { name: 'texture', make: function () { at = scene(); return at.t; } },
  { name: 'program', make: function () { at = scene(); return at.p; } },
  { name: 'location', make: function () { at = scene(); return at.loc; } },
  { name: 'active info', make: function () { at = scene(); return at.gl.getActiveUniform(at.p, 0); } },
  { name: 'precision', make: function () {
      at = scene();
      return at.gl.getShaderPrecisionFormat(GLC.FRAGMENT_SHADER, GLC.HIGH_FLOAT);
    } },
  { name: 'vertex arrays', make: extension('OES_vertex_array_object'), args: extensionArgs },
  { name: 'instanced', make: extension('ANGLE_instanced_arrays'), args: extensionArgs },
  { name: 'loss', make: extension('WEBGL_lose_context'), skip: ['restoreContext'] },
  { name: 'debug', make: extension('WEBGL_debug_renderer_info') }
];

function drawAt(frames, phase) {
  var left = frames;
  function tick() {
    if (--left > 0) return frame(tick);
    var text;
    try { text = digest(); } catch (e) { text = 'threw ' + e.name + ': ' + e.message; }
    log('WEBGL ' + phase + ' ' + text);
  }
  frame(tick);
}
drawAt(5, 'taken');
drawAt(45, 'intact');
)JS";

// Four runs of one page, each in its own probe: the built-ins taken before or after the layer
// loads, times the two thread modes. The page brings two kinds of evidence. The subjects are
// probed member by member, which fills probe.differences, and digest() is drawn on the 5th and the
// 45th animation frame callback, printing one WEBGL line each. A new member of the context needs
// an entry in contextArgs only when it should be called with a game's arguments, and that entry
// has to build its values through typed() or by index.
TEST(PageGlobalsWebGL, TheContextAndWhatItMakesAnswerAsWithTheBuiltInsIntact) {
  // Group 1 is the phase and group 2 the digest, up to the end of the line. digest() joins its
  // notes with semicolons and no line break, so the whole answer fits in group 2. In "WEBGL taken
  // 200,50,50,255;..." the groups are "taken" and everything from "200" on. The prefix has to stay
  // in step with the text drawAt logs.
  const std::regex drawn("WEBGL (taken|intact) ([^\\n]*)");
  // The words go to the page's side as they stand. With "first" the built-ins are gone before
  // anything asks for a context, which is why the scene script leaves GLC null until scene() has
  // made one: reading WebGLRenderingContext earlier would load the layer too soon and turn this
  // case into "second".
  for (const char* order : {"first", "second"}) {
    for (const char* mode : {"1", "2"}) {
      // The checks below are EXPECTs, so one run can report several failures and the loops still
      // go on to the next. The trace is what tells which of the four runs a failure belongs to.
      SCOPED_TRACE(std::string("taken ") + order + ", thread mode " + mode);
      // The scene has to come before the subjects. The subjects end by calling drawAt at top
      // level, which uses frame, and that variable is only assigned when the scene's text has run.
      // Each scene() takes the next of the 40 canvases and gives none back: the two digests use
      // four, since digest() makes a second context as an upload source, and every make of a
      // subject uses another. When adding subjects, raise the canvas count with them, or
      // getContext is called on undefined.
      SurfaceProbeRun probe = runSurfaceProbe(std::string(kWebGLScene) + kWebGLSubjects, order, mode);
      EXPECT_TRUE(probe.done) << probe.run.output;
      // The differences are joined into the failure message, so a failing run names the members
      // that answered otherwise and not just that some did. The parameters subject helps here: it
      // gives each numeric constant of the context a member of its own, so a wrong getParameter
      // answer is reported under that constant's name.
      EXPECT_TRUE(probe.differences.empty()) << joinedLines(probe.differences);
      EXPECT_TRUE(probe.scriptErrors.empty()) << joinedLines(probe.scriptErrors);
      EXPECT_EQ(probe.alerts, 0) << probe.run.output;
      std::string taken, intact;
      // A reference, not a copy: the regex iterators below point into this string, and it lives as
      // long as probe does. Iterating over a temporary string would leave them dangling.
      const std::string& output = probe.run.output;
      // Walks the output once and sorts each line by its phase. The pattern lets only two words
      // through, so whatever is not "taken" is "intact". Each match overwrites the one before, so
      // the last line of a phase is the one compared.
      for (std::sregex_iterator it(output.begin(), output.end(), drawn), end; it != end; ++it)
        ((*it)[1] == "taken" ? taken : intact) = (*it)[2];
      // drawAt catches what digest() throws and logs it as "threw", the name and the message, so a
      // script that fails the same way in both phases would print two equal lines. This check
      // keeps such a pair from passing. Looking at the intact line is enough, as the comparison
      // below carries the result over to the taken one.
      EXPECT_EQ(intact.find("threw"), std::string::npos) << intact;
      // One string comparison covers the pixels, the framebuffer status, the state getters, the
      // extension list and the last error. The first reading shows how inputs reach it: pixel 1,1
      // samples the texel 200,100,50,255, and the second vector of k, set from the last four of
      // eight values, is 1,0.5,1,1, so the product is 200,50,50,255. Had the layer dropped the
      // second vector when it copied the plain array, that reading would change.
      EXPECT_EQ(taken, intact);
    }
  }
}

// Every name the layer reads or writes on an object (generated from its
// text, so a field added later is planted too) becomes an accessor on
// Object.prototype that answers a text and drops what is written. A frame
// drawn with them planted, the layer loaded before or after, answers as
// one drawn without them.
const char* const kPlanting = R"JS(
var define = Object.defineProperty, OP = Object.prototype, kept = '';
function plant() {
  for (var i = 0; i < PLANTED.length; i++)
    define(OP, PLANTED[i], { get: function () { return 'x'; }, set: function () {}, configurable: true });
  // Numbers as large as the enums the layer keeps tables of.
  for (var k = 0x100; k < 0x9300; k += 7) define(OP, k, { get: function () { return 'x'; }, set: function () {}, configurable: true });
}
function unplant() {
  for (var i = 0; i < PLANTED.length; i++) delete OP[PLANTED[i]];
  for (var k = 0x100; k < 0x9300; k += 7) delete OP[k];
}
function drawn() { try { return digest(); } catch (e) { return 'threw ' + e.name + ': ' + e.message; } }
if (ORDER === 'second') log('DIGEST plain ' + drawn());
plant();
kept = drawn();
unplant();
log('DIGEST planted ' + kept);
log('DIGEST plain ' + drawn());
)JS";

// The names to plant: what follows a dot or comes before a colon in the
// layer's text, but for the language's own and the fields of other layers.
std::string plantedNames() {
  // The names come from the script in the bundle directory, so the list follows the layer as it is
  // built and needs no upkeep here. Should the text come back empty, the list shrinks to "[]" and
  // the size check in the test stops it.
  const std::string text = ScratchDir::read(std::string(MORIX_BUNDLE_DIR) + "/scripts/runtimeWebGL.js");
  // Some of these would break the planting itself. A property descriptor counts inherited fields,
  // so with "value" or "writable" planted on Object.prototype the next defineProperty call with a
  // getter would throw a TypeError for mixing the two kinds. A planted "get" or "set" would do the
  // same to plain data descriptors, as the text it answers is not callable. The underscored names
  // at the end are the fields of other layers: one more goes here when this layer starts to touch
  // a field it does not own.
  const std::set<std::string> others = {"length", "prototype", "constructor", "call", "apply", "bind", "log", "warn",
                                        "error", "console", "toString", "valueOf", "name", "message", "stack",
                                        "value", "get", "set", "writable", "enumerable", "configurable", "then",
                                        "_context", "_isCanvas", "_pixels", "_uploadAsIs", "_dispatch", "_drawTurns"};
  // The text is scanned, not parsed. "gl.bindBuffer(" gives bindBuffer through the first group,
  // "rangeMin: 1" gives rangeMin through the second. Words in comments or strings and the middle
  // of a conditional expression can match as well, which only plants a few names more. The dollar
  // sign is listed by hand because \w covers letters, digits and the underscore alone.
  const std::regex member("\\.([A-Za-z_$][\\w$]*)|([A-Za-z_$][\\w$]*)\\s*:"), constant("[A-Z0-9_]+");
  // A set, so that a field used in a hundred places is planted once, and in sorted order, so the
  // same layer text gives the same page on each run.
  std::set<std::string> names;
  for (std::sregex_iterator it(text.begin(), text.end(), member), end; it != end; ++it) {
    // Just one of the two groups takes part in a match, and which one depends on the alternative
    // that fitted. The other is unmatched and would read as an empty string.
    std::string name = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
    // Three filters. The constant pattern must fit the whole name, so TEXTURE_2D is left out while
    // bindTexture stays because of its small letters. The rfind with position 0 is a test for a
    // prefix: it can only find the text at the very start, so a name that has _morix further in is
    // still planted.
    if (!others.count(name) && !std::regex_match(name, constant) && name.rfind("_morix", 0) != 0) names.insert(name);
  }
  // The list is written as a JavaScript array literal to be pasted into the page. No escaping is
  // needed, as the pattern lets only letters, digits, underscores and dollar signs into a name.
  // The comma left after the last name adds no element: ['a','b',] has length 2.
  std::string list = "[";
  for (const std::string& name : names) list += "'" + name + "',";
  return list + "]";
}

// The page draws the same digest with the names planted and without, and the two must agree. With
// "first" the planted frame is also the one that makes the first context, so the layer loads among
// the planted names. With "second" a plain frame is drawn ahead of it, so the layer is already
// loaded. The planted digest is kept in a variable and logged only after unplant(), so that the
// logging itself does not run with the names in place.
TEST(PageGlobalsWebGL, FieldsPlantedOnObjectPrototypeChangeNothingTheContextDoes) {
  const std::string names = plantedNames();
  // This counts characters of the list, not names: an entry such as 'bindBuffer', takes 13, so
  // 2000 stands for roughly 150 names of that length. It is an ASSERT because with few or no names
  // planted the frames would agree whatever the layer did, and the runs below would prove nothing.
  ASSERT_GT(names.size(), 2000u);
  const std::regex drawn("DIGEST (plain|planted) ([^\\n]*)");
  for (const char* order : {"first", "second"}) {
    SCOPED_TRACE(std::string("planted ") + order);
    // Declared inside the loop, so each order gets a game and a cache directory of its own and the
    // second run does not use the directory the first one was given.
    ScratchDir game, cache;
    // ORDER and PLANTED must be set before the rest, since the planting script reads them at top
    // level as soon as it runs. The page then begins like var ORDER = 'first', PLANTED = ['...',];
    // followed by the scene, which defines digest() and log, and last the planting that calls
    // them.
    writeGame(game, std::string("var ORDER = '") + order + "', PLANTED = " + names + ";\n" + kWebGLScene + kPlanting);
    // Three frames are enough because this page draws and logs while its script is being run and
    // waits for no animation frame, unlike the page of the first test, which draws on its 5th and
    // 45th.
    MorixRun run = runMorix({game.path(), "--headless", "--frames", "3", "--cache", cache.path()});
    std::string plain, planted;
    // With "second" the page logs a plain digest twice, before the planting and after it. The
    // later match overwrites the earlier, so in both orders the planted frame is compared with the
    // one drawn after the names were removed, and a planting that left something behind in the
    // layer can show up there too.
    for (std::sregex_iterator it(run.output.begin(), run.output.end(), drawn), end; it != end; ++it)
      ((*it)[1] == "plain" ? plain : planted) = (*it)[2];
    // 36053 is FRAMEBUFFER_COMPLETE, which digest() notes halfway through. A frame that throws
    // loses its notes and leaves only the "threw" text, so finding the status means the plain
    // digest ran to its end. Without this, two missing lines or two equal errors would pass the
    // comparison below.
    EXPECT_NE(plain.find("status 36053"), std::string::npos) << run.output;
    // A field the layer reads before giving the object its own answers 'x' here in place of
    // undefined, and a plain assignment to such a field goes to the inherited setter and is lost.
    // Object literals, defineProperty and objects without a prototype are not affected, so state
    // has to be created in one of those ways. The same holds for tables keyed by enum: TEXTURE_2D
    // is 3553, or 256 + 7 * 471, so it is among the planted numbers and a missing entry would read
    // as 'x'.
    EXPECT_EQ(planted, plain);
  }
}

} // namespace
} // namespace zelo::test
