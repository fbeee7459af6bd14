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

var frames = 0;
requestAnimationFrame(function tick() {
  if (++frames === 2) console.log(failures ? 'canvas2d page: ' + failures + ' failures' : 'canvas2d page: all checks passed');
  requestAnimationFrame(tick);
});
