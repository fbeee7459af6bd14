// The 2D context's text, rectangle and image calls, read back through getImageData.
function check(ok, what) { if (!ok) alert('FAIL ' + what); }
function inkColumns(ctx, w, h) {
  var data = ctx.getImageData(0, 0, w, h).data, left = w, right = -1, top = h, bottom = -1;
  for (var y = 0; y < h; y++)
    for (var x = 0; x < w; x++)
      if (data[(y * w + x) * 4 + 3] > 0) {
        left = Math.min(left, x); right = Math.max(right, x);
        top = Math.min(top, y); bottom = Math.max(bottom, y);
      }
  return { left: left, right: right, top: top, bottom: bottom };
}
var canvas = document.createElement('canvas');
canvas.width = 200;
canvas.height = 60;
var ctx = canvas.getContext('2d');
check(ctx === canvas.getContext('2d'), 'one context per canvas');
check(ctx instanceof CanvasRenderingContext2D, 'class');
check(ctx.font === '10px sans-serif' && ctx.textAlign === 'start' && ctx.textBaseline === 'alphabetic',
      'defaults');
ctx.font = 'italic bold 24px "Noto Sans", serif';
check(ctx.font === 'italic bold 24px "Noto Sans", serif', 'font kept as set');
ctx.font = 'not a font';
check(ctx.font === 'italic bold 24px "Noto Sans", serif', 'bad font ignored');
ctx.fillStyle = 'rgba(255, 0, 0, 0.5)';
check(ctx.fillStyle === 'rgba(255, 0, 0, 0.5)', 'fillStyle ' + ctx.fillStyle);
ctx.fillStyle = '#0f0';
check(ctx.fillStyle === '#00ff00', 'short colour ' + ctx.fillStyle);
ctx.fillStyle = 'bogus';
check(ctx.fillStyle === '#00ff00', 'bad colour ignored');

var width = ctx.measureText('Hello').width;
check(width > 40 && width < 90, 'measured ' + width);
check(ctx.measureText('Hello\tworld').width === ctx.measureText('Hello world').width, 'tab as space');

ctx.textBaseline = 'top';
ctx.fillText('Hello', 10, 5);
var box = inkColumns(ctx, 200, 60);
check(box.left >= 10 && box.left <= 13 && box.right <= 10 + width + 1, 'left aligned ' + JSON.stringify(box));
check(box.top >= 3 && box.top <= 12, 'top baseline ' + JSON.stringify(box));
var px = ctx.getImageData(box.left, box.top, box.right - box.left + 1, box.bottom - box.top + 1).data;
var solid = 0;
for (var i = 0; i < px.length; i += 4) if (px[i + 3] === 255 && px[i + 1] === 255 && px[i] === 0) solid++;
check(solid > 20, 'solid green pixels ' + solid);

ctx.clearRect(0, 0, 200, 60);
check(inkColumns(ctx, 200, 60).right === -1, 'cleared');
ctx.textAlign = 'right';
ctx.textBaseline = 'alphabetic';
ctx.fillText('Hello', 190, 40);
box = inkColumns(ctx, 200, 60);
check(box.right <= 190 && box.right >= 185, 'right aligned ' + JSON.stringify(box));
check(box.bottom <= 40 && box.bottom >= 37, 'alphabetic baseline ' + JSON.stringify(box));
ctx.clearRect(0, 0, 200, 60);
ctx.textAlign = 'center';
ctx.fillText('Hello', 100, 40, 30);
box = inkColumns(ctx, 200, 60);
check(box.right - box.left <= 31 && Math.abs((box.left + box.right) / 2 - 100) <= 3,
      'squeezed to maxWidth ' + JSON.stringify(box));

ctx.clearRect(0, 0, 200, 60);
ctx.save();
ctx.translate(50, 0);
ctx.scale(2, 2);
ctx.textAlign = 'left';
ctx.fillText('H', 0, 20);
ctx.restore();
box = inkColumns(ctx, 200, 60);
check(box.left >= 50 && box.left <= 56 && box.bottom >= 36 && box.bottom <= 40,
      'translated and scaled ' + JSON.stringify(box));
check(ctx.textAlign === 'center', 'restored');

