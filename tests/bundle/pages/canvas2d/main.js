// The 2D context's paths and gradients, each read back from the canvas's
// pixels and held against a reference computed here from the same
// geometry, and its text measures. Each wrong answer is logged as FAIL.
var failures = 0;
function expect(what, ok, detail) {
  if (ok) return;
  failures++;
  console.log('FAIL ' + what + (detail === undefined ? '' : ': ' + detail));
}

var canvas = document.createElement('canvas');
canvas.width = 64;
canvas.height = 64;
var ctx = canvas.getContext('2d');

// The largest and the mean difference of a channel against reference(x, y),
// over the canvas.
function compare(channel, reference) {
  var data = ctx.getImageData(0, 0, 64, 64).data, worst = 0, total = 0;
  for (var y = 0; y < 64; y++)
    for (var x = 0; x < 64; x++) {
      var d = Math.abs(data[(y * 64 + x) * 4 + channel] - reference(x, y));
      worst = Math.max(worst, d);
      total += d;
    }
  return { worst: worst, mean: total / 4096 };
}
// The part of pixel (x, y) inside the circle, on a 16 x 16 grid of samples.
function circleCover(cx, cy, r, x, y) {
  var inside = 0;
  for (var j = 0; j < 16; j++)
    for (var i = 0; i < 16; i++) {
      var dx = x + (i + 0.5) / 16 - cx, dy = y + (j + 0.5) / 16 - cy;
      if (dx * dx + dy * dy <= r * r) inside++;
    }
  return inside / 256;
}

// An anti-aliased circle: alpha follows the covered part of each pixel.
ctx.fillStyle = '#ff0000';
ctx.beginPath();
ctx.arc(31.3, 30.6, 20.4, 0, Math.PI * 2);
ctx.fill();
var circle = compare(3, function (x, y) { return 255 * circleCover(31.3, 30.6, 20.4, x, y); });
expect('circle alpha', circle.worst <= 20 && circle.mean < 1, JSON.stringify(circle));
var partial = 0, pixels = ctx.getImageData(0, 0, 64, 64).data;
for (var i = 3; i < pixels.length; i += 4) if (pixels[i] > 0 && pixels[i] < 255) partial++;
expect('circle edge is anti-aliased', partial > 60, partial + ' partial pixels');
expect('circle colour', pixels[(30 * 64 + 31) * 4] === 255 && pixels[(30 * 64 + 31) * 4 + 1] === 0);

// A horizontal linear gradient from black to white across the canvas.
ctx.clearRect(0, 0, 64, 64);
var linear = ctx.createLinearGradient(0, 0, 64, 0);
linear.addColorStop(0, 'black');
linear.addColorStop(1, 'white');
ctx.fillStyle = linear;
expect('fillStyle keeps the gradient', ctx.fillStyle === linear);
ctx.fillRect(0, 0, 64, 64);
var ramp = compare(1, function (x) { return 255 * (x + 0.5) / 64; });
expect('linear gradient', ramp.worst <= 2, JSON.stringify(ramp));

// A radial gradient, three stops, in a translated and scaled space.
ctx.clearRect(0, 0, 64, 64);
ctx.save();
ctx.translate(8, 4);
ctx.scale(2, 2);
var radial = ctx.createRadialGradient(12, 12, 0, 12, 12, 10);
radial.addColorStop(0, '#ffffff');
radial.addColorStop(0.5, '#808080');
radial.addColorStop(1, '#000000');
ctx.fillStyle = radial;
ctx.beginPath();
ctx.rect(-4, -2, 32, 32);
ctx.fill();
ctx.restore();
var rings = compare(0, function (x, y) {
  var t = Math.min(1, Math.hypot((x + 0.5 - 8) / 2 - 12, (y + 0.5 - 4) / 2 - 12) / 10);
  return t < 0.5 ? 255 + (128 - 255) * t * 2 : 128 * (1 - (t - 0.5) * 2);
});
expect('radial gradient', rings.worst <= 3, JSON.stringify(rings));

