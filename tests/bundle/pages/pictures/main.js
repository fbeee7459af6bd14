// Canvases as pictures and pictures as bitmaps: toDataURL and toBlob read
// back through an image, createImageBitmap from every kind of source, URLs
// of images against the document's base, and on<type> handlers in the order
// of the listeners. Each wrong answer is logged as FAIL.
var failures = 0;
function expect(what, ok, detail) {
  if (ok) return;
  failures++;
  console.log('FAIL ' + what + (detail === undefined ? '' : ': ' + detail));
}

// Four quarters: red, green, blue, and white at half alpha.
var quarters = [[255, 0, 0, 255], [0, 255, 0, 255], [0, 0, 255, 255], [255, 255, 255, 128]];
var source = document.createElement('canvas');
source.width = 16;
source.height = 8;
var sourceContext = source.getContext('2d');
var image = sourceContext.createImageData(16, 8);
for (var y = 0; y < 8; y++)
  for (var x = 0; x < 16; x++) {
    var colour = quarters[(y < 4 ? 0 : 2) + (x < 8 ? 0 : 1)];
    for (var c = 0; c < 4; c++) image.data[(y * 16 + x) * 4 + c] = colour[c];
  }
sourceContext.putImageData(image, 0, 0);

// The largest difference of a picture drawn at (0, 0) from the quarters.
function offQuarters(picture, width, height) {
  var canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  var context = canvas.getContext('2d');
  context.drawImage(picture, 0, 0);
  var data = context.getImageData(0, 0, width, height).data, worst = 0;
  for (var y = 0; y < height; y++)
    for (var x = 0; x < width; x++) {
      var colour = quarters[(y < 4 ? 0 : 2) + (x < 8 ? 0 : 1)];
      for (var c = 0; c < 4; c++) worst = Math.max(worst, Math.abs(data[(y * width + x) * 4 + c] - colour[c]));
    }
  return worst;
}
function loaded(url) {
  return new Promise(function (resolve, reject) {
    var img = new Image();
    img.onload = function () { resolve(img); };
    img.onerror = function () { reject(new Error('no picture at ' + url.substring(0, 40))); };
    img.src = url;
  });
}

var png = source.toDataURL();
var jpegFine = source.toDataURL('image/jpeg', 0.95), jpegCoarse = source.toDataURL('image/jpeg', 0.1);
expect('PNG data URL', png.indexOf('data:image/png;base64,') === 0, png.substring(0, 30));
expect('JPEG data URL', jpegFine.indexOf('data:image/jpeg;base64,') === 0, jpegFine.substring(0, 30));
expect('JPEG quality', jpegCoarse.length < jpegFine.length, jpegCoarse.length + ' ' + jpegFine.length);
expect('an unknown type is PNG', source.toDataURL('image/bmp').indexOf('data:image/png;') === 0);
var empty = document.createElement('canvas');
empty.width = 0;
expect('an empty canvas', empty.toDataURL() === 'data:,');