canvas.width = 200;
check(inkColumns(ctx, 200, 60).right === -1, 'setting the width clears');
check(ctx.font === '10px sans-serif' && ctx.textAlign === 'start' && ctx.fillStyle === '#000000',
      'setting the width puts the state back to the start');
ctx.font = 'italic 24px "Noto Sans", serif';
ctx.fillStyle = '#00ff00';
ctx.textAlign = 'center';
ctx.fillText('O', 100, 40);
var filled = inkColumns(ctx, 200, 60);
ctx.clearRect(0, 0, 200, 60);
ctx.strokeStyle = '#ffffff';
ctx.lineWidth = 4;
ctx.strokeText('O', 100, 40);
box = inkColumns(ctx, 200, 60);
check(filled.left - box.left >= 1 && filled.left - box.left <= 3 && box.right - filled.right >= 1 &&
      box.right - filled.right <= 3 && filled.top - box.top >= 1 && box.bottom - filled.bottom >= 1,
      'outline around the glyph ' + JSON.stringify(box) + ' ' + JSON.stringify(filled));
var midRow = Math.round((filled.top + filled.bottom) / 2);
var outside = [ctx.getImageData(filled.left - 1, midRow, 1, 1).data[3],
               ctx.getImageData(filled.right + 1, midRow, 1, 1).data[3]];
check(outside[0] > 100 && outside[1] > 100, 'ring beside the glyph ' + outside);
var mid = ctx.getImageData(Math.round((box.left + box.right) / 2), Math.round((box.top + box.bottom) / 2), 1, 1).data;
check(box.right > box.left && mid[3] === 0, 'outline only ' + JSON.stringify(box) + ' ' + mid[3]);

// Filled rectangles: cut at the edges, source-over, through the transform.
ctx.clearRect(0, 0, 200, 60);
ctx.fillStyle = '#ff0000';
ctx.fillRect(-5, -5, 15, 15);
box = inkColumns(ctx, 200, 60);
check(JSON.stringify(box) === '{"left":0,"right":9,"top":0,"bottom":9}', 'fillRect cut at the edges ' + JSON.stringify(box));
check(ctx.getImageData(9, 9, 1, 1).data.join() === '255,0,0,255', 'solid red');
ctx.globalAlpha = 0.5;
ctx.fillStyle = 'rgba(0, 0, 255, 1)';
ctx.fillRect(0, 0, 1, 1);
var mixed = ctx.getImageData(0, 0, 1, 1).data;
check(Math.abs(mixed[0] - 128) <= 1 && mixed[1] === 0 && Math.abs(mixed[2] - 128) <= 1 && mixed[3] === 255,
      'half blue over red ' + mixed.join());
ctx.globalAlpha = 1;
ctx.clearRect(0, 0, 200, 60);
ctx.save();
ctx.translate(100, 10);
ctx.scale(2, 2);
ctx.fillRect(0, 0, 5, 5);
ctx.fillRect(0, 0, NaN, 5);
ctx.restore();
box = inkColumns(ctx, 200, 60);
check(JSON.stringify(box) === '{"left":100,"right":109,"top":10,"bottom":19}', 'translated and scaled rectangle ' + JSON.stringify(box));

// putImageData: straight pixels in, the same out; a dirty rectangle; the edge.
ctx.clearRect(0, 0, 200, 60);
var image = ctx.createImageData(2, 2);
image.data.set([255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 255]);
ctx.putImageData(image, 5, 5);
var back = ctx.getImageData(5, 5, 2, 2).data.join();
check(back === '255,0,0,255,0,255,0,128,0,0,0,0,10,20,30,255', 'putImageData round trip ' + back);
ctx.clearRect(0, 0, 200, 60);
ctx.putImageData(image, 5, 5, 1, 1, 1, 1);
check(ctx.getImageData(5, 5, 1, 1).data[3] === 0 && ctx.getImageData(6, 6, 1, 1).data.join() === '10,20,30,255',
      'only the dirty rectangle');
ctx.putImageData(image, 199, 59);
check(ctx.getImageData(199, 59, 1, 1).data.join() === '255,0,0,255', 'put at the edge');
var refused = false;
try { ctx.putImageData({}, 0, 0); } catch (e) { refused = e instanceof TypeError; }
check(refused, 'not an ImageData');

