// The demo game: an animated WebGL scene (a shaded sky, a turning textured
// cube and a ring of glowing sprites, all textures made in script), plus the
// engine's frames, timers, input and error reporting through the
// browser-like layer, and a title and score drawn as canvas text.
var drawn = 0;
var presses = 0;
var started = performance.now();

console.log('demo: started on ' + navigator.userAgent + ', screen ' + innerWidth + 'x' + innerHeight +
            ', thread mode ' + morixConfig.threadMode);

var canvas = document.createElement('canvas');
canvas.width = innerWidth;
canvas.height = innerHeight;
var gl = canvas.getContext('webgl');

function compile(type, source) {
  var shader = gl.createShader(type);
  gl.shaderSource(shader, source);
  gl.compileShader(shader);
  if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS))
    console.error('demo: shader: ' + gl.getShaderInfoLog(shader));
  return shader;
}
function program(vs, fs) {
  var p = gl.createProgram();
  gl.attachShader(p, compile(gl.VERTEX_SHADER, vs));
  gl.attachShader(p, compile(gl.FRAGMENT_SHADER, fs));
  gl.linkProgram(p);
  if (!gl.getProgramParameter(p, gl.LINK_STATUS)) console.error('demo: link: ' + gl.getProgramInfoLog(p));
  return p;
}
function arrayBuffer(data, target) {
  var b = gl.createBuffer();
  gl.bindBuffer(target || gl.ARRAY_BUFFER, b);
  gl.bufferData(target || gl.ARRAY_BUFFER, data, gl.STATIC_DRAW);
  return b;
}
function texture(size, paint) {
  var pixels = new Uint8Array(size * size * 4);
  for (var y = 0; y < size; y++) for (var x = 0; x < size; x++) pixels.set(paint(x, y), (y * size + x) * 4);
  var t = gl.createTexture();
  gl.bindTexture(gl.TEXTURE_2D, t);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, size, size, 0, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
  return t;
}

// ---- the sky: a full-screen quad shaded by time ----
var sky = program(
  'attribute vec2 pos; varying vec2 v; void main() { v = pos * 0.5 + 0.5; gl_Position = vec4(pos, 0.999, 1.0); }',
  'precision mediump float; uniform float time; varying vec2 v;' +
  'void main() { float w = 0.5 + 0.5 * sin(time * 0.7 + v.x * 3.0);' +
  '  gl_FragColor = vec4(mix(vec3(0.05, 0.05, 0.2), vec3(0.2, 0.4, 0.7), v.y) + 0.08 * w, 1.0); }');
var skyQuad = arrayBuffer(new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]));

// ---- the cube: indexed, textured, lit by its face normal ----
var cubeProgram = program(
  'attribute vec3 pos; attribute vec2 uv; attribute vec3 normal; uniform mat4 mvp; uniform mat4 model;' +
  'varying vec2 v; varying float light;' +
  'void main() { v = uv; light = 0.4 + 0.6 * max(dot(normalize((model * vec4(normal, 0.0)).xyz),' +
  '  normalize(vec3(0.4, 0.8, 1.0))), 0.0); gl_Position = mvp * vec4(pos, 1.0); }',
  'precision mediump float; uniform sampler2D tex; varying vec2 v; varying float light;' +
  'void main() { gl_FragColor = vec4(texture2D(tex, v).rgb * light, 1.0); }');
var faces = [[[0, 0, 1], [1, 0, 0], [0, 1, 0]], [[0, 0, -1], [-1, 0, 0], [0, 1, 0]],
             [[1, 0, 0], [0, 0, -1], [0, 1, 0]], [[-1, 0, 0], [0, 0, 1], [0, 1, 0]],
             [[0, 1, 0], [1, 0, 0], [0, 0, -1]], [[0, -1, 0], [1, 0, 0], [0, 0, 1]]];
var cubeData = [], cubeIndices = [];
faces.forEach(function (f, i) {
  var n = f[0], u = f[1], w = f[2];
  [[-1, -1], [1, -1], [1, 1], [-1, 1]].forEach(function (c) {
    cubeData.push(n[0] + u[0] * c[0] + w[0] * c[1], n[1] + u[1] * c[0] + w[1] * c[1],
                  n[2] + u[2] * c[0] + w[2] * c[1], (c[0] + 1) / 2, (c[1] + 1) / 2, n[0], n[1], n[2]);
  });
  cubeIndices.push(i * 4, i * 4 + 1, i * 4 + 2, i * 4, i * 4 + 2, i * 4 + 3);
});
var cubeVertices = arrayBuffer(new Float32Array(cubeData));
var cubeElements = arrayBuffer(new Uint16Array(cubeIndices), gl.ELEMENT_ARRAY_BUFFER);
var crate = texture(64, function (x, y) {
  var edge = x < 4 || y < 4 || x > 59 || y > 59 || Math.abs(x - y) < 3;
  var grain = 20 * Math.sin(y * 0.7 + Math.sin(x * 0.3) * 2);
  return edge ? [90, 50, 20, 255] : [180 + grain, 120 + grain, 60, 255];
});

