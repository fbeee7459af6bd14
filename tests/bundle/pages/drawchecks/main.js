// What a draw is checked against changes between draws of the same
// arguments: index data, attachment sizes, sampler units. Each answer must
// follow the change; uniform values of every form must reach the shader as
// given. Each wrong answer is logged as FAIL.
var failures = 0;
function expect(what, got, want) {
  if (got === want) return;
  failures++;
  console.log('FAIL ' + what + ': got ' + JSON.stringify(got) + ', want ' + JSON.stringify(want));
}
var canvas = document.createElement('canvas');
canvas.width = 16;
canvas.height = 16;
document.body.appendChild(canvas);
var gl = canvas.getContext('webgl');

function compile(type, text) {
  var s = gl.createShader(type);
  gl.shaderSource(s, text);
  gl.compileShader(s);
  return s;
}
var program = gl.createProgram();
gl.attachShader(program, compile(gl.VERTEX_SHADER,
  'attribute vec2 pos; uniform mat4 place; void main() { gl_Position = place * vec4(pos, 0.0, 1.0); }'));
gl.attachShader(program, compile(gl.FRAGMENT_SHADER,
  'precision mediump float; uniform sampler2D tex[2]; uniform vec4 colours[2]; uniform vec3 mix3; uniform ivec2 pick;' +
  'void main() { vec4 c = colours[pick.y] * vec4(mix3, 1.0);' +
  '  if (pick.x == 7) c += texture2D(tex[0], vec2(0.5)) + texture2D(tex[1], vec2(0.5));' +
  '  gl_FragColor = c; }'));
gl.linkProgram(program);
gl.useProgram(program);
var u = {};
['place', 'tex', 'colours', 'mix3', 'pick'].forEach(function (name) { u[name] = gl.getUniformLocation(program, name); });

var vertices = gl.createBuffer();
gl.bindBuffer(gl.ARRAY_BUFFER, vertices);
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 3, -1, -1, 3]), gl.STATIC_DRAW);
gl.enableVertexAttribArray(0);
gl.vertexAttribPointer(gl.getAttribLocation(program, 'pos'), 2, gl.FLOAT, false, 0, 0);
var indices = gl.createBuffer();
gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, indices);
gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, new Uint16Array([0, 1, 2]), gl.STATIC_DRAW);

function draw(what, want) {
  gl.drawElements(gl.TRIANGLES, 3, gl.UNSIGNED_SHORT, 0);
  expect(what, gl.getError(), want);
}
function texture(size) {
  var t = gl.createTexture();
  gl.bindTexture(gl.TEXTURE_2D, t);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, size, size, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
  return t;
}

// Values: a view at an offset into a larger buffer, an array, scalars.
var identity = new Float32Array([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]);
gl.uniformMatrix4fv(u.place, false, identity);
var store = new Float32Array([9, 0, 0, 0, 0, 0.25, 0.5, 1, 1]);
gl.uniform4fv(u.colours, new Float32Array(store.buffer, 4, 8));
gl.uniform3f(u.mix3, 1, 0.5, 1);
gl.uniform2i(u.pick, 0, 1);
gl.uniform1iv(u.tex, [1, 2]);
draw('a draw with its uniforms set', gl.NO_ERROR);
var pixel = new Uint8Array(4);
gl.readPixels(8, 8, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
expect('the uniforms drawn', Array.prototype.join.call(pixel), '64,64,255,255');

gl.bufferSubData(gl.ELEMENT_ARRAY_BUFFER, 4, new Uint16Array([7]));
draw('an index past the vertices written in place', gl.INVALID_OPERATION);
gl.bufferSubData(gl.ELEMENT_ARRAY_BUFFER, 4, new Uint16Array([2]));
draw('the index put back', gl.NO_ERROR);
gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, new Uint16Array([5, 1, 2]), gl.STATIC_DRAW);
draw('an index past the vertices in new data', gl.INVALID_OPERATION);
gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, new Uint16Array([0, 1, 2]), gl.STATIC_DRAW);

