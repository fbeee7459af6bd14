// A browser WebGL 1 page: a texture from new Image(), drawn on a
// full-screen quad, read back at the centre of each quarter.
var canvas = document.createElement('canvas');
canvas.width = innerWidth;
canvas.height = innerHeight;
var gl = canvas.getContext('webgl');
function shader(type, source) {
  var s = gl.createShader(type);
  gl.shaderSource(s, source);
  gl.compileShader(s);
  return s;
}
var prog = gl.createProgram();
gl.attachShader(prog, shader(gl.VERTEX_SHADER,
  'attribute vec2 pos; varying vec2 uv; void main() { uv = pos * 0.5 + 0.5; gl_Position = vec4(pos, 0.0, 1.0); }'));
gl.attachShader(prog, shader(gl.FRAGMENT_SHADER,
  'precision mediump float; varying vec2 uv; uniform sampler2D tex; void main() { gl_FragColor = texture2D(tex, uv); }'));
gl.linkProgram(prog);
var quad = gl.createBuffer();
gl.bindBuffer(gl.ARRAY_BUFFER, quad);
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);

function textureOf(image) {
  var t = gl.createTexture();
  gl.bindTexture(gl.TEXTURE_2D, t);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, image);
  return t;
}
function drawAndRead(t) {
  gl.viewport(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight);
  gl.clearColor(0, 0, 0, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  gl.useProgram(prog);
  gl.bindTexture(gl.TEXTURE_2D, t);
  gl.bindBuffer(gl.ARRAY_BUFFER, quad);
  var where = gl.getAttribLocation(prog, 'pos');
  gl.enableVertexAttribArray(where);
  gl.vertexAttribPointer(where, 2, gl.FLOAT, false, 0, 0);
  gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
  var out = [];
  [[16, 16], [48, 16], [16, 48], [48, 48]].forEach(function (p) {
    var px = new Uint8Array(4);
    gl.readPixels(p[0], p[1], 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
    out.push(px[0] + ',' + px[1] + ',' + px[2] + ',' + px[3]);
  });
  return out.join(' ');
}

var image = document.createElement('img');
var events = [];
image.addEventListener('load', function () { events.push('listener'); });
image.onload = function () {
  events.push('onload');
  alert('SIZE ' + image.width + ' ' + image.height + ' ' + image.naturalWidth + ' ' +
        image.complete + ' ' + (image instanceof HTMLImageElement) + ' ' + events.join('+'));
  alert('PLAIN ' + drawAndRead(textureOf(image)));
  // Uploaded once, its pixels were dropped: this upload restores them.
  alert('AGAIN ' + drawAndRead(textureOf(image)));
  gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, true);
  alert('FLIPPED ' + drawAndRead(textureOf(image)));
  gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, false);
  image.decode().then(function () { alert('DECODED'); });
};
image.onerror = function () { alert('FAIL load'); };
image.src = 'quad.gif';
var broken = new Image();
broken.onerror = function () { alert('BROKEN ' + broken.complete + ' ' + broken.naturalWidth); };
broken.src = 'missing.png';
// A half-transparent pixel, premultiplied on upload as a browser does.
var alphaImage = new Image();
alphaImage.onload = function () {
  gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);
  var t = textureOf(alphaImage);
  gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
  alert('PREMULTIPLIED ' + drawAndRead(t).split(' ')[0]);
};
alphaImage.src = 'alpha.png';
// Loaders that fetch a blob and show it through an object URL; a revoked
// URL names nothing.
var request = new XMLHttpRequest();
request.open('GET', 'quad.gif');
request.responseType = 'blob';
request.onload = function () {
  var url = URL.createObjectURL(request.response);
  var fromBlob = new Image();
  fromBlob.onload = function () {
    URL.revokeObjectURL(url);
    var revoked = new Image();
    revoked.onerror = function () { alert('REVOKED ' + revoked.complete); };
    revoked.onload = function () { alert('FAIL revoked URL loaded'); };
    revoked.src = url;
    alert('BLOB ' + /^blob:/.test(url) + ' ' + fromBlob.naturalWidth + 'x' + fromBlob.naturalHeight + ' ' +
          drawAndRead(textureOf(fromBlob)).split(' ')[0]);
  };
  fromBlob.onerror = function () { alert('FAIL blob image'); };
  fromBlob.src = url;
};
request.send();