// ---- the sprites: blended glowing discs ----
var spriteProgram = program(
  'attribute vec2 corner; uniform vec3 place; uniform vec2 aspect; varying vec2 v;' +
  'void main() { v = corner * 0.5 + 0.5; gl_Position = vec4(place.xy + corner * place.z * aspect, 0.0, 1.0); }',
  'precision mediump float; uniform sampler2D tex; uniform vec3 tint; varying vec2 v;' +
  'void main() { vec4 c = texture2D(tex, v); gl_FragColor = vec4(tint * c.rgb, c.a); }');
var spriteQuad = arrayBuffer(new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]));
var glow = texture(32, function (x, y) {
  var d = Math.sqrt((x - 15.5) * (x - 15.5) + (y - 15.5) * (y - 15.5)) / 16;
  var a = Math.max(0, 1 - d);
  return [255, 255, 255, Math.round(255 * a * a)];
});

// ---- the title: 2D canvas text uploaded as a texture, redrawn each second ----
var label = document.createElement('canvas');
label.width = 256;
label.height = 64;
var labelContext = label.getContext('2d');
var labelProgram = program(
  'attribute vec2 corner; uniform vec4 box; varying vec2 v;' +
  'void main() { v = vec2(corner.x, 1.0 - corner.y); gl_Position = vec4(box.xy + corner * box.zw, 0.0, 1.0); }',
  'precision mediump float; uniform sampler2D tex; varying vec2 v;' +
  'void main() { gl_FragColor = texture2D(tex, v); }');
var labelQuad = arrayBuffer(new Float32Array([0, 0, 1, 0, 0, 1, 1, 1]));
var labelTexture = gl.createTexture();
var labelAt = locations(labelProgram, ['@corner', 'box', 'tex']);
function paintLabel(seconds) {
  labelContext.clearRect(0, 0, label.width, label.height);
  labelContext.textBaseline = 'top';
  labelContext.font = 'bold 26px sans-serif';
  labelContext.strokeStyle = '#102040';
  labelContext.lineWidth = 4;
  labelContext.strokeText('morix 演示', 8, 4);
  labelContext.fillStyle = '#ffe070';
  labelContext.fillText('morix 演示', 8, 4);
  labelContext.font = '18px sans-serif';
  labelContext.fillStyle = 'rgba(255, 255, 255, 0.9)';
  labelContext.fillText('分数 score ' + seconds * 10, 8, 38);
  gl.bindTexture(gl.TEXTURE_2D, labelTexture);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, label);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
}
paintLabel(0);
function drawLabel(w, h) {
  gl.blendFunc(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA);
  gl.useProgram(labelProgram);
  gl.bindBuffer(gl.ARRAY_BUFFER, labelQuad);
  gl.enableVertexAttribArray(labelAt['@corner']);
  gl.vertexAttribPointer(labelAt['@corner'], 2, gl.FLOAT, false, 0, 0);
  gl.bindTexture(gl.TEXTURE_2D, labelTexture);
  gl.uniform1i(labelAt.tex, 0);
  // One texel a pixel, at the top left corner.
  var bw = 2 * label.width / w, bh = 2 * label.height / h;
  gl.uniform4f(labelAt.box, -1, 1 - bh, bw, bh);
  gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
}

// ---- matrices ----
function multiply(a, b) {
  var out = new Float32Array(16);
  for (var r = 0; r < 4; r++) for (var c = 0; c < 4; c++) {
    var s = 0;
    for (var k = 0; k < 4; k++) s += a[k * 4 + r] * b[c * 4 + k];
    out[c * 4 + r] = s;
  }
  return out;
}
function rotation(ax, ay) {
  var cx = Math.cos(ax), sx = Math.sin(ax), cy = Math.cos(ay), sy = Math.sin(ay);
  return multiply([1, 0, 0, 0, 0, cx, sx, 0, 0, -sx, cx, 0, 0, 0, 0, 1],
                  [cy, 0, -sy, 0, 0, 1, 0, 0, sy, 0, cy, 0, 0, 0, 0, 1]);
}

function locations(p, names) {
  var out = {};
  names.forEach(function (n) {
    out[n] = n.charAt(0) === '@' ? gl.getAttribLocation(p, n.substring(1)) : gl.getUniformLocation(p, n);
  });
  return out;
}
var skyAt = locations(sky, ['@pos', 'time']);
var cubeAt = locations(cubeProgram, ['@pos', '@uv', '@normal', 'mvp', 'model', 'tex']);
var spriteAt = locations(spriteProgram, ['@corner', 'place', 'aspect', 'tex', 'tint']);

