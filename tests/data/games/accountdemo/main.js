// The account walk-through game: four buttons (log in, report the role, pay,
// log out) that call the game bridge "JSBridge" as a shipped game does, and a
// status line with what came back through RechargeManager. Every answer is
// also logged as "accountdemo: ...".
var status = '点 "登录" 开始';
var user = null;

function log(text) {
  status = text;
  console.log('accountdemo: ' + text);
  dirty = true;
}
function bridge(method, args) {
  return morix.callMethod(-1, false, 'JSBridge', method, JSON.stringify(args || []));
}

window.RechargeManager = { ins: {
  setMyChannel: function (code) { log('channel ' + code); },
  ChannelType: function (type) { log('channel type ' + type); },
  Login: function (text) { user = JSON.parse(text); log('Login ' + user.UserID + ' (' + user.UserName + ')'); },
  UserLogout: function () { user = null; log('UserLogout'); }
} };

var role = { setGameRoleID: 'r1', setGameRoleName: '演示角色', setServerID: 's1', setServerName: '一区',
             setGameUserLevel: '7', setVipLevel: '2', createRole: 1, initAndUp: 'init' };
var started = false;
var buttons = [
  { title: '登录 Login', colour: [0.16, 0.55, 0.94], act: function () {
    if (!started) { started = true; log('SDKInit'); bridge('SDKInit'); } else { log('ReLogin'); bridge('ReLogin'); }
  } },
  { title: '上报角色 Role', colour: [0.2, 0.7, 0.4], act: function () {
    log('UpdateUserInfo: ' + role.setGameRoleName); bridge('UpdateUserInfo:', [JSON.stringify(role)]);
  } },
  { title: '充值 6 元 Pay', colour: [0.94, 0.53, 0.15], act: function () {
    log('Recharge: 6'); bridge('Recharge:', [JSON.stringify({ setGoodsID: 'gem.60', setGoodsName: '60 钻石',
      setCount: 1, setAmount: 6, setServerID: 's1', setGameRoleID: 'r1' })]);
  } },
  { title: '登出 Logout', colour: [0.8, 0.25, 0.3], act: function () { log('Logout'); bridge('Logout'); } }
];

var screenCanvas = document.createElement('canvas');
screenCanvas.width = innerWidth;
screenCanvas.height = innerHeight;
var gl = screenCanvas.getContext('webgl');
bridge('hideSplash');

// The buttons' places in the game view: a column in the left half.
function layout() {
  var w = Math.min(320, innerWidth * 0.4), h = Math.min(64, innerHeight / 7);
  buttons.forEach(function (b, i) { b.x = 40; b.y = 40 + i * (h + 20); b.w = w; b.h = h; });
}

// Text drawn by a 2D canvas, uploaded as a texture and shown on a quad.
function shader(type, source) {
  var s = gl.createShader(type);
  gl.shaderSource(s, source);
  gl.compileShader(s);
  return s;
}
var textProgram = gl.createProgram();
gl.attachShader(textProgram, shader(gl.VERTEX_SHADER,
  'attribute vec2 c; uniform vec4 box; varying vec2 v;' +
  'void main() { v = vec2(c.x, 1.0 - c.y); gl_Position = vec4(box.xy + c * box.zw, 0.0, 1.0); }'));
gl.attachShader(textProgram, shader(gl.FRAGMENT_SHADER,
  'precision mediump float; uniform sampler2D tex; varying vec2 v; void main() { gl_FragColor = texture2D(tex, v); }'));
gl.linkProgram(textProgram);
var quad = gl.createBuffer();
gl.bindBuffer(gl.ARRAY_BUFFER, quad);
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([0, 0, 1, 0, 0, 1, 1, 1]), gl.STATIC_DRAW);

function textTexture(text, width, height, size) {
  var canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  var context = canvas.getContext('2d');
  context.clearRect(0, 0, width, height);
  context.font = size + 'px sans-serif';
  context.textBaseline = 'middle';
  context.fillStyle = '#ffffff';
  context.fillText(text, 12, height / 2);
  var t = gl.createTexture();
  gl.bindTexture(gl.TEXTURE_2D, t);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, canvas);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
  return t;
}
function drawText(texture, x, y, w, h) {
  gl.useProgram(textProgram);
  gl.enable(gl.BLEND);
  gl.blendFunc(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA);
  gl.bindBuffer(gl.ARRAY_BUFFER, quad);
  var at = gl.getAttribLocation(textProgram, 'c');
  gl.enableVertexAttribArray(at);
  gl.vertexAttribPointer(at, 2, gl.FLOAT, false, 0, 0);
  // Game-view points (y down) to clip space (y up).
  gl.uniform4f(gl.getUniformLocation(textProgram, 'box'), x / innerWidth * 2 - 1, 1 - (y + h) / innerHeight * 2,
               w / innerWidth * 2, h / innerHeight * 2);
  gl.bindTexture(gl.TEXTURE_2D, texture);
  gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
  gl.disable(gl.BLEND);
}
function fill(x, y, w, h, c) {
  var scale = gl.drawingBufferWidth / innerWidth;
  gl.enable(gl.SCISSOR_TEST);
  gl.scissor(Math.round(x * scale), Math.round(gl.drawingBufferHeight - (y + h) * scale),
             Math.round(w * scale), Math.round(h * scale));
  gl.clearColor(c[0], c[1], c[2], 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  gl.disable(gl.SCISSOR_TEST);
}

var dirty = true;
var statusTexture = null;
function draw() {
  layout();
  gl.viewport(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight);
  gl.clearColor(0.1, 0.12, 0.2, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  buttons.forEach(function (b) {
    fill(b.x, b.y, b.w, b.h, b.pressed ? [0.5, 0.5, 0.5] : b.colour);
    if (!b.texture) b.texture = textTexture(b.title, 512, 96, 44);
    drawText(b.texture, b.x, b.y, b.h * 512 / 96, b.h);
  });
  if (dirty) {
    if (statusTexture) gl.deleteTexture(statusTexture);
    statusTexture = textTexture(status, 1024, 64, 32);
    dirty = false;
  }
  var y = buttons[3].y + buttons[3].h + 30;
  drawText(statusTexture, 40, y, 640, 40);
  requestAnimationFrame(draw);
}
requestAnimationFrame(draw);

function hit(touch) {
  for (var i = 0; i < buttons.length; i++) {
    var b = buttons[i];
    if (touch.clientX >= b.x && touch.clientX < b.x + b.w && touch.clientY >= b.y && touch.clientY < b.y + b.h) return b;
  }
  return null;
}
// A touch's own handlers act; cancelling its start keeps the page from
// also getting the mouse events a browser makes of it, which would act twice.
document.addEventListener('touchstart', function (e) {
  e.preventDefault();
  var b = hit(e.changedTouches[0]);
  if (b) b.pressed = true;
});
document.addEventListener('touchend', function (e) {
  buttons.forEach(function (b) { b.pressed = false; });
  var b = hit(e.changedTouches[0]);
  if (b) b.act();
});
// A tap's compatibility mouse events, which the cancelled start above keeps
// away here; a page that listens only to the mouse acts on them.
document.addEventListener('mousedown', function (e) {
  var b = hit(e);
  if (b) b.pressed = true;
});
document.addEventListener('mouseup', function (e) {
  buttons.forEach(function (b) { b.pressed = false; });
  var b = hit(e);
  if (b) b.act();
});
console.log('accountdemo: ready, ' + innerWidth + 'x' + innerHeight);
