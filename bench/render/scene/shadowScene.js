// A lit scene as a full game engine draws it: two shadow-casting lights, each
// rendering the scene's depth into a texture of its own first; 32 moving
// point lights sorted into screen clusters on the CPU every frame, handed to
// the shaders as two data textures updated with texSubImage2D; three
// materials with their own programs; per-draw matrices and material values.
var canvas = document.createElement('canvas');
canvas.width = innerWidth;
canvas.height = innerHeight;
var gl = canvas.getContext('webgl');

var GRID = 12, SHADOW_SIZE = 256, LIGHTS = 32, CELLS = 8, PER_CELL = 4;

function compile(type, text) {
  var s = gl.createShader(type);
  gl.shaderSource(s, text);
  gl.compileShader(s);
  if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(s));
  return s;
}
function program(vs, fs) {
  var p = gl.createProgram();
  gl.attachShader(p, compile(gl.VERTEX_SHADER, vs));
  gl.attachShader(p, compile(gl.FRAGMENT_SHADER, fs));
  gl.linkProgram(p);
  if (!gl.getProgramParameter(p, gl.LINK_STATUS)) throw new Error(gl.getProgramInfoLog(p));
  var info = { program: p, position: gl.getAttribLocation(p, 'aPosition'),
               normal: gl.getAttribLocation(p, 'aNormal'), u: {} };
  var count = gl.getProgramParameter(p, gl.ACTIVE_UNIFORMS);
  for (var i = 0; i < count; i++) {
    var name = gl.getActiveUniform(p, i).name.replace('[0]', '');
    info.u[name] = gl.getUniformLocation(p, name);
  }
  return info;
}

var depthVS = 'attribute vec3 aPosition; uniform mat4 uLightViewProj; uniform mat4 uModel;' +
  'void main() { gl_Position = uLightViewProj * uModel * vec4(aPosition, 1.0); }';
var depthFS = 'precision highp float;' +
  'vec4 packDepth(float d) { vec4 e = fract(d * vec4(1.0, 255.0, 65025.0, 16581375.0));' +
  '  return e - e.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0); }' +
  'void main() { gl_FragColor = packDepth(gl_FragCoord.z); }';

var litVS = 'attribute vec3 aPosition; attribute vec3 aNormal;' +
  'uniform mat4 uViewProj; uniform mat4 uModel; uniform mat3 uNormalMatrix; uniform mat4 uLightViewProj[2];' +
  'varying vec3 vWorld; varying vec3 vNormal; varying vec4 vShadow0; varying vec4 vShadow1; varying vec2 vUv;' +
  'void main() { vec4 world = uModel * vec4(aPosition, 1.0); vWorld = world.xyz;' +
  '  vNormal = normalize(uNormalMatrix * aNormal); vUv = aPosition.xy + aPosition.z;' +
  '  vShadow0 = uLightViewProj[0] * world; vShadow1 = uLightViewProj[1] * world;' +
  '  gl_Position = uViewProj * world; }';