function draw(now) {
  drawn++;
  var drawStart = performance.now();
  var t = now / 1000;
  var w = gl.drawingBufferWidth, h = gl.drawingBufferHeight;
  gl.viewport(0, 0, w, h);
  gl.clearColor(0, 0, 0, 1);
  gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);

  gl.disable(gl.BLEND);
  gl.disable(gl.DEPTH_TEST);
  gl.useProgram(sky);
  gl.bindBuffer(gl.ARRAY_BUFFER, skyQuad);
  gl.enableVertexAttribArray(skyAt['@pos']);
  gl.vertexAttribPointer(skyAt['@pos'], 2, gl.FLOAT, false, 0, 0);
  gl.uniform1f(skyAt.time, t);
  gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);

  gl.enable(gl.DEPTH_TEST);
  gl.useProgram(cubeProgram);
  var f = 1 / Math.tan(Math.PI / 8), near = 1, far = 30;
  var projection = [f * h / w, 0, 0, 0, 0, f, 0, 0, 0, 0, (far + near) / (near - far), -1,
                    0, 0, 2 * far * near / (near - far), 0];
  var model = rotation(t * 0.6, t * 0.9);
  var view = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -7, 1];
  gl.uniformMatrix4fv(cubeAt.mvp, false, multiply(projection, multiply(view, model)));
  gl.uniformMatrix4fv(cubeAt.model, false, model);
  gl.bindBuffer(gl.ARRAY_BUFFER, cubeVertices);
  gl.enableVertexAttribArray(cubeAt['@pos']);
  gl.vertexAttribPointer(cubeAt['@pos'], 3, gl.FLOAT, false, 32, 0);
  gl.enableVertexAttribArray(cubeAt['@uv']);
  gl.vertexAttribPointer(cubeAt['@uv'], 2, gl.FLOAT, false, 32, 12);
  gl.enableVertexAttribArray(cubeAt['@normal']);
  gl.vertexAttribPointer(cubeAt['@normal'], 3, gl.FLOAT, false, 32, 20);
  gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, cubeElements);
  gl.activeTexture(gl.TEXTURE0);
  gl.bindTexture(gl.TEXTURE_2D, crate);
  gl.uniform1i(cubeAt.tex, 0);
  gl.drawElements(gl.TRIANGLES, cubeIndices.length, gl.UNSIGNED_SHORT, 0);
  gl.disableVertexAttribArray(cubeAt['@uv']);
  gl.disableVertexAttribArray(cubeAt['@normal']);

  gl.disable(gl.DEPTH_TEST);
  gl.enable(gl.BLEND);
  gl.blendFunc(gl.SRC_ALPHA, gl.ONE);
  gl.useProgram(spriteProgram);
  gl.bindBuffer(gl.ARRAY_BUFFER, spriteQuad);
  gl.enableVertexAttribArray(spriteAt['@corner']);
  gl.vertexAttribPointer(spriteAt['@corner'], 2, gl.FLOAT, false, 0, 0);
  gl.bindTexture(gl.TEXTURE_2D, glow);
  gl.uniform1i(spriteAt.tex, 0);
  gl.uniform2f(spriteAt.aspect, h / w, 1);
  for (var i = 0; i < 12; i++) {
    var a = t * 0.8 + i * Math.PI / 6;
    gl.uniform3f(spriteAt.place, Math.cos(a) * 0.75 * h / w, Math.sin(a) * 0.75, 0.12 + 0.04 * Math.sin(t * 3 + i));
    gl.uniform3f(spriteAt.tint, 0.5 + 0.5 * Math.sin(i), 0.5 + 0.5 * Math.sin(i + 2), 0.5 + 0.5 * Math.sin(i + 4));
    gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
  }
  drawLabel(w, h);
  PerfUpdateDt(10, performance.now() - drawStart);
  requestAnimationFrame(draw);
}
requestAnimationFrame(draw);

// Sound: a tap on every press, and background music looping from the start
// (silent on a machine without a sound device). The sounds are files beside
// this script, so they play when the demo runs from its directory.
var tap = new Audio('tap.wav');
var music = new Audio('music.mp3');
music.loop = true;
music.volume = 0.6;
music.play().then(function () {
  console.log('demo: music playing');
}, function () {
  console.log('demo: no music: the demo runs from the bundle, not from its directory');
});
// The engine's performance overlay: frame delay (white), render time (red),
// script frame time (green) and the demo's own draw time (orange, 4 pixels
// a millisecond).
PerfShow(1);
PerfAddData(10, 0xFFFFAA00, 4, 0);
// Everything is made: the launch overlay may go (it stays at least 2 s).
morix.callMethod(-1, false, 'JSBridge', 'setTips:', '[["Made in script"]]');
morix.callMethod(-1, false, 'JSBridge', 'loading:', '[100]');

// A finger or a mouse button going down.
document.addEventListener('pointerdown', function (e) {
  presses++;
  tap.play();
  console.log('demo: ' + e.pointerType + ' ' + e.pointerId + ' down at ' + e.clientX + ',' + e.clientY);
});

window.addEventListener('error', function (e) {
  console.log('demo: window saw the error "' + e.message + '"');
});

var ticks = 0;
setInterval(function () {
  ticks++;
  paintLabel(ticks);
  var seconds = (performance.now() - started) / 1000;
  console.log('demo: ' + ticks + ' s: ' + drawn + ' animation frames, ' +
              (drawn / seconds).toFixed(1) + ' fps, ' + presses + ' presses');
}, 1000);

setTimeout(function () {
  throw new Error('demo: thrown on purpose to show how errors are reported');
}, 1500);
