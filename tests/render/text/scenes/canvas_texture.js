// A browser game's way to show text: draw it into a 2D canvas, upload the
// canvas as a texture and draw a textured quad over the whole screen.
var screen = document.createElement('canvas');
var gl = screen.getContext('webgl');
var label = document.createElement('canvas');
label.width = 128;
label.height = 64;
var ctx = label.getContext('2d');
ctx.font = 'bold 28px sans-serif';
ctx.fillStyle = '#ffff00';
ctx.textAlign = 'center';
ctx.textBaseline = 'middle';
ctx.fillText('Hi 你好', 64, 32);

function fail(message) { alert('FAIL ' + message); }
function shader(type, source) {
  var s = gl.createShader(type);
  gl.shaderSource(s, source);
  gl.compileShader(s);
  if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) fail('compile: ' + gl.getShaderInfoLog(s));
  return s;
}
var p = gl.createProgram();
gl.attachShader(p, shader(gl.VERTEX_SHADER,
  'attribute vec2 pos; varying vec2 uv;' +
  'void main() { uv = vec2(pos.x + 1.0, 1.0 - pos.y) * 0.5; gl_Position = vec4(pos, 0.0, 1.0); }'));
gl.attachShader(p, shader(gl.FRAGMENT_SHADER,
  'precision mediump float; varying vec2 uv; uniform sampler2D tex;' +
  'void main() { gl_FragColor = texture2D(tex, uv); }'));
gl.linkProgram(p);
if (!gl.getProgramParameter(p, gl.LINK_STATUS)) fail('link');
var quad = gl.createBuffer();
gl.bindBuffer(gl.ARRAY_BUFFER, quad);
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
var texture = gl.createTexture();
gl.bindTexture(gl.TEXTURE_2D, texture);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, label);
if (gl.getError() !== gl.NO_ERROR) fail('upload');
var where = gl.getAttribLocation(p, 'pos');
var drawn = false;
function frame() {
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
  if (!drawn) { drawn = true; alert('DRAWN'); }
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