var litFSHead = 'precision highp float;' +
  'uniform sampler2D uShadowMap[2]; uniform sampler2D uLightData; uniform sampler2D uClusters; uniform sampler2D uAlbedo;' +
  'uniform vec3 uShadowDir[2]; uniform vec3 uShadowColor[2]; uniform vec3 uAmbient; uniform vec3 uCameraPosition;' +
  'uniform vec4 uClusterParams; uniform vec4 uWorldBounds; uniform vec4 uColor; uniform vec4 uMaterial;' +
  'varying vec3 vWorld; varying vec3 vNormal; varying vec4 vShadow0; varying vec4 vShadow1; varying vec2 vUv;' +
  'float unpackDepth(vec4 c) { return dot(c, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)); }' +
  'float lit(sampler2D map, vec4 p) { vec3 c = p.xyz / p.w * 0.5 + 0.5;' +
  '  float s = 0.0; for (int i = 0; i < 4; i++) { vec2 o = vec2(mod(float(i), 2.0), floor(float(i) / 2.0)) - 0.5;' +
  '    s += c.z - 0.003 > unpackDepth(texture2D(map, c.xy + o / ' + SHADOW_SIZE + '.0)) ? 0.0 : 0.25; }' +
  '  return s; }' +
  'vec3 clustered(vec3 n, vec3 albedo) { vec2 cell = floor(gl_FragCoord.xy * uClusterParams.xy);' +
  '  vec4 ids = texture2D(uClusters, (cell + 0.5) * uClusterParams.zw) * 255.0; vec3 sum = vec3(0.0);' +
  '  for (int i = 0; i < ' + PER_CELL + '; i++) { float id = i == 0 ? ids.x : i == 1 ? ids.y : i == 2 ? ids.z : ids.w;' +
  '    if (id < 0.5) continue; float u = (id - 1.0 + 0.5) / ' + LIGHTS + '.0;' +
  '    vec4 place = texture2D(uLightData, vec2(u, 0.25)); vec4 colour = texture2D(uLightData, vec2(u, 0.75));' +
  '    vec3 at = vec3(mix(uWorldBounds.x, uWorldBounds.y, place.x), place.y * uWorldBounds.z, mix(uWorldBounds.x, uWorldBounds.y, place.z));' +
  '    vec3 d = at - vWorld; float range = place.w * uWorldBounds.w; float f = max(0.0, 1.0 - length(d) / range);' +
  '    sum += albedo * colour.rgb * max(dot(n, normalize(d)), 0.0) * f * f; }' +
  '  return sum; }' +
  'vec3 direct(vec3 n, vec3 albedo) { vec3 v = normalize(uCameraPosition - vWorld);' +
  '  vec3 r = uAmbient * albedo; float shine = mix(8.0, 64.0, uMaterial.x);' +
  '  for (int i = 0; i < 2; i++) { vec3 l = -uShadowDir[i]; float s = i == 0 ? lit(uShadowMap[0], vShadow0) : lit(uShadowMap[1], vShadow1);' +
  '    float spec = pow(max(dot(reflect(-l, n), v), 0.0), shine) * uMaterial.y;' +
  '    r += (albedo * max(dot(n, l), 0.0) + spec) * uShadowColor[i] * s; }' +
  '  return r + clustered(n, albedo); }';
var plainFS = litFSHead + 'void main() { vec3 n = normalize(vNormal); gl_FragColor = vec4(direct(n, uColor.rgb), 1.0); }';
var texturedFS = litFSHead + 'void main() { vec3 n = normalize(vNormal);' +
  '  vec3 albedo = uColor.rgb * texture2D(uAlbedo, vUv * 0.5).rgb; gl_FragColor = vec4(direct(n, albedo), 1.0); }';
var glowFS = litFSHead + 'void main() { vec3 n = normalize(vNormal);' +
  '  gl_FragColor = vec4(uColor.rgb * uMaterial.z + 0.3 * direct(n, uColor.rgb), 1.0); }';

var depthProgram = program(depthVS, depthFS);
var materials = [program(litVS, plainFS), program(litVS, texturedFS), program(litVS, glowFS)];

// A unit box: 24 vertices of position and normal, 36 indices.
var vertices = [], indices = [];
[[0, 1], [0, -1], [1, 1], [1, -1], [2, 1], [2, -1]].forEach(function (face) {
  var axis = face[0], sign = face[1], base = vertices.length / 6;
  var u = (axis + 1) % 3, w = (axis + 2) % 3;
  [[-1, -1], [1, -1], [1, 1], [-1, 1]].forEach(function (c) {
    var p = [0, 0, 0], n = [0, 0, 0];
    p[axis] = sign * 0.5; p[u] = c[0] * 0.5 * sign; p[w] = c[1] * 0.5; n[axis] = sign;
    vertices.push(p[0], p[1], p[2], n[0], n[1], n[2]);
  });
  indices.push(base, base + 1, base + 2, base, base + 2, base + 3);
});
var vertexBuffer = gl.createBuffer();
gl.bindBuffer(gl.ARRAY_BUFFER, vertexBuffer);
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(vertices), gl.STATIC_DRAW);
var indexBuffer = gl.createBuffer();
gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, indexBuffer);
gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, new Uint16Array(indices), gl.STATIC_DRAW);