var colour = texture(16);
var depth = gl.createRenderbuffer();
gl.bindRenderbuffer(gl.RENDERBUFFER, depth);
gl.renderbufferStorage(gl.RENDERBUFFER, gl.DEPTH_COMPONENT16, 16, 16);
var fb = gl.createFramebuffer();
gl.bindFramebuffer(gl.FRAMEBUFFER, fb);
gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, colour, 0);
gl.framebufferRenderbuffer(gl.FRAMEBUFFER, gl.DEPTH_ATTACHMENT, gl.RENDERBUFFER, depth);
draw('a complete framebuffer', gl.NO_ERROR);
gl.renderbufferStorage(gl.RENDERBUFFER, gl.DEPTH_COMPONENT16, 8, 8);
draw('the depth attachment resized', gl.INVALID_FRAMEBUFFER_OPERATION);
gl.renderbufferStorage(gl.RENDERBUFFER, gl.DEPTH_COMPONENT16, 16, 16);
draw('the depth attachment sized back', gl.NO_ERROR);
gl.bindTexture(gl.TEXTURE_2D, colour);
gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 4, 4, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
draw('the colour texture resized', gl.INVALID_FRAMEBUFFER_OPERATION);
gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 16, 16, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
draw('the colour texture sized back', gl.NO_ERROR);
gl.framebufferRenderbuffer(gl.FRAMEBUFFER, gl.DEPTH_ATTACHMENT, gl.RENDERBUFFER, null);
gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, null, 0);
draw('the attachments removed', gl.INVALID_FRAMEBUFFER_OPERATION);
gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, colour, 0);

gl.activeTexture(gl.TEXTURE1);
gl.bindTexture(gl.TEXTURE_2D, texture(4));
gl.activeTexture(gl.TEXTURE2);
gl.bindTexture(gl.TEXTURE_2D, colour);
draw('the second sampler reads the framebuffer', gl.INVALID_OPERATION);
gl.uniform1iv(u.tex, [2, 1]);
draw('the first sampler reads the framebuffer', gl.INVALID_OPERATION);
gl.uniform1i(gl.getUniformLocation(program, 'tex[0]'), 1);
draw('no sampler reads the framebuffer', gl.NO_ERROR);

// A buffer deleted while a vertex array that is not bound still reads it
// stays alive there; the bound one lets go of it at once.
gl.bindFramebuffer(gl.FRAMEBUFFER, null);
var red = gl.createProgram();
gl.attachShader(red, compile(gl.VERTEX_SHADER, 'attribute vec2 a; void main() { gl_Position = vec4(a, 0.0, 1.0); }'));
gl.attachShader(red, compile(gl.FRAGMENT_SHADER, 'void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }'));
gl.bindAttribLocation(red, 0, 'a');
gl.linkProgram(red);
gl.useProgram(red);
var vaos = gl.getExtension('OES_vertex_array_object');
function arrayWithBuffer() {
  var vao = vaos.createVertexArrayOES();
  vaos.bindVertexArrayOES(vao);
  var b = gl.createBuffer();
  gl.bindBuffer(gl.ARRAY_BUFFER, b);
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
  gl.enableVertexAttribArray(0);
  gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
  return { vao: vao, buffer: b };
}
var kept = arrayWithBuffer();
vaos.bindVertexArrayOES(null);
gl.deleteBuffer(kept.buffer);
// A new buffer may take the deleted one's name; the vertex array keeps the old.
gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
gl.bufferData(gl.ARRAY_BUFFER, 4, gl.STATIC_DRAW);
vaos.bindVertexArrayOES(kept.vao);
gl.clearColor(0, 0, 0, 0);
gl.clear(gl.COLOR_BUFFER_BIT);
gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
expect('a draw through a vertex array holding a deleted buffer', gl.getError(), gl.NO_ERROR);
gl.readPixels(8, 8, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
expect('what it drew', Array.prototype.join.call(pixel), '255,0,0,255');
var dropped = arrayWithBuffer();
gl.deleteBuffer(dropped.buffer);
gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
expect('a draw through the bound array whose buffer was deleted', gl.getError(), gl.INVALID_OPERATION);

// A plain draw whose every attribute steps per instance draws; an
// instanced one needs an attribute that steps per vertex.
var instancing = gl.getExtension('ANGLE_instanced_arrays');
vaos.bindVertexArrayOES(kept.vao);
instancing.vertexAttribDivisorANGLE(0, 1);
gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
expect('a plain draw with every attribute instanced', gl.getError(), gl.NO_ERROR);
instancing.drawArraysInstancedANGLE(gl.TRIANGLE_STRIP, 0, 4, 1);
expect('an instanced draw with every attribute instanced', gl.getError(), gl.INVALID_OPERATION);
instancing.vertexAttribDivisorANGLE(0, 0);
vaos.bindVertexArrayOES(null);

// FLOAT reads are an unknown type until a float texture extension is on.
gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.FLOAT, new Float32Array(4));
expect('a FLOAT read before the float extension', gl.getError(), gl.INVALID_ENUM);
gl.getExtension('OES_texture_float');
gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.FLOAT, new Float32Array(4));
expect('a FLOAT read of an 8-bit buffer', gl.getError(), gl.INVALID_OPERATION);
console.log('drawchecks page: ' + (failures ? failures + ' checks failed' : 'all checks passed'));
