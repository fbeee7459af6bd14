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
document.body.appendChild(canvas);
var gl = canvas.getContext('webgl');
function compile(type, source) {
  var shader = gl.createShader(type);
  gl.shaderSource(shader, source);
  gl.compileShader(shader);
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

gl.getExtension('OES_standard_derivatives');
expect('derivatives once enabled', compile(gl.FRAGMENT_SHADER, '#extension GL_OES_standard_derivatives : enable\n' +
  'precision mediump float;\nvoid main() { gl_FragColor = vec4(dFdx(gl_FragCoord.x)); }\n').ok, true);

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
  ['10000 nested functions', nestedFunctions(10000), false, 'more than 2048 functions'],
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