function texture(width, height, pixels, filter) {
  var t = gl.createTexture();
  gl.bindTexture(gl.TEXTURE_2D, t);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, filter);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, filter);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
  return t;
}
var checker = new Uint8Array(16 * 16 * 4);
for (var i = 0; i < 256; i++) {
  var on = ((i & 15) >> 2 ^ (i >> 6)) & 1;
  checker.set(on ? [230, 220, 200, 255] : [90, 110, 140, 255], i * 4);
}
var albedo = texture(16, 16, checker, gl.NEAREST);
var lightData = new Uint8Array(LIGHTS * 2 * 4), clusterData = new Uint8Array(CELLS * CELLS * 4);
var lightTexture = texture(LIGHTS, 2, lightData, gl.NEAREST);
var clusterTexture = texture(CELLS, CELLS, clusterData, gl.NEAREST);

var shadows = [0, 1].map(function () {
  var map = texture(SHADOW_SIZE, SHADOW_SIZE, null, gl.NEAREST);
  var depth = gl.createRenderbuffer();
  gl.bindRenderbuffer(gl.RENDERBUFFER, depth);
  gl.renderbufferStorage(gl.RENDERBUFFER, gl.DEPTH_COMPONENT16, SHADOW_SIZE, SHADOW_SIZE);
  var fb = gl.createFramebuffer();
  gl.bindFramebuffer(gl.FRAMEBUFFER, fb);
  gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, map, 0);
  gl.framebufferRenderbuffer(gl.FRAMEBUFFER, gl.DEPTH_ATTACHMENT, gl.RENDERBUFFER, depth);
  return { map: map, framebuffer: fb, viewProj: new Float32Array(16), dir: new Float32Array(3) };
});
gl.bindFramebuffer(gl.FRAMEBUFFER, null);