var checks = [
  loaded(png).then(function (img) {
    expect('PNG round trip', offQuarters(img, 16, 8) <= 1, offQuarters(img, 16, 8));
  }),
  loaded(jpegFine).then(function (img) {
    // JPEG keeps no alpha: the half-white quarter comes back opaque, put
    // onto black as a browser puts it (128 grey).
    var canvas = document.createElement('canvas');
    canvas.width = 16;
    canvas.height = 8;
    var context = canvas.getContext('2d');
    context.drawImage(img, 0, 0);
    var red = context.getImageData(2, 1, 1, 1).data, blue = context.getImageData(2, 6, 1, 1).data;
    var grey = context.getImageData(13, 6, 1, 1).data;
    expect('JPEG round trip', red[0] > 230 && red[2] < 30 && blue[2] > 230 && blue[0] < 30 && red[3] === 255,
           Array.prototype.join.call(red) + ' / ' + Array.prototype.join.call(blue));
    expect('JPEG onto black', Math.abs(grey[0] - 128) <= 6 && Math.abs(grey[2] - 128) <= 6 && grey[3] === 255,
           Array.prototype.join.call(grey));
  }),
  new Promise(function (resolve) { source.toBlob(resolve); }).then(function (blob) {
    expect('toBlob gives a PNG Blob', blob instanceof Blob && blob.type === 'image/png' && blob.size > 50,
           blob && blob.type + ' ' + blob.size);
    return createImageBitmap(blob);
  }).then(function (bitmap) {
    expect('bitmap of a Blob', bitmap.width === 16 && bitmap.height === 8 && offQuarters(bitmap, 16, 8) <= 1,
           bitmap.width + 'x' + bitmap.height);
  }),
  createImageBitmap(image).then(function (bitmap) {
    expect('bitmap of ImageData', bitmap instanceof ImageBitmap && offQuarters(bitmap, 16, 8) === 0);
    // A bitmap uploads as it is, whatever the unpack flip and premultiply
    // flags say: its top row red, its half-white quarter straight. Other
    // sources keep the flags.
    var gl = document.createElement('canvas').getContext('webgl'), texture = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, texture);
    gl.bindFramebuffer(gl.FRAMEBUFFER, gl.createFramebuffer());
    function texel(x, row) {
      var one = new Uint8Array(4);
      gl.readPixels(x, row, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, one);
      return one.join();
    }
    // Texels (0, 0), (12, 0) and (12, 7), rows from the texture's first.
    function uploaded(from, sub) {
      if (sub) gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, gl.RGBA, gl.UNSIGNED_BYTE, from);
      else gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, from);
      gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, texture, 0);
      return [texel(0, 0), texel(12, 0), texel(12, 7)].join(' / ');
    }
    gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, true);
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);
    var asIs = '255,0,0,255 / 0,255,0,255 / 255,255,255,128';
    var fromBitmap = uploaded(bitmap), fromImageData = uploaded(image), subBitmap = uploaded(bitmap, true);
    expect('a bitmap uploads unflipped and straight', fromBitmap === asIs, fromBitmap);
    expect('a bitmap sub-upload too', subBitmap === asIs, subBitmap);
    expect('ImageData keeps the flags', fromImageData === '0,0,255,255 / 128,128,128,128 / 0,255,0,255',
           fromImageData);
  }),
  createImageBitmap(source, 8, 4, 8, 4).then(function (bitmap) {
    var canvas = document.createElement('canvas');
    canvas.width = 8;
    canvas.height = 4;
    var context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    var pixel = context.getImageData(3, 2, 1, 1).data;
    expect('bitmap of part of a canvas', bitmap.width === 8 && bitmap.height === 4 &&
           Math.abs(pixel[0] - 255) <= 1 && Math.abs(pixel[3] - 128) <= 1, Array.prototype.join.call(pixel));
  }),
  loaded(png).then(function (img) { return createImageBitmap(img); }).then(function (bitmap) {
    expect('bitmap of an image', offQuarters(bitmap, 16, 8) <= 1);
    bitmap.close();
    expect('a closed bitmap', bitmap.width === 0);
  }),
  createImageBitmap(new Blob(['not a picture'])).then(function () {
    expect('a Blob with no picture is refused', false);
  }, function (e) {
    expect('a Blob with no picture is refused', e.name === 'InvalidStateError', e.name);
  })
];

// Image URLs read back absolute, against the document's base.
expect('document.baseURI', document.baseURI === location.href, document.baseURI);
var relative = new Image();
relative.src = 'art/hero.png';
expect('img.src is absolute', relative.src === new URL('art/hero.png', location.href).href, relative.src);
expect('the attribute is as given', relative.getAttribute('src') === 'art/hero.png', relative.getAttribute('src'));

// The on<type> handler runs where it was set among the listeners.
var order = [];
checks.push(new Promise(function (resolve) {
  var img = new Image();
  img.addEventListener('load', function () { order.push('first listener'); });
  img.onload = function () { order.push('handler'); };
  img.addEventListener('load', function () { order.push('second listener'); resolve(); });
  img.src = png;
}).then(function () {
  expect('handler among the listeners', order.join() === 'first listener,handler,second listener', order.join());
}));
var target = new EventTarget(), seen = [];
target.onping = function () { seen.push('handler'); };
target.addEventListener('ping', function () { seen.push('listener'); });
target.dispatchEvent(new Event('ping'));
expect('handler set before the listener runs first', seen.join() === 'handler,listener', seen.join());

Promise.all(checks).then(function () {
  console.log('pictures page: ' + (failures ? failures + ' checks failed' : 'all checks passed'));
}, function (e) {
  console.log('pictures page: failed: ' + e);
});
