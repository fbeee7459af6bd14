// Shaders compute in full floats whatever precision they declare, as a
// desktop browser's do. Every case draws a canvas full of tiles side by side
// on exact pixel boundaries, each the last tile of a square atlas (the one
// whose texture coordinates reach 1, where the fewest bits are left), with a
// projection matrix as 2D engines make theirs; every other tile of the
// atlas, and so every texel beside the drawn one, is magenta. Cases run over
// each precision each shader may declare, as a default statement or on its
// declarations, each filter, and atlases and tiles of several sizes; a
// pixel that is not the tile's green is a seam. The fragment shader also
// adds 2^-13 to 1, which half floats lose. Each wrong answer is logged as
// FAIL.
var failures = 0, cases = 0;
function fail(what) {
  failures++;
  if (failures <= 20) console.log('FAIL ' + what);
}
var W = 1000, H = 600;
var canvas = document.createElement('canvas');
canvas.width = W;
canvas.height = H;
document.body.appendChild(canvas);
var gl = canvas.getContext('webgl', { antialias: false });

function compile(type, text) {
  var s = gl.createShader(type);
  gl.shaderSource(s, text);
  gl.compileShader(s);
  if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) fail('compile: ' + gl.getShaderInfoLog(s) + '\n' + text);
  return s;
}
function link(vs, fs) {
  var p = gl.createProgram();
  gl.attachShader(p, compile(gl.VERTEX_SHADER, vs));
  gl.attachShader(p, compile(gl.FRAGMENT_SHADER, fs));
  gl.bindAttribLocation(p, 0, 'place');
  gl.bindAttribLocation(p, 1, 'uv');
  gl.linkProgram(p);
  return p;
}

// A shader's precision: a default statement, or the word on each
// declaration under a highp default.
function forms(stage) {
  var out = [];
  ['lowp', 'mediump', 'highp'].forEach(function (p) {
    out.push({ name: stage + ' default ' + p, head: 'precision ' + p + ' float;', word: '' });
    out.push({ name: stage + ' declared ' + p, head: 'precision highp float;', word: p + ' ' });
  });
  return out;
}
function vertexShader(f) {
  return f.head + ' attribute ' + f.word + 'vec2 place; attribute ' + f.word + 'vec2 uv;' +
         ' uniform ' + f.word + 'mat4 projection; varying ' + f.word + 'vec2 v;' +
         ' void main() { v = uv; gl_Position = projection * vec4(place, 0.0, 1.0); }';
}
function fragmentShader(f) {
  return f.head + ' uniform sampler2D atlas; uniform ' + f.word + 'float tiny; varying ' + f.word + 'vec2 v;' +
         ' void main() { ' + f.word + 'float one = 1.0 + tiny;' +
         ' gl_FragColor = one > 1.0 ? texture2D(atlas, v) : vec4(1.0, 1.0, 0.0, 1.0); }';
}

// A square atlas of tiles: the last one green, every other magenta.
function atlas(size, tile) {
  var pixels = new Uint8Array(size * size * 4);
  for (var y = 0; y < size; y++)
    for (var x = 0; x < size; x++) {
      var last = x >= size - tile && y >= size - tile, i = (y * size + x) * 4;
      pixels[i] = last ? 0 : 255; pixels[i + 1] = last ? 255 : 0; pixels[i + 2] = last ? 0 : 255; pixels[i + 3] = 255;
    }
  var t = gl.createTexture();
  gl.bindTexture(gl.TEXTURE_2D, t);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, size, size, 0, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.REPEAT);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.REPEAT);
  return t;
}

// Two triangles a tile, covering the canvas.
function tiles(size, tile) {
  var u0 = 1 - tile / size, data = [];
  for (var top = 0; top < H; top += tile)
    for (var left = 0; left < W; left += tile) {
      var r = left + tile, b = top + tile;
      data.push(left, top, u0, u0, left, b, u0, 1, r, top, 1, u0, r, top, 1, u0, left, b, u0, 1, r, b, 1, 1);
    }
  var buffer = gl.createBuffer();
  gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(data), gl.STATIC_DRAW);
  return { buffer: buffer, count: data.length / 4 };
}

var projection = new Float32Array([2 / W, 0, 0, 0, 0, -2 / H, 0, 0, 0, 0, -1, 0, -1, 1, 0, 1]);
var pixels = new Uint8Array(W * H * 4);
function drawCase(name, program, quads, filter) {
  cases++;
  gl.useProgram(program);
  gl.uniformMatrix4fv(gl.getUniformLocation(program, 'projection'), false, projection);
  gl.uniform1f(gl.getUniformLocation(program, 'tiny'), Math.pow(2, -13));
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, filter);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, filter);
  gl.bindBuffer(gl.ARRAY_BUFFER, quads.buffer);
  gl.enableVertexAttribArray(0);
  gl.enableVertexAttribArray(1);
  gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 16, 0);
  gl.vertexAttribPointer(1, 2, gl.FLOAT, false, 16, 8);
  gl.clearColor(0, 0, 0, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  gl.drawArrays(gl.TRIANGLES, 0, quads.count);
  gl.readPixels(0, 0, W, H, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
  var wrong = 0, first = null;
  for (var i = 0; i < W * H; i++) {
    if (pixels[i * 4] === 0 && pixels[i * 4 + 1] === 255 && pixels[i * 4 + 2] === 0) continue;
    if (!first) first = (i % W) + ',' + (H - 1 - Math.floor(i / W)) + ' is ' + Array.prototype.slice.call(pixels, i * 4, i * 4 + 3);
    wrong++;
  }
  if (wrong) fail(name + ': ' + wrong + ' pixels not the tile\'s, first at ' + first);
}

var programs = [];
forms('vertex').forEach(function (v) {
  forms('fragment').forEach(function (f) {
    programs.push({ name: v.name + ', ' + f.name, program: link(vertexShader(v), fragmentShader(f)) });
  });
});
[[64, 32], [512, 16], [2048, 64]].forEach(function (sizes) {
  var texture = atlas(sizes[0], sizes[1]), quads = tiles(sizes[0], sizes[1]);
  programs.forEach(function (p) {
    [[gl.LINEAR, 'linear'], [gl.NEAREST, 'nearest']].forEach(function (filter) {
      drawCase(p.name + ', ' + filter[1] + ', atlas ' + sizes[0] + ' tile ' + sizes[1], p.program, quads, filter[0]);
    });
  });
  gl.deleteTexture(texture);
  gl.deleteBuffer(quads.buffer);
});

// A uniform still has one precision in both shaders: drawing in full
// floats changes what runs, not what links.
var mismatched = link('uniform vec4 shade; void main() { gl_Position = shade; }',
                      'precision mediump float; uniform vec4 shade; void main() { gl_FragColor = shade; }');
if (gl.getProgramParameter(mismatched, gl.LINK_STATUS)) fail('a uniform of two precisions linked');
if (gl.getError() !== gl.NO_ERROR) fail('a GL error');

console.log(failures ? 'precision page: ' + failures + ' of ' + cases + ' cases failed'
                     : 'precision page: all checks passed (' + cases + ' cases)');
