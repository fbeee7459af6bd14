// A game that draws a new picture at every animation frame: a full-screen
// quad shaded from the time, as a game's sky is. The launch overlay goes
// at once.
morix.callMethod(-1, false, 'JSBridge', 'hideSplash', '[]');
var canvas = document.createElement('canvas');
canvas.width = innerWidth;
canvas.height = innerHeight;
document.body.appendChild(canvas);
var gl = canvas.getContext('webgl');
function shader(type, source) {
  var s = gl.createShader(type);
  gl.shaderSource(s, source);
  gl.compileShader(s);
  return s;
}
var program = gl.createProgram();
gl.attachShader(program, shader(gl.VERTEX_SHADER,
    'attribute vec2 pos; varying vec2 v;' +
    'void main() { v = pos * 0.5 + 0.5; gl_Position = vec4(pos, 0.0, 1.0); }'));
gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
    'precision mediump float; varying vec2 v; uniform float time;' +
    'void main() { float w = 0.5 + 0.5 * sin(time * 0.7 + v.x * 3.0);' +
    ' gl_FragColor = vec4(mix(vec3(0.05, 0.05, 0.2), vec3(0.2, 0.4, 0.7), v.y) + 0.08 * w, 1.0); }'));
gl.bindAttribLocation(program, 0, 'pos');
gl.linkProgram(program);
gl.useProgram(program);
gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
gl.enableVertexAttribArray(0);
gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
var time = gl.getUniformLocation(program, 'time');
function draw(now) {
  gl.uniform1f(time, now / 1000);
  gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
  requestAnimationFrame(draw);
}
requestAnimationFrame(draw);
