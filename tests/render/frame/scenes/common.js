// Shared by the scenes: a WebGL 1 context and small helpers, as a browser
// game would write them.
var canvas = document.createElement('canvas');
canvas.width = innerWidth;
canvas.height = innerHeight;
var gl = canvas.getContext('webgl');
function fail(message) { alert('FAIL ' + message); }
function shader(type, source) {
  var s = gl.createShader(type);
  gl.shaderSource(s, source);
  gl.compileShader(s);
  if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) fail('compile: ' + gl.getShaderInfoLog(s));
  return s;
}
function program(vs, fs) {
  var p = gl.createProgram();
  gl.attachShader(p, shader(gl.VERTEX_SHADER, vs));
  gl.attachShader(p, shader(gl.FRAGMENT_SHADER, fs));
  gl.linkProgram(p);
  if (!gl.getProgramParameter(p, gl.LINK_STATUS)) fail('link: ' + gl.getProgramInfoLog(p));
  return p;
}
function buffer(target, data) {
  var b = gl.createBuffer();
  gl.bindBuffer(target, b);
  gl.bufferData(target, data, gl.STATIC_DRAW);
  return b;
}
var drawnOnce = false;
function every(frame) {
  function tick(now) {
    frame(now);
    if (!drawnOnce) { drawnOnce = true; alert('DRAWN'); }
    requestAnimationFrame(tick);
  }
  requestAnimationFrame(tick);
}