// Column-major matrices, as GL takes them.
function multiply(out, a, b) {
  for (var c = 0; c < 4; c++) for (var r = 0; r < 4; r++) {
    var s = 0;
    for (var k = 0; k < 4; k++) s += a[k * 4 + r] * b[c * 4 + k];
    out[c * 4 + r] = s;
  }
  return out;
}
function lookAt(out, eye, at) {
  var z = normalize([eye[0] - at[0], eye[1] - at[1], eye[2] - at[2]]);
  var x = normalize(cross([0, 1, 0], z)), y = cross(z, x);
  out.set([x[0], y[0], z[0], 0, x[1], y[1], z[1], 0, x[2], y[2], z[2], 0,
           -dot(x, eye), -dot(y, eye), -dot(z, eye), 1]);
  return out;
}
function perspective(out, fovy, aspect, near, far) {
  var f = 1 / Math.tan(fovy / 2), nf = 1 / (near - far);
  out.set([f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (far + near) * nf, -1, 0, 0, 2 * far * near * nf, 0]);
  return out;
}
function ortho(out, half, near, far) {
  out.set([1 / half, 0, 0, 0, 0, 1 / half, 0, 0, 0, 0, -2 / (far - near), 0, 0, 0, -(far + near) / (far - near), 1]);
  return out;
}
function normalize(v) { var l = Math.hypot(v[0], v[1], v[2]); return [v[0] / l, v[1] / l, v[2] / l]; }
function cross(a, b) { return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]; }
function dot(a, b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

var HALF = GRID * 0.75;
var objects = [];
for (var z = 0; z < GRID; z++) for (var x = 0; x < GRID; x++) {
  var n = objects.length;
  objects.push({ material: n % 3, x: (x - GRID / 2 + 0.5) * 1.5, z: (z - GRID / 2 + 0.5) * 1.5,
                 height: 0.5 + ((n * 7) % 5) * 0.35, model: new Float32Array(16), normal: new Float32Array(9),
                 color: new Float32Array([0.4 + (n % 4) * 0.15, 0.5 + (n % 3) * 0.12, 0.8 - (n % 5) * 0.1, 1]),
                 surface: new Float32Array([(n % 7) / 6, 0.2 + (n % 2) * 0.6, 1.5, 0]) });
}
objects.push({ material: 0, x: 0, z: 0, height: 0.1, ground: true, model: new Float32Array(16),
               normal: new Float32Array(9), color: new Float32Array([0.7, 0.7, 0.65, 1]),
               surface: new Float32Array([0.1, 0.1, 0, 0]) });
var byMaterial = [0, 1, 2].map(function (m) { return objects.filter(function (o) { return o.material === m; }); });

function placeObject(o, t) {
  var spin = o.ground ? 0 : t * 0.5 + o.x * 0.3, c = Math.cos(spin), s = Math.sin(spin);
  var sx = o.ground ? GRID * 1.6 : 0.8, sy = o.height, y = o.ground ? -0.05 : o.height / 2;
  o.model.set([c * sx, 0, -s * sx, 0, 0, sy, 0, 0, s * sx, 0, c * sx, 0, o.x, y, o.z, 1]);
  o.normal.set([c, 0, -s, 0, 1, 0, s, 0, c]);
}

var view = new Float32Array(16), projection = new Float32Array(16), viewProj = new Float32Array(16);
var lightView = new Float32Array(16), lightProjection = new Float32Array(16);
var lightViewProjs = new Float32Array(32), shadowDirs = new Float32Array(6);
var shadowColors = new Float32Array([0.9, 0.85, 0.75, 0.25, 0.3, 0.45]);
var camera = [0, 11, 15], lights = [];
for (var l = 0; l < LIGHTS; l++) lights.push({ phase: l * 0.7, radius: 2 + (l % 4), colour: [(l * 53) % 255, (l * 97) % 255, (l * 151) % 255] });

// Each light goes into every screen cell its sphere's bounding square covers,
// up to PER_CELL lights a cell; ids count from 1 so 0 means none.
function buildClusters(t) {
  clusterData.fill(0);
  for (var i = 0; i < LIGHTS; i++) {
    var L = lights[i], a = t * 0.4 + L.phase;
    var px = Math.cos(a) * HALF * 0.8, py = 0.6 + (i % 3) * 0.5, pz = Math.sin(a * 1.3) * HALF * 0.8;
    lightData.set([Math.round((px / HALF * 0.5 + 0.5) * 255), Math.round(py / 4 * 255),
                   Math.round((pz / HALF * 0.5 + 0.5) * 255), Math.round(L.radius / 8 * 255)], i * 4);
    lightData.set([L.colour[0], L.colour[1], L.colour[2], 255], (LIGHTS + i) * 4);
    var clip = [0, 0, 0, 0];
    for (var r = 0; r < 4; r++) clip[r] = viewProj[r] * px + viewProj[4 + r] * py + viewProj[8 + r] * pz + viewProj[12 + r];
    if (clip[3] <= 0.1) continue;
    var cx = (clip[0] / clip[3] * 0.5 + 0.5) * CELLS, cy = (clip[1] / clip[3] * 0.5 + 0.5) * CELLS;
    var reach = L.radius / clip[3] * CELLS * 0.8;
    for (var y = Math.max(0, Math.floor(cy - reach)); y <= Math.min(CELLS - 1, Math.floor(cy + reach)); y++)
      for (var x = Math.max(0, Math.floor(cx - reach)); x <= Math.min(CELLS - 1, Math.floor(cx + reach)); x++)
        for (var k = 0; k < PER_CELL; k++)
          if (clusterData[(y * CELLS + x) * 4 + k] === 0) { clusterData[(y * CELLS + x) * 4 + k] = i + 1; break; }
  }
}

function bindMesh(info) {
  gl.bindBuffer(gl.ARRAY_BUFFER, vertexBuffer);
  gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, indexBuffer);
  gl.enableVertexAttribArray(info.position);
  gl.vertexAttribPointer(info.position, 3, gl.FLOAT, false, 24, 0);
  if (info.normal >= 0) {
    gl.enableVertexAttribArray(info.normal);
    gl.vertexAttribPointer(info.normal, 3, gl.FLOAT, false, 24, 12);
  } else {
    gl.disableVertexAttribArray(1);
  }
}

