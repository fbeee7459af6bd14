// The browser's image element over the engine's "morixImage": new Image(),
// document.createElement('img'), src (URLs, base64 data URLs and object
// URLs), load and error events, natural and displayed size, complete and
// decode(). The
// WebGL context uploads a loaded image straight from the engine by its id
// (the engine flips rows for UNPACK_FLIP_Y_WEBGL), or from a premultiplied
// copy of its pixels under UNPACK_PREMULTIPLY_ALPHA_WEBGL.
(function (global) {
  'use strict';

  // The built-ins as they were before the page ran.
  var primordials = global._morixPrimordials, round = primordials.MathRound;
  var UNPACK_PREMULTIPLY_ALPHA_WEBGL = 0x9241;
  // The document's image element type as the runtime made it, whatever the
  // page has put under its name since.
  var Base = HTMLImageElement || EventTarget;

  function event(type) { return EventTarget._newEvent(type); }


  function Image(width, height) {
    primordials.FunctionPrototypeCall(Base, this);
    if (!this._listeners) this._listeners = primordials.ObjectCreate(null);
    primordials.Put(this, 'tagName', 'IMG');
    primordials.Put(this, 'nodeName', 'IMG');
    primordials.Put(this, 'style', {});
    primordials.Put(this, 'crossOrigin', null);
    primordials.Put(this, 'alt', '');
    primordials.Put(this, '_src', '');
    primordials.Put(this, '_width', width === undefined ? -1 : width | 0);
    primordials.Put(this, '_height', height === undefined ? -1 : height | 0);
    primordials.Put(this, '_complete', true);
    primordials.Put(this, '_loaded', false);
    primordials.Put(this, '_waiters', []);
    primordials.Put(this, '_loadEventWaits', null);
    primordials.Put(this, '_native', null);
  }
  primordials.Extend(Image, Base);

  function native(image) {
    if (image._native) return image._native;
    var n = new morixImage();
    n.onload = function () { settle(image, true); };
    n.onerror = function (code) { primordials.Put(image, '_errorCode', code); settle(image, false); };
    primordials.Put(image, '_native', n);
    return n;
  }

  function settle(image, ok) {
    primordials.Put(image, '_complete', true);
    primordials.Put(image, '_loaded', ok);
    var waiters = image._waiters, loadEventWaits = image._loadEventWaits;
    primordials.Put(image, '_waiters', []);
    primordials.Put(image, '_loadEventWaits', null);
    try {
      primordials.FunctionPrototypeCall(EventTarget._dispatch, image, event(ok ? 'load' : 'error', image));
      for (var i = 0; i < waiters.length; i++) waiters[i](ok);
    } finally {
      if (loadEventWaits) loadEventWaits();
    }
  }

  // Relative URLs resolve against the page, as a browser's do.
  function absoluteUrl(url) {
    if (primordials.RegExpPrototypeTest(/^[a-zA-Z][a-zA-Z0-9+.-]*:/, url)) return url;
    try {
      return new URL(url, document.baseURI).href;
    } catch (e) {
      return url;
    }
  }

  function dataUrlBase64(url) {
    var comma = primordials.StringPrototypeIndexOf(url, ',');
    if (comma < 0 || primordials.StringPrototypeIndexOf(primordials.StringPrototypeSubstring(url, 0, comma), ';base64') < 0) return null;
    return primordials.StringPrototypeSubstring(url, comma + 1);
  }

  primordials.DefineProperties(Image.prototype, {
    // src reads back absolute, as a browser's does; the attribute as given.
    src: {
      get: function () { return this._src; },
      set: function (value) {
        var url = String(value);
        primordials.Put(this, '_srcAttribute', url);
        url = absoluteUrl(url);
        primordials.Put(this, '_src', url);
        primordials.Put(this, '_complete', false);
        primordials.Put(this, '_loaded', false);
        // A load started before the page's load event delays it until this
        // image's own "load" or "error" has fired; a new source keeps the
        // wait.
        if (!this._loadEventWaits) primordials.Put(this, '_loadEventWaits', EventTarget._delayLoadEvent());
        var n = native(this);
        var self = this;
        if (primordials.StringPrototypeSubstring(url, 0, 5) === 'data:') {
          var text = dataUrlBase64(url);
          if (text === null) setTimeout(function () { settle(self, false); }, 0);
          else n.setBase64(text);
        } else if (primordials.StringPrototypeSubstring(url, 0, 5) === 'blob:') {
          var blob = global._morixObjectUrl ? global._morixObjectUrl(url) : null;
          if (blob && blob.size) n.putData(blob._bytes);
          else setTimeout(function () { settle(self, false); }, 0);
        } else {
          n.src = url;
        }
      }
    },
    complete: { get: function () { return this._complete; } },
    naturalWidth: { get: function () { return this._loaded ? this._native.width : 0; } },
    naturalHeight: { get: function () { return this._loaded ? this._native.height : 0; } },
    width: {
      get: function () { return this._width >= 0 ? this._width : this.naturalWidth; },
      set: function (v) { primordials.Put(this, '_width', v | 0); }
    },
    height: {
      get: function () { return this._height >= 0 ? this._height : this.naturalHeight; },
      set: function (v) { primordials.Put(this, '_height', v | 0); }
    }
  });

  primordials.Put(Image.prototype, 'decode', function () {
    var self = this;
    return new Promise(function (resolve, reject) {
      if (self._complete) {
        if (self._loaded) resolve(); else reject(new Error('EncodingError'));
        return;
      }
      primordials.ArrayPrototypePush(self._waiters, function (ok) { if (ok) resolve(); else reject(new Error('EncodingError')); });
    });
  });
  primordials.Put(Image.prototype, 'getAttribute', function (name) {
    if (name === 'src') return this._srcAttribute === undefined ? null : this._srcAttribute;
    return this[name];
  });
  primordials.Put(Image.prototype, 'setAttribute', function (name, value) { this[name] = value; });

  // For the WebGL context: the engine image id when the upload can read the
  // engine's pixels as they are, else -1.
  primordials.Put(Image.prototype, '_morixImageId', function (pixelStore) {
    if (!this._loaded) return -1;
    if (pixelStore && pixelStore[UNPACK_PREMULTIPLY_ALPHA_WEBGL]) return -1;
    return this._native.morixImgId;
  });
  // A copy of the pixels, premultiplied when the unpack state says so.
  primordials.Put(Image.prototype, '_pixels', function (gl) {
    if (!this._loaded) return null;
    var w = this._native.width, h = this._native.height;
    var buffer = this._native.getImageData(0, 0, w, h);
    if (!buffer) return null;
    var data = new Uint8Array(buffer);
    var store = gl && gl._state ? gl._state.pixelStore : null;
    if (store && store[UNPACK_PREMULTIPLY_ALPHA_WEBGL]) {
      for (var i = 0; i < data.length; i += 4) {
        var a = data[i + 3];
        if (a === 255) continue;
        data[i] = round(data[i] * a / 255);
        data[i + 1] = round(data[i + 1] * a / 255);
        data[i + 2] = round(data[i + 2] * a / 255);
      }
    }
    return { width: w, height: h, data: data };
  });

  global.Image = Image;
  if (!global.HTMLImageElement) global.HTMLImageElement = Image;

  // ---- image bitmaps --------------------------------------------------------
  // A decoded picture's straight RGBA pixels, a source for drawImage and
  // texImage2D like an image.
  function ImageBitmap() { throw new TypeError('Illegal constructor'); }
  function makeBitmap(width, height, data) {
    var bitmap = primordials.ObjectCreate(ImageBitmap.prototype);
    bitmap.width = width;
    bitmap.height = height;
    primordials.Put(bitmap, '_data', data);
    return bitmap;
  }
  primordials.Put(ImageBitmap.prototype, 'close', function () { this.width = 0; this.height = 0; primordials.Put(this, '_data', null); });
  primordials.Put(ImageBitmap.prototype, '_pixels', function () {
    return this._data ? { width: this.width, height: this.height, data: this._data } : null;
  });
  // WebGL uploads a bitmap as it is: the unpack flip and premultiply flags
  // are not for it.
  primordials.DefineProperty(ImageBitmap.prototype, '_uploadAsIs', { value: true });
  global.ImageBitmap = ImageBitmap;

  function invalidState(message) {
    return primordials.DomError('InvalidStateError', message);
  }
  // The pixels of a Blob's picture, through an image of its object URL.
  function blobPixels(blob) {
    return new Promise(function (resolve, reject) {
      var image = new Image(), url = URL.createObjectURL(blob);
      image.onload = function () { URL.revokeObjectURL(url); resolve(image._pixels()); };
      image.onerror = function () {
        URL.revokeObjectURL(url);
        reject(invalidState('createImageBitmap: the Blob holds no picture that can be decoded'));
      };
      image.src = url;
    });
  }
  function sourcePixels(source) {
    if (global.Blob && source instanceof global.Blob) return blobPixels(source);
    var pixels = null;
    if (source && source._isCanvas) pixels = source._readPixels();
    else if (source && source.data && source.width !== undefined) pixels = source;
    else if (source instanceof Image || source instanceof ImageBitmap) pixels = source._pixels();
    else return primordials.PromiseReject(new TypeError('createImageBitmap: the source is not an image, canvas, ImageData, ImageBitmap or Blob'));
    if (!pixels || !pixels.width || !pixels.height) return primordials.PromiseReject(invalidState('createImageBitmap: the source has no pixels'));
    return primordials.PromiseResolve(pixels);
  }
  // A copy of the rectangle (sx, sy, sw, sh) of the pixels, rows flipped
  // when asked; parts outside the source are transparent.
  function cropped(pixels, rect, flip) {
    var w = rect[2], h = rect[3], out = global._morixCanvasPixels(w, h), src = pixels.data;
    if (!out) throw invalidState('createImageBitmap: no memory for a ' + w + 'x' + h + ' bitmap');
    for (var y = 0; y < h; y++) {
      var sy = rect[1] + y;
      if (sy < 0 || sy >= pixels.height) continue;
      for (var x = 0; x < w; x++) {
        var sx = rect[0] + x;
        if (sx < 0 || sx >= pixels.width) continue;
        var from = (sy * pixels.width + sx) * 4, to = ((flip ? h - 1 - y : y) * w + x) * 4;
        out[to] = src[from]; out[to + 1] = src[from + 1]; out[to + 2] = src[from + 2]; out[to + 3] = src[from + 3];
      }
    }
    return out;
  }
  global.createImageBitmap = function (source, sx, sy, sw, sh, options) {
    if (arguments.length < 1) return primordials.PromiseReject(new TypeError('createImageBitmap: 1 argument required'));
    var rect = null;
    if (typeof sx === 'number') {
      rect = primordials.ArrayPrototypeMap([sx, sy, sw, sh], function (v) { return primordials.MathRound(Number(v)); });
      if (!primordials.ArrayPrototypeEvery(rect, isFinite)) return primordials.PromiseReject(new TypeError('createImageBitmap: the rectangle is not finite'));
      if (!rect[2] || !rect[3]) return primordials.PromiseReject(new RangeError('createImageBitmap: the rectangle is empty'));
      if (rect[2] < 0) { rect[0] += rect[2]; rect[2] = -rect[2]; }
      if (rect[3] < 0) { rect[1] += rect[3]; rect[3] = -rect[3]; }
    } else {
      options = sx;
    }
    var flip = !!(options && options.imageOrientation === 'flipY');
    return primordials.PromisePrototypeThen(sourcePixels(source), function (pixels) {
      var r = rect || [0, 0, pixels.width, pixels.height];
      return makeBitmap(r[2], r[3], cropped(pixels, r, flip));
    });
  };

  var createElement = document.createElement;
  document.createElement = function (tag) {
    if (primordials.StringPrototypeToLowerCase(String(tag)) === 'img') return new Image();
    return primordials.ReflectApply(createElement, document, arguments);
  };
})(this);