// A stroked line 4 wide, closed triangles and curves.
ctx.clearRect(0, 0, 64, 64);
ctx.strokeStyle = 'rgb(0, 0, 255)';
ctx.lineWidth = 4;
ctx.beginPath();
ctx.moveTo(10, 10);
ctx.lineTo(50, 10);
ctx.stroke();
var line = compare(3, function (x, y) { return x >= 10 && x < 50 && y >= 8 && y < 12 ? 255 : 0; });
expect('stroked line', line.worst <= 1, JSON.stringify(line));
ctx.clearRect(0, 0, 64, 64);
ctx.fillStyle = '#00ff00';
ctx.beginPath();
ctx.moveTo(4, 60);
ctx.quadraticCurveTo(32, -20, 60, 60);
ctx.closePath();
ctx.fill();
expect('quadratic fill inside', ctx.getImageData(32, 40, 1, 1).data[3] === 255);
expect('quadratic fill outside', ctx.getImageData(32, 10, 1, 1).data[3] === 0);
expect('isPointInPath', ctx.isPointInPath(32, 40) && !ctx.isPointInPath(32, 10));
ctx.clearRect(0, 0, 64, 64);
ctx.beginPath();
ctx.moveTo(4, 32);
ctx.bezierCurveTo(4, 4, 60, 4, 60, 32);
ctx.lineWidth = 2;
ctx.stroke();
expect('bezier stroke', ctx.getImageData(32, 11, 1, 1).data[3] > 0 && ctx.getImageData(32, 20, 1, 1).data[3] === 0);

// Ink boxes per string, fractional advances.
ctx.font = '32px sans-serif';
var x = ctx.measureText('x'), tall = ctx.measureText('Ég');
expect('ink ascent differs', tall.actualBoundingBoxAscent > x.actualBoundingBoxAscent + 5,
       x.actualBoundingBoxAscent + ' ' + tall.actualBoundingBoxAscent);
expect('ink descent differs', tall.actualBoundingBoxDescent > x.actualBoundingBoxDescent + 3,
       x.actualBoundingBoxDescent + ' ' + tall.actualBoundingBoxDescent);
expect('x sits on the baseline', Math.abs(x.actualBoundingBoxDescent) <= 1, x.actualBoundingBoxDescent);
expect('ink right within the advance', x.actualBoundingBoxRight > 0 && x.actualBoundingBoxRight <= x.width + 1,
       x.actualBoundingBoxRight + ' ' + x.width);
expect('font box is the same for both', x.fontBoundingBoxAscent === tall.fontBoundingBoxAscent &&
       x.fontBoundingBoxAscent >= tall.actualBoundingBoxAscent - 1);
ctx.font = '13px sans-serif';
var widths = ['i', 'W', 'Hello'].map(function (t) { return ctx.measureText(t).width; });
expect('fractional advances', widths.some(function (w) { return w !== Math.round(w); }), widths.join());

// Families through the installed fonts; the system font for the rest.
function widthIn(font, text) {
  ctx.font = font;
  return ctx.measureText(text).width;
}
var sans = widthIn('20px sans-serif', 'Hello'), serif = widthIn('20px serif', 'Hello');
var mono = widthIn('20px monospace', 'Hello');
expect('three generic faces', sans !== serif && serif !== mono && sans !== mono, [sans, serif, mono].join());
expect('monospace', widthIn('20px monospace', 'iii') === widthIn('20px monospace', 'WWW'));
expect('a named family', widthIn('20px "DejaVu Serif", sans-serif', 'Hello') === serif);
expect('a missing family is the system font', widthIn('20px "No Such Face"', 'Hello') === sans);
expect('CJK falls back to the system font', widthIn('20px monospace', '中文') === widthIn('20px sans-serif', '中文'));