function shadowPass(index) {
  var shadow = shadows[index];
  gl.bindFramebuffer(gl.FRAMEBUFFER, shadow.framebuffer);
  gl.viewport(0, 0, SHADOW_SIZE, SHADOW_SIZE);
  gl.clearColor(1, 1, 1, 1);
  gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
  gl.useProgram(depthProgram.program);
  bindMesh(depthProgram);
  gl.uniformMatrix4fv(depthProgram.u.uLightViewProj, false, shadow.viewProj);
  for (var i = 0; i < objects.length; i++) {
    gl.uniformMatrix4fv(depthProgram.u.uModel, false, objects[i].model);
    gl.drawElements(gl.TRIANGLES, 36, gl.UNSIGNED_SHORT, 0);
  }
}

function mainPass() {
  gl.bindFramebuffer(gl.FRAMEBUFFER, null);
  gl.viewport(0, 0, canvas.width, canvas.height);
  gl.clearColor(0.05, 0.06, 0.09, 1);
  gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
  var units = [shadows[0].map, shadows[1].map, lightTexture, clusterTexture, albedo];
  for (var u = 0; u < units.length; u++) {
    gl.activeTexture(gl.TEXTURE0 + u);
    gl.bindTexture(gl.TEXTURE_2D, units[u]);
  }
  gl.activeTexture(gl.TEXTURE2);
  gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, LIGHTS, 2, gl.RGBA, gl.UNSIGNED_BYTE, lightData);
  gl.activeTexture(gl.TEXTURE3);
  gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, CELLS, CELLS, gl.RGBA, gl.UNSIGNED_BYTE, clusterData);
  for (var m = 0; m < materials.length; m++) {
    var info = materials[m], u = info.u;
    gl.useProgram(info.program);
    bindMesh(info);
    gl.uniform1iv(u.uShadowMap, [0, 1]);
    gl.uniform1i(u.uLightData, 2);
    gl.uniform1i(u.uClusters, 3);
    if (u.uAlbedo) gl.uniform1i(u.uAlbedo, 4);
    gl.uniformMatrix4fv(u.uViewProj, false, viewProj);
    gl.uniformMatrix4fv(u.uLightViewProj, false, lightViewProjs);
    gl.uniform3fv(u.uShadowDir, shadowDirs);
    gl.uniform3fv(u.uShadowColor, shadowColors);
    gl.uniform3f(u.uAmbient, 0.12, 0.12, 0.15);
    gl.uniform3f(u.uCameraPosition, camera[0], camera[1], camera[2]);
    gl.uniform4f(u.uClusterParams, CELLS / canvas.width, CELLS / canvas.height, 1 / CELLS, 1 / CELLS);
    gl.uniform4f(u.uWorldBounds, -HALF, HALF, 4, 8);
    var list = byMaterial[m];
    for (var i = 0; i < list.length; i++) {
      var o = list[i];
      gl.uniformMatrix4fv(u.uModel, false, o.model);
      gl.uniformMatrix3fv(u.uNormalMatrix, false, o.normal);
      gl.uniform4fv(u.uColor, o.color);
      gl.uniform4fv(u.uMaterial, o.surface);
      gl.drawElements(gl.TRIANGLES, 36, gl.UNSIGNED_SHORT, 0);
    }
  }
}

gl.enable(gl.DEPTH_TEST);
gl.enable(gl.CULL_FACE);
var frame = 0;
function draw() {
  var t = frame++ / 60;
  for (var i = 0; i < objects.length; i++) placeObject(objects[i], t);
  multiply(viewProj, perspective(projection, 0.9, canvas.width / canvas.height, 0.5, 60), lookAt(view, camera, [0, 0, 0]));
  for (var s = 0; s < 2; s++) {
    var a = t * 0.2 + s * 2.1, eye = [Math.cos(a) * 12, 14 - s * 4, Math.sin(a) * 12];
    var d = normalize([-eye[0], -eye[1], -eye[2]]);
    shadows[s].dir.set(d);
    shadowDirs.set(d, s * 3);
    multiply(shadows[s].viewProj, ortho(lightProjection, HALF * 1.4, 1, 40), lookAt(lightView, eye, [0, 0, 0]));
    lightViewProjs.set(shadows[s].viewProj, s * 16);
  }
  buildClusters(t);
  shadowPass(0);
  shadowPass(1);
  mainPass();
  requestAnimationFrame(draw);
}
requestAnimationFrame(draw);