// drawImage from a canvas: scaled, a piece of it, with globalAlpha, a
// negative size (the rectangle turned, not the picture), and a WebGL canvas.
var source = document.createElement('canvas');
source.width = 2;
source.height = 2;
source.getContext('2d').putImageData(image, 0, 0);
function at(x, y) { return ctx.getImageData(x, y, 1, 1).data.join(); }
ctx.clearRect(0, 0, 200, 60);
check(ctx.imageSmoothingEnabled === true, 'smoothing by default');
ctx.imageSmoothingEnabled = false;
ctx.drawImage(source, 20, 20, 6, 6);
ctx.imageSmoothingEnabled = true;
check(at(20, 20) === '255,0,0,255' && at(22, 22) === '255,0,0,255' && at(23, 20) === '0,255,0,128' &&
      at(20, 23) === '0,0,0,0' && at(25, 25) === '10,20,30,255', 'scaled drawImage without smoothing');
var ramp = document.createElement('canvas');
ramp.width = 2;
ramp.height = 1;
var rampImage = ctx.createImageData(2, 1);
rampImage.data.set([0, 0, 0, 255, 255, 255, 255, 255]);
ramp.getContext('2d').putImageData(rampImage, 0, 0);
ctx.drawImage(ramp, 40, 40, 4, 1);
var smoothed = [40, 41, 42, 43].map(function (x) { return ctx.getImageData(x, 40, 1, 1).data[0]; });
check(smoothed[0] === 0 && Math.abs(smoothed[1] - 64) <= 1 && Math.abs(smoothed[2] - 191) <= 1 && smoothed[3] === 255,
      'smoothed between the two pixels ' + smoothed);
ctx.clearRect(0, 0, 200, 60);
ctx.drawImage(source, 1, 1, 1, 1, 0, 0, 4, 4);
box = inkColumns(ctx, 200, 60);
check(JSON.stringify(box) === '{"left":0,"right":3,"top":0,"bottom":3}' && at(3, 3) === '10,20,30,255',
      'a piece of the source ' + JSON.stringify(box));
ctx.globalAlpha = 0.5;
ctx.drawImage(source, 100, 0);
ctx.globalAlpha = 1;
check(at(100, 0) === '255,0,0,128', 'drawImage with globalAlpha ' + at(100, 0));
ctx.clearRect(0, 0, 200, 60);
ctx.drawImage(source, 10, 10, -2, -2);
check(at(8, 8) === '255,0,0,255' && at(9, 9) === '10,20,30,255', 'negative size');
// A canvas drawn onto itself draws what it held before the call.
var strip = document.createElement('canvas');
strip.width = 4;
strip.height = 1;
var stripContext = strip.getContext('2d');
['#f00', '#0f0', '#00f'].forEach(function (colour, x) { stripContext.fillStyle = colour; stripContext.fillRect(x, 0, 1, 1); });
stripContext.drawImage(strip, 0, 0, 3, 1, 1, 0, 3, 1);
var shifted = [0, 1, 2, 3].map(function (x) { return stripContext.getImageData(x, 0, 1, 1).data.join(); }).join(' ');
check(shifted === '255,0,0,255 255,0,0,255 0,255,0,255 0,0,255,255', 'drawn onto itself ' + shifted);
var webgl = document.createElement('canvas');
webgl.width = 4;
webgl.height = 4;
var wgl = webgl.getContext('webgl');
wgl.clearColor(0, 0, 1, 1);
wgl.clear(wgl.COLOR_BUFFER_BIT);
ctx.drawImage(webgl, 150, 10);
check(at(150, 10) === '0,0,255,255', 'a WebGL canvas ' + at(150, 10));
refused = false;
try { ctx.drawImage({}, 0, 0); } catch (e) { refused = e instanceof TypeError; }
check(refused, 'not an image source');

ctx.beginPath();
ctx.clearRect(0, 0, 200, 60);
ctx.rect(0, 0, 10, 10);
ctx.fill();
check(ctx.getImageData(0, 0, 1, 1).data[3] === 255 && ctx.getImageData(10, 0, 1, 1).data[3] === 0,
      'a path fills its own pixels');
ctx.clip();
ctx.clip();
alert('DONE');