// ---- the full transform, clipping, text paints and boxes -----------------------
// The part of pixel (x, y) whose samples inside(px, py) holds for.
function cover(inside, x, y) {
  var n = 0;
  for (var j = 0; j < 16; j++)
    for (var i = 0; i < 16; i++) if (inside(x + (i + 0.5) / 16, y + (j + 0.5) / 16)) n++;
  return n / 256;
}
function reset() {
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.clearRect(0, 0, 64, 64);
  ctx.globalAlpha = 1;
  ctx.textAlign = 'start';
  ctx.textBaseline = 'alphabetic';
}

// A rectangle turned 30 degrees about the centre.
reset();
ctx.fillStyle = '#ff0000';
ctx.translate(32, 32);
ctx.rotate(Math.PI / 6);
ctx.fillRect(-15, -10, 30, 20);
var turned = compare(3, function (x, y) {
  return 255 * cover(function (px, py) {
    var dx = px - 32, dy = py - 32, c = Math.cos(Math.PI / 6), s = Math.sin(Math.PI / 6);
    var u = c * dx + s * dy, v = -s * dx + c * dy;
    return u >= -15 && u < 15 && v >= -10 && v < 10;
  }, x, y);
});
expect('rotated fillRect', turned.worst <= 20 && turned.mean < 1, JSON.stringify(turned));
var m = ctx.getTransform();
expect('getTransform', Math.abs(m.a - Math.cos(Math.PI / 6)) < 1e-9 && Math.abs(m.b - 0.5) < 1e-9 &&
       Math.abs(m.c + 0.5) < 1e-9 && m.e === 32 && m.f === 32, JSON.stringify([m.a, m.b, m.c, m.d, m.e, m.f]));
ctx.setTransform(1, 0, 0, 1, 0, 0);
ctx.transform(2, 0, 0.5, 2, 5, 6);
ctx.transform(1, 0, 0, 1, 2, 2);
m = ctx.getTransform();
expect('transform composes', [m.a, m.b, m.c, m.d, m.e, m.f].join() === '2,0,0.5,2,10,10',
       [m.a, m.b, m.c, m.d, m.e, m.f].join());
ctx.setTransform({ a: 1, b: 0, c: 0, d: 1, e: 3, f: 4 });
m = ctx.getTransform();
expect('setTransform from a matrix', m.e === 3 && m.f === 4 && m.isIdentity === false);

// An image turned a quarter: source (u, v) lands on (32 - v, 32 + u).
reset();
var source = document.createElement('canvas');
source.width = 16;
source.height = 8;
var sourceContext = source.getContext('2d');
sourceContext.fillStyle = '#ff0000';
sourceContext.fillRect(0, 0, 8, 8);
sourceContext.fillStyle = '#00ff00';
sourceContext.fillRect(8, 0, 8, 8);
ctx.translate(32, 32);
ctx.rotate(Math.PI / 2);
ctx.drawImage(source, 0, 0);
var quarter = compare(0, function (x, y) { return x >= 24 && x < 32 && y >= 32 && y < 40 ? 255 : 0; });
expect('rotated drawImage, red half', quarter.worst <= 1, JSON.stringify(quarter));
quarter = compare(1, function (x, y) { return x >= 24 && x < 32 && y >= 40 && y < 48 ? 255 : 0; });
expect('rotated drawImage, green half', quarter.worst <= 1, JSON.stringify(quarter));

// A clip to a circle: what is filled after it is the circle's coverage;
// restore takes the clip away.
reset();
ctx.save();
ctx.beginPath();
ctx.arc(32, 32, 16, 0, Math.PI * 2);
ctx.clip();
ctx.fillStyle = '#0000ff';
ctx.fillRect(0, 0, 64, 64);
ctx.restore();
var clipped = compare(3, function (x, y) { return 255 * circleCover(32, 32, 16, x, y); });
expect('fill clipped to a circle', clipped.worst <= 20 && clipped.mean < 1, JSON.stringify(clipped));
ctx.fillRect(0, 0, 4, 4);
expect('restore ends the clip', ctx.getImageData(1, 1, 1, 1).data[3] === 255);

