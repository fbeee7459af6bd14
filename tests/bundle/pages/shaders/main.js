// Shaders as engines write them: extension directives behind the
// preprocessor, words that later GLSL versions reserve used as names, and
// texts far beyond what a browser compiles, which are refused before the
// driver sees them. Each wrong answer is logged as FAIL.
var failures = 0;
function expect(what, got, want) {
  if (got === want) return;
  failures++;
  console.log('FAIL ' + what + ': got ' + JSON.stringify(got) + ', want ' + JSON.stringify(want));
}

var canvas = document.createElement('canvas');
canvas.width = innerWidth;
canvas.height = innerHeight;
document.body.appendChild(canvas);
var gl = canvas.getContext('webgl');
function shaderOf(type, source) {
  var shader = gl.createShader(type);
  gl.shaderSource(shader, source);
  gl.compileShader(shader);
  return shader;
}
function compile(type, source) {
  var shader = shaderOf(type, source);
  return { ok: gl.getShaderParameter(shader, gl.COMPILE_STATUS), log: gl.getShaderInfoLog(shader) };
}
function fragment(body) {
  return 'precision mediump float;\n' + body + '\nvoid main() { gl_FragColor = vec4(1.0); }\n';
}

var fragments = [
  ['unknown extension in #if 0', '#if 0\n#extension GL_FOO_bar : require\n#endif\n' + fragment(''), true],
  ['derivatives behind an undefined macro', '#ifdef GL_OES_standard_derivatives\n' +
   '#extension GL_OES_standard_derivatives : enable\n#endif\n' + fragment(''), true],
  ['extension in a block comment', '/*\n#extension GL_FOO_bar : require\n*/\n' + fragment(''), true],
  ['version in a comment', '// #version 300 es\n/*\n#version 300 es\n*/\n' + fragment(''), true],
  ['version 100 first', '#version 100\n' + fragment(''), true],
  ['version 300 es', '#version 300 es\n' + fragment(''), false],
  ['live unknown extension', '#extension GL_FOO_bar : require\n' + fragment(''), false],
  ['derivatives not enabled', '#extension GL_OES_standard_derivatives : enable\n' + fragment(''), false],
  ['unknown extension in #else', '#if 1\n#else\n#extension GL_FOO_bar : require\n#endif\n' + fragment(''), true],
  ['unknown extension under #if 1', '#if 1\n#extension GL_FOO_bar : require\n#endif\n' + fragment(''), false],
  ['later words as names', fragment('float uint(float case) { float length = case; return length; }\n' +
   'float samplerCubeArray = 1.0;'), true]
];
fragments.forEach(function (c) {
  var result = compile(gl.FRAGMENT_SHADER, c[1]);
  expect(c[0] + ' (' + result.log + ')', result.ok, c[2]);
});

