// Every kind of work a stop may catch under way, all at once: sound decodes
// of distinct URLs (Ogg, WAV, MP3), looping videos, a slow download, a
// request to a server that never answers every few frames, WebGL frames
// drawn from element and vertex buffers with a video texture, a line of
// text (whose first drawing on a fresh cache writes the default font), and
// a localStorage write each frame. DOWNLOAD is set by the test.
// GAME RUNNING once everything has started.
var keep = [];
var sounds = ['long.ogg', 'long.wav', 'tone.mp3'];
for (var i = 0; i < 24; i++) {
  var audio = new Audio(sounds[i % 3] + '?' + i);
  audio.play().catch(function () {});
  keep.push(audio);
}
for (var i = 0; i < 2; i++) {
  var video = document.createElement('video');
  video.muted = true;
  video.loop = true;
  video.src = 'bars.mp4?' + i;
  video.play().catch(function () {});
  keep.push(video);
}
var request = new XMLHttpRequest();
request.open('GET', DOWNLOAD);
request.send();
keep.push(request);

var canvas = document.createElement('canvas');
canvas.width = innerWidth;
canvas.height = innerHeight;
var gl = canvas.getContext('webgl');
var program = gl.createProgram();
[[gl.VERTEX_SHADER, 'attribute vec2 p; varying vec2 t; void main() { t = p * 0.5 + 0.5; gl_Position = vec4(p, 0.0, 1.0); }'],
 [gl.FRAGMENT_SHADER, 'precision mediump float; uniform sampler2D s; varying vec2 t; void main() { gl_FragColor = texture2D(s, t) + vec4(0.2); }']]
  .forEach(function (part) {
    var shader = gl.createShader(part[0]);
    gl.shaderSource(shader, part[1]);
    gl.compileShader(shader);
    gl.attachShader(program, shader);
  });
gl.linkProgram(program);
gl.useProgram(program);
gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, 1, 1, -1, 1]), gl.STATIC_DRAW);
gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, gl.createBuffer());
gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, new Uint16Array([0, 1, 2, 0, 2, 3]), gl.STATIC_DRAW);
gl.enableVertexAttribArray(0);
gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);

var SILENT = DOWNLOAD.replace(/\/blob\/.*$/, '/never');
var text = document.createElement('canvas').getContext('2d');

var frame = 0;
function draw() {
  frame++;
  localStorage.setItem('frame', String(frame));
  text.fillText('frame ' + frame, 4, 20);
  if (frame % 5 === 1) {
    var silent = new XMLHttpRequest();
    silent.open('GET', SILENT + '?' + frame);
    silent.send();
  }
  if (keep[24].readyState >= 2) gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, keep[24]);
  gl.clearColor(frame % 2, 0.3, 0.6, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  gl.drawElements(gl.TRIANGLES, 6, gl.UNSIGNED_SHORT, 0);
  requestAnimationFrame(draw);
}
requestAnimationFrame(draw);
console.log('GAME RUNNING');