// Text in a gradient: each fully inked pixel has the gradient's colour.
reset();
ctx.font = 'bold 40px sans-serif';
var across = ctx.createLinearGradient(0, 0, 64, 0);
across.addColorStop(0, '#ff0000');
across.addColorStop(1, '#0000ff');
ctx.fillStyle = across;
ctx.fillText('HH', 2, 50);
var inked = 0, off = 0, ink = ctx.getImageData(0, 0, 64, 64).data;
for (var p = 0; p < 4096; p++) {
  if (ink[p * 4 + 3] !== 255) continue;
  inked++;
  var want = 255 * ((p % 64) + 0.5) / 64;
  off = Math.max(off, Math.abs(ink[p * 4 + 2] - want), Math.abs(ink[p * 4] - (255 - want)));
}
expect('gradient text is inked', inked > 100, inked);
expect('gradient text colours', off <= 3, off);

// Bold text carries more ink than regular text.
function inkOf(font) {
  reset();
  ctx.fillStyle = '#000000';
  ctx.font = font;
  ctx.fillText('Hello', 2, 40);
  var data = ctx.getImageData(0, 0, 64, 64).data, total = 0;
  for (var i = 3; i < data.length; i += 4) total += data[i];
  return total;
}
var regular = inkOf('20px sans-serif'), heavy = inkOf('bold 20px sans-serif');
expect('bold is drawn bolder', heavy > regular * 1.2, regular + ' ' + heavy);

// Drawn text lies inside the box measureText gives for the same alignment
// and baseline, and fills it to within a pixel.
function inkBox() {
  var data = ctx.getImageData(0, 0, 64, 64).data, box = { left: 64, top: 64, right: 0, bottom: 0 };
  for (var y = 0; y < 64; y++)
    for (var x = 0; x < 64; x++)
      if (data[(y * 64 + x) * 4 + 3] > 8) {
        box.left = Math.min(box.left, x); box.right = Math.max(box.right, x + 1);
        box.top = Math.min(box.top, y); box.bottom = Math.max(box.bottom, y + 1);
      }
  return box;
}
[['left', 'top'], ['center', 'middle'], ['right', 'bottom'], ['start', 'alphabetic'], ['end', 'hanging']]
  .forEach(function (pair) {
    reset();
    ctx.font = '16px sans-serif';
    ctx.fillStyle = '#000000';
    ctx.textAlign = pair[0];
    ctx.textBaseline = pair[1];
    var box = ctx.measureText('SCORE'), at = { x: pair[0] === 'center' ? 32 : pair[0] === 'right' || pair[0] === 'end' ? 62 : 2, y: 32 };
    ctx.fillText('SCORE', at.x, at.y);
    var got = inkBox(), want = {
      left: at.x - box.actualBoundingBoxLeft, right: at.x + box.actualBoundingBoxRight,
      top: at.y - box.actualBoundingBoxAscent, bottom: at.y + box.actualBoundingBoxDescent
    };
    var far = Math.max(Math.abs(got.left - want.left), Math.abs(got.right - want.right),
                       Math.abs(got.top - want.top), Math.abs(got.bottom - want.bottom));
    expect('text box ' + pair.join(' '), far <= 1.5, JSON.stringify(got) + ' ' + JSON.stringify(want));
  });

// Text turned a quarter is the upright text's pixels turned.
reset();
ctx.font = '24px sans-serif';
ctx.fillStyle = '#000000';
ctx.fillText('Fg', 4, 40);
var upright = ctx.getImageData(0, 0, 64, 64).data;
reset();
ctx.font = '24px sans-serif';
ctx.translate(64, 0);
ctx.rotate(Math.PI / 2);
ctx.fillText('Fg', 4, 40);
var sideways = compare(3, function (x, y) { return upright[(((63 - x) * 64) + y) * 4 + 3]; });
expect('rotated text', sideways.worst <= 8 && sideways.mean < 0.5, JSON.stringify(sideways));

var frames = 0;
requestAnimationFrame(function tick() {
  if (++frames === 2) console.log(failures ? 'canvas2d page: ' + failures + ' failures' : 'canvas2d page: all checks passed');
  requestAnimationFrame(tick);
});