// A program whose names are words later GLSL versions take: the script
// sees and uses them as written, and the draw reads what it set.
function laterWordsProgram() {
  var p = gl.createProgram();
  gl.attachShader(p, shaderOf(gl.VERTEX_SHADER, 'attribute vec2 uvec2;\nattribute float dmat3;\n' +
    'void main() { gl_Position = vec4(uvec2, 0.0, dmat3); }\n'));
  gl.attachShader(p, shaderOf(gl.FRAGMENT_SHADER, 'precision mediump float;\nstruct uint { vec4 length; };\n' +
    'uniform uint dmat2;\nuniform float filter[2];\n' +
    'void main() { gl_FragColor = dmat2.length + vec4(filter[1]) * length(dmat2.length.xz); }\n'));
  gl.bindAttribLocation(p, 3, 'dmat3');
  gl.linkProgram(p);
  return p;
}
function activeNames(p, count, get) {
  var names = [];
  for (var i = 0; i < gl.getProgramParameter(p, count); i++) names.push(get.call(gl, p, i).name);
  return names.sort().join(',');
}
var words = laterWordsProgram();
expect('later words link (' + gl.getProgramInfoLog(words) + ')', gl.getProgramParameter(words, gl.LINK_STATUS), true);
expect('later words attributes', activeNames(words, gl.ACTIVE_ATTRIBUTES, gl.getActiveAttrib), 'dmat3,uvec2');
expect('later words uniforms', activeNames(words, gl.ACTIVE_UNIFORMS, gl.getActiveUniform), 'dmat2.length,filter[0]');
expect('bound later word', gl.getAttribLocation(words, 'dmat3'), 3);
expect('filter[1] has a location', gl.getUniformLocation(words, 'filter[1]') !== null, true);
gl.useProgram(words);
var member = gl.getUniformLocation(words, 'dmat2.length');
gl.uniform4f(member, 0, 1, 0, 1);
expect('member read back', Array.prototype.join.call(gl.getUniform(words, member)), '0,1,0,1');
gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 3, -1, -1, 3]), gl.STATIC_DRAW);
var corner = gl.getAttribLocation(words, 'uvec2');
gl.enableVertexAttribArray(corner);
gl.vertexAttribPointer(corner, 2, gl.FLOAT, false, 0, 0);
gl.vertexAttrib1f(3, 1);
gl.clearColor(1, 0, 0, 1);
gl.clear(gl.COLOR_BUFFER_BIT);
gl.drawArrays(gl.TRIANGLES, 0, 3);
var pixel = new Uint8Array(4);
gl.readPixels(1, 1, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
expect('later words draw', Array.prototype.join.call(pixel), '0,255,0,255');
expect('no error after later words', gl.getError(), gl.NO_ERROR);

gl.getExtension('OES_standard_derivatives');
expect('derivatives once enabled', compile(gl.FRAGMENT_SHADER, '#extension GL_OES_standard_derivatives : enable\n' +
  'precision mediump float;\nvoid main() { gl_FragColor = vec4(dFdx(gl_FragCoord.x)); }\n').ok, true);

// Forms browsers compile, each drawn over the whole canvas: green where the
// text compiled and meant what it says.
function drawnPixel(fragmentSource) {
  var p = gl.createProgram();
  gl.attachShader(p, shaderOf(gl.VERTEX_SHADER, 'attribute vec2 corner;\nvoid main() { gl_Position = vec4(corner, 0.0, 1.0); }\n'));
  var fs = shaderOf(gl.FRAGMENT_SHADER, fragmentSource);
  gl.attachShader(p, fs);
  gl.bindAttribLocation(p, 0, 'corner');
  gl.linkProgram(p);
  if (!gl.getProgramParameter(p, gl.LINK_STATUS)) return 'not linked: ' + gl.getShaderInfoLog(fs) + gl.getProgramInfoLog(p);
  gl.useProgram(p);
  gl.enableVertexAttribArray(0);
  gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
  gl.clear(gl.COLOR_BUFFER_BIT);
  gl.drawArrays(gl.TRIANGLES, 0, 3);
  gl.readPixels(1, 1, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
  return Array.prototype.join.call(pixel);
}
var green = 'vec4(0.0, 1.0, 0.0, 1.0)';
function greenWhen(condition) {
  return 'precision mediump float;\nvoid main() { gl_FragColor = ' + condition + ' ? ' + green + ' : vec4(1.0); }\n';
}
var browserForms = [
  ['extension after a declaration', 'precision mediump float;\nvarying float unused;\n' +
   '#extension GL_OES_standard_derivatives : enable\n' +
   'void main() { gl_FragColor = vec4(dFdx(gl_FragCoord.x) - 1.0, 1.0, 0.0, 1.0); }\n'],
  ['define continued by a backslash', '#define GREEN vec4(0.0, \\\n  1.0, 0.0, \\\n  1.0)\n' +
   'precision mediump float;\nvoid main() { gl_FragColor = GREEN; }\n'],
  ['version 120 in #if 0', '#if 0\n#version 120\n#endif\n' + greenWhen('true')],
  ['version 100 then a late extension', '#version 100\nprecision mediump float;\n' +
   '#extension GL_OES_standard_derivatives : enable\n' +
   'void main() { gl_FragColor = vec4(dFdx(gl_FragCoord.x) - 1.0, 1.0, 0.0, 1.0); }\n'],
  ['comma operator in const initializers', 'precision mediump float;\nconst float one = (0.0, 1.0);\n' +
   'const vec4 shade = vec4((1.0, 0.0), one, (2.0, (3.0,\n 0.0)), 1.0);\n' +
   'void main() { const float mid = (1.0, 0.5); float k = 0.0; float a = (k = 1.0, k);\n' +
   '  gl_FragColor = shade * vec4(1.0, a, 1.0, 1.0) + vec4(0.0, mid - 0.5, 0.0, 0.0); }\n'],
  ['3000 small functions', manyFunctions(3000, 1) + 'void main() { gl_FragColor = vec4(0.0, f2999(0.0), 0.0, 1.0); }\n']
];
// The shader's built-in limits are those getParameter answers.
[['gl_MaxVertexAttribs', gl.MAX_VERTEX_ATTRIBS], ['gl_MaxVertexUniformVectors', gl.MAX_VERTEX_UNIFORM_VECTORS],
 ['gl_MaxVaryingVectors', gl.MAX_VARYING_VECTORS], ['gl_MaxVertexTextureImageUnits', gl.MAX_VERTEX_TEXTURE_IMAGE_UNITS],
 ['gl_MaxCombinedTextureImageUnits', gl.MAX_COMBINED_TEXTURE_IMAGE_UNITS],
 ['gl_MaxTextureImageUnits', gl.MAX_TEXTURE_IMAGE_UNITS], ['gl_MaxFragmentUniformVectors', gl.MAX_FRAGMENT_UNIFORM_VECTORS],
 ['gl_MaxDrawBuffers', 0]].forEach(function (c) {
  var answered = c[1] ? gl.getParameter(c[1]) : 1;
  browserForms.push([c[0] + ' is ' + answered, greenWhen(c[0] + ' == ' + answered)]);
});
browserForms.forEach(function (c) { expect(c[0], drawnPixel(c[1]), '0,255,0,255'); });
var continued = compile(gl.FRAGMENT_SHADER, '#define A 1.0 + \\\n 2.0\nprecision mediump float;\nvoid main() { wrong; }\n');
expect('line after a continuation keeps its number (' + continued.log + ')', /\b0:4\b/.test(continued.log), true);

// count functions, each adding step to its argument.
function manyFunctions(count, step) {
  var codes = ['precision mediump float;'];
  for (var id = 0; id < count; id++) codes.push('float f' + id + '(float x) { return x + ' + step.toFixed(1) + '; }');
  return codes.join('\n') + '\n';
}
// The same function called count times in a row: the driver inlines every
// call into one expression tree, which past a few thousand calls took the
// whole program down.
function callsInARow(count) {
  return manyFunctions(1, 1) + 'void main() { float r = 0.0;\n' + new Array(count + 1).join(' r = f0(r) * 0.5;\n') +
         ' gl_FragColor = vec4(r); }\n';
}
// function0 calls function1 ... down to the last, which reads the uniform.
function nestedFunctions(count) {
  var codes = ['vec4 function' + count + '() { return u; }'];
  for (var id = count - 1; id >= 0; id--) codes.push('vec4 function' + id + '() { return function' + (id + 1) + '(); }');
  return 'precision mediump float;\nuniform vec4 u;\n' + codes.join('\n') + '\nvoid main() { gl_FragColor = function0(); }\n';
}
function longExpression(count) {
  var terms = [];
  for (var i = 0; i < count; i++) terms.push('u.x');
  return 'precision mediump float;\nuniform vec4 u;\nvoid main() { gl_FragColor = vec4(' + terms.join(' + ') + '); }\n';
}
var bounded = [
  ['10 nested functions', nestedFunctions(10), true, ''],
  ['1000 nested functions', nestedFunctions(1000), false, 'nests function calls deeper'],
  ['10000 nested functions', nestedFunctions(10000), false, 'more than 8192 functions'],
  ['20000 small functions', manyFunctions(20000, 0) + 'void main() { gl_FragColor = vec4(f0(0.0)); }\n', false,
   'more than 8192 functions'],
  ['100 calls in a row', callsInARow(100), true, ''],
  ['5000 calls in a row', callsInARow(5000), false, 'inlined expressions'],
  ['10 terms', longExpression(10), true, ''],
  ['10000 terms', longExpression(10000), false, 'nests an expression deeper'],
  ['3 MiB of source', fragment('') + new Array(3 * 1024 * 1024).join(' '), false, 'source is longer']
];
bounded.forEach(function (c) {
  var result = compile(gl.FRAGMENT_SHADER, c[1]);
  expect(c[0], result.ok, c[2]);
  expect(c[0] + ' log', result.log.indexOf(c[3]) >= 0, true);
});

console.groupCollapsed('outer group');
console.group();
console.log('inner line');
console.groupEnd();
console.groupEnd();
console.log('outer line');
console.time('t');
console.timeEnd('t');
console.count('c');
console.count('c');
console.table([{ a: 1 }]);
console.trace('here');
console.log('shaders page: ' + (failures ? failures + ' checks failed' : 'all checks passed'));
