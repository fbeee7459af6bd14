// Canvas 2D text of the browser-like layer: canvas.getContext('2d') answers
// a context that draws text through "_morixTextCanvas" into the canvas's own
// pixels, which texImage2D then takes as a source like an image.
//
// The canvas keeps its pixels premultiplied, as browsers do, and hands them
// to texImage2D unpremultiplied (the WebGL default). Text, fillRect with a
// colour, drawImage (smoothed or not), clearRect, getImageData,
// putImageData and the state calls (save, restore, translate, scale,
// setTransform) work; rotation and every other drawing call answers without
// drawing and logs once.
(function (global) {
  'use strict';

  var textCanvas = global._morixTextCanvas;
  if (!textCanvas) return;

  var defaultFontReady = null;
  function ensureDefaultFont() {
    if (defaultFontReady === null) {
      defaultFontReady = textCanvas.initFreeTypeDefaultFontFromFile('');
      if (!defaultFontReady) console.error('canvas text: the system font could not be loaded; text draws nothing');
    }
    return defaultFontReady;
  }

  var warned = Object.create(null);
  function warnOnce(what) {
    if (warned[what]) return;
    warned[what] = true;
    console.warn('CanvasRenderingContext2D.' + what + ' draws nothing here: only text, filled rectangles and images are drawn');
  }

  // ---- colours ------------------------------------------------------------
  var named = {
    black: '000000', white: 'ffffff', red: 'ff0000', green: '008000', blue: '0000ff',
    yellow: 'ffff00', cyan: '00ffff', aqua: '00ffff', magenta: 'ff00ff', fuchsia: 'ff00ff',
    gray: '808080', grey: '808080', silver: 'c0c0c0', maroon: '800000', olive: '808000',
    lime: '00ff00', navy: '000080', purple: '800080', teal: '008080', orange: 'ffa500',
    pink: 'ffc0cb', brown: 'a52a2a', gold: 'ffd700', darkgray: 'a9a9a9', darkgrey: 'a9a9a9',
    lightgray: 'd3d3d3', lightgrey: 'd3d3d3'
  };
  function channel(text) {
    text = text.trim();
    var v = text.charAt(text.length - 1) === '%' ? parseFloat(text) * 2.55 : parseFloat(text);
    return Math.max(0, Math.min(255, Math.round(v)));
  }
  function alphaOf(text) {
    if (text === undefined) return 1;
    text = text.trim();
    var v = text.charAt(text.length - 1) === '%' ? parseFloat(text) / 100 : parseFloat(text);
    return isNaN(v) ? 1 : Math.max(0, Math.min(1, v));
  }
  // {r, g, b, a} with a from 0 to 1, or null for a text that is no colour.
  function parseColour(text) {
    text = String(text).trim().toLowerCase();
    if (text === 'transparent') return { r: 0, g: 0, b: 0, a: 0 };
    if (named[text]) text = '#' + named[text];
    var m = /^#([0-9a-f]+)$/.exec(text);
    if (m) {
      var h = m[1];
      if (h.length === 3 || h.length === 4) h = h.replace(/./g, '$&$&');
      if (h.length !== 6 && h.length !== 8) return null;
      return { r: parseInt(h.substr(0, 2), 16), g: parseInt(h.substr(2, 2), 16),
               b: parseInt(h.substr(4, 2), 16), a: h.length === 8 ? parseInt(h.substr(6, 2), 16) / 255 : 1 };
    }
    m = /^rgba?\(([^)]*)\)$/.exec(text);
    if (!m) return null;
    var parts = m[1].split(/\s*[,\/]\s*|\s+/).filter(function (p) { return p !== ''; });
    if (parts.length < 3 || parts.slice(0, 3).some(function (p) { return isNaN(parseFloat(p)); })) return null;
    return { r: channel(parts[0]), g: channel(parts[1]), b: channel(parts[2]), a: alphaOf(parts[3]) };
  }
  function hex2(v) { return (v < 16 ? '0' : '') + v.toString(16); }
  function colourText(c) {
    if (c.a >= 1) return '#' + hex2(c.r) + hex2(c.g) + hex2(c.b);
    return 'rgba(' + c.r + ', ' + c.g + ', ' + c.b + ', ' + c.a + ')';
  }
  // The native colour word: red in the low byte.
  function nativeColour(c) { return c.r | (c.g << 8) | (c.b << 16); }

  // ---- fonts --------------------------------------------------------------
  // A CSS font shorthand ('italic bold 24px/30px "Noto Sans", sans-serif') as
  // the text canvas reads it ('italic bold 24px Noto Sans'); null when it is
  // no font, which leaves the context's font as it was.
  function parseFont(text) {
    var m = /^\s*((?:[a-z0-9-]+\s+)*?)(\d*\.?\d+)(px|pt|em|rem|%)(?:\s*\/\s*\S+)?\s+(.+?)\s*$/i.exec(String(text));
    if (!m) return null;
    var words = m[1].toLowerCase().split(/\s+/), italic = false, bold = false;
    for (var i = 0; i < words.length; i++) {
      var w = words[i];
      if (w === 'italic' || w === 'oblique') italic = true;
      else if (w === 'bold' || w === 'bolder' || (/^\d+$/.test(w) && +w >= 600)) bold = true;
    }
    var size = parseFloat(m[2]);
    var unit = m[3].toLowerCase();
    if (unit === 'pt') size = size * 4 / 3;
    else if (unit === 'em' || unit === 'rem') size = size * 16;
    else if (unit === '%') size = size * 0.16;
    size = Math.max(1, Math.min(999, Math.round(size)));
    var family = m[4].split(',')[0].trim().replace(/^["']|["']$/g, '');
    return { size: size, native: (italic ? 'italic ' : '') + (bold ? 'bold ' : '') + size + 'px ' + family };
  }

  // Line metrics of a native font: the baseline's row in its text bitmaps
  // (found under an 'H', which sits on the baseline) and the line height.
  var metricsByFont = Object.create(null);
  function lineMetrics(font) {
    var found = metricsByFont[font.native];
    if (found) return found;
    textCanvas.font = font.native;
    var bitmap = textCanvas._getTextBitmapData('H', 0xffffff, 0, 0);
    var alpha = new Uint8Array(bitmap.data), ascent = 0;
    for (var y = 0; y < bitmap.height; y++)
      for (var x = 0; x < bitmap.width; x++)
        if (alpha[(y * bitmap.width + x) * 4 + 3]) { ascent = y + 1; break; }
    var height = bitmap.height > 1 ? bitmap.height : font.size;
    if (!ascent) ascent = Math.round(height * 0.8);
    found = { ascent: ascent, descent: height - ascent, height: height, widths: {} };
    metricsByFont[font.native] = found;
    return found;
  }

  function singleLine(text) { return String(text).replace(/[\n\r\f\v]/g, ' '); }

  // ---- ImageData ------------------------------------------------------------
  var ImageData = global.ImageData;
  if (typeof ImageData !== 'function') {
    ImageData = function (a, b, c) {
      if (typeof a === 'number') { this.width = a; this.height = b; this.data = new Uint8ClampedArray(a * b * 4); }
      else { this.data = a; this.width = b; this.height = c === undefined ? a.length / 4 / b : c; }
    };
    global.ImageData = ImageData;
  }

  // ---- the context ----------------------------------------------------------
  function State() {
    this.font = parseFont('10px sans-serif');
    this.fontText = '10px sans-serif';
    this.fill = { r: 0, g: 0, b: 0, a: 1 };
    this.stroke = { r: 0, g: 0, b: 0, a: 1 };
    this.fillStyle = '#000000';
    this.strokeStyle = '#000000';
    this.lineWidth = 1;
    this.textAlign = 'start';
    this.textBaseline = 'alphabetic';
    this.globalAlpha = 1;
    this.transform = [1, 0, 0, 1, 0, 0];
    this.imageSmoothingEnabled = true;
  }
  State.prototype.copy = function () {
    var s = new State();
    for (var k in this) if (Object.prototype.hasOwnProperty.call(this, k)) s[k] = this[k];
    s.transform = this.transform.slice();
    return s;
  };

  function CanvasRenderingContext2D(canvas) {
    this.canvas = canvas;
    this._state = new State();
    this._stack = [];
    this._store = null;
    this._storeWidth = 0;
    this._storeHeight = 0;
    this._straight = null;
  }
  var P = CanvasRenderingContext2D.prototype;
  global.CanvasRenderingContext2D = CanvasRenderingContext2D;

  function accessor(name, get, set) { Object.defineProperty(P, name, { get: get, set: set }); }
  accessor('font', function () { return this._state.fontText; }, function (v) {
    var font = parseFont(v);
    if (font) { this._state.font = font; this._state.fontText = String(v); }
  });
  [['fillStyle', 'fill'], ['strokeStyle', 'stroke']].forEach(function (pair) {
    accessor(pair[0], function () { return this._state[pair[0]]; }, function (v) {
      if (typeof v !== 'string') { warnOnce(pair[0] + ' gradient or pattern'); return; }
      var c = parseColour(v);
      if (c) { this._state[pair[1]] = c; this._state[pair[0]] = colourText(c); }
    });
  });
  accessor('lineWidth', function () { return this._state.lineWidth; }, function (v) {
    v = Number(v);
    if (v > 0 && isFinite(v)) this._state.lineWidth = v;
  });
  accessor('globalAlpha', function () { return this._state.globalAlpha; }, function (v) {
    v = Number(v);
    if (v >= 0 && v <= 1) this._state.globalAlpha = v;
  });
  accessor('imageSmoothingEnabled', function () { return this._state.imageSmoothingEnabled; }, function (v) {
    this._state.imageSmoothingEnabled = !!v;
  });
  accessor('textAlign', function () { return this._state.textAlign; }, function (v) {
    if (['start', 'end', 'left', 'right', 'center'].indexOf(v) >= 0) this._state.textAlign = v;
  });
  accessor('textBaseline', function () { return this._state.textBaseline; }, function (v) {
    if (['top', 'hanging', 'middle', 'alphabetic', 'ideographic', 'bottom'].indexOf(v) >= 0)
      this._state.textBaseline = v;
  });

  // ---- state ----------------------------------------------------------------
  P.save = function () { this._stack.push(this._state.copy()); };
  P.restore = function () { if (this._stack.length) this._state = this._stack.pop(); };
  P.setTransform = function (a, b, c, d, e, f) {
    if (a && typeof a === 'object') { f = a.f; e = a.e; d = a.d; c = a.c; b = a.b; a = a.a; }
    if (b || c) warnOnce('rotate');
    this._state.transform = [Number(a), 0, 0, Number(d), Number(e) || 0, Number(f) || 0];
  };
  P.resetTransform = function () { this._state.transform = [1, 0, 0, 1, 0, 0]; };
  P.translate = function (x, y) {
    var t = this._state.transform;
    t[4] += t[0] * x;
    t[5] += t[3] * y;
  };
  P.scale = function (x, y) {
    var t = this._state.transform;
    t[0] *= x;
    t[3] *= y;
  };

  // ---- pixels ---------------------------------------------------------------
  // The premultiplied pixels, made anew (transparent) when the canvas size
  // changed; setting width or height clears them as in a browser.
  P._pixelsStore = function () {
    var w = Math.max(0, this.canvas.width | 0), h = Math.max(0, this.canvas.height | 0);
    if (!this._store || w !== this._storeWidth || h !== this._storeHeight) {
      this._store = new Uint8Array(w * h * 4);
      this._storeWidth = w;
      this._storeHeight = h;
    }
    this._straight = null;
    return this._store;
  };
  P._reset = function () { this._store = null; this._straight = null; };
  // The canvas as texImage2D takes it: straight (unpremultiplied) RGBA.
  P._pixels = function () {
    var w = Math.max(0, this.canvas.width | 0), h = Math.max(0, this.canvas.height | 0);
    if (!this._store || w !== this._storeWidth || h !== this._storeHeight)
      return { width: w, height: h, data: new Uint8Array(w * h * 4) };
    if (!this._straight) {
      var src = this._store, out = new Uint8Array(src.length);
      for (var i = 0; i < src.length; i += 4) {
        var a = src[i + 3];
        if (!a) continue;
        out[i] = Math.min(255, Math.round(src[i] * 255 / a));
        out[i + 1] = Math.min(255, Math.round(src[i + 1] * 255 / a));
        out[i + 2] = Math.min(255, Math.round(src[i + 2] * 255 / a));
        out[i + 3] = a;
      }
      this._straight = out;
    }
    return { width: w, height: h, data: this._straight };
  };

  // Source-over of a premultiplied text bitmap at (left, top), its alpha
  // scaled by k; keep (optional) says, per bitmap pixel, how much survives.
  P._blend = function (bitmap, left, top, k, keep) {
    var src = new Uint8Array(bitmap.data), bw = bitmap.width, bh = bitmap.height;
    var dst = this._pixelsStore(), w = this._storeWidth, h = this._storeHeight;
    var x0 = Math.max(0, -left), y0 = Math.max(0, -top);
    var x1 = Math.min(bw, w - left), y1 = Math.min(bh, h - top);
    for (var y = y0; y < y1; y++) {
      for (var x = x0; x < x1; x++) {
        var s = (y * bw + x) * 4;
        var f = keep ? k * keep(x, y) : k;
        var sa = src[s + 3] * f;
        if (sa <= 0) continue;
        var d = ((top + y) * w + left + x) * 4, rest = 1 - sa / 255;
        dst[d] = Math.round(src[s] * f + dst[d] * rest);
        dst[d + 1] = Math.round(src[s + 1] * f + dst[d + 1] * rest);
        dst[d + 2] = Math.round(src[s + 2] * f + dst[d + 2] * rest);
        dst[d + 3] = Math.round(sa + dst[d + 3] * rest);
      }
    }
  };

  // A rectangle in canvas pixels through the (axis-aligned) transform,
  // cut to the canvas: {x0, y0, x1, y1}, empty when x0 >= x1 or y0 >= y1.
  P._pixelRect = function (x, y, w, h) {
    var t = this._state.transform;
    var ax = t[0] * x + t[4], ay = t[3] * y + t[5], bx = ax + t[0] * w, by = ay + t[3] * h;
    return { x0: Math.max(0, Math.round(Math.min(ax, bx))), x1: Math.min(this._storeWidth, Math.round(Math.max(ax, bx))),
             y0: Math.max(0, Math.round(Math.min(ay, by))), y1: Math.min(this._storeHeight, Math.round(Math.max(ay, by))) };
  };

  P.clearRect = function (x, y, w, h) {
    var store = this._pixelsStore(), sw = this._storeWidth, r = this._pixelRect(x, y, w, h);
    for (var row = r.y0; row < r.y1; row++) store.fill(0, (row * sw + r.x0) * 4, (row * sw + r.x1) * 4);
  };

  // A solid rectangle in the fill colour, drawn source-over.
  P.fillRect = function (x, y, w, h) {
    if (!isFinite(x) || !isFinite(y) || !isFinite(w) || !isFinite(h)) return;
    var s = this._state, c = s.fill, a = c.a * s.globalAlpha;
    var store = this._pixelsStore(), sw = this._storeWidth, r = this._pixelRect(x, y, w, h);
    if (a <= 0 || r.x0 >= r.x1) return;
    var pr = c.r * a, pg = c.g * a, pb = c.b * a, pa = 255 * a, rest = 1 - a;
    for (var row = r.y0; row < r.y1; row++) {
      for (var d = (row * sw + r.x0) * 4, end = (row * sw + r.x1) * 4; d < end; d += 4) {
        store[d] = Math.round(pr + store[d] * rest);
        store[d + 1] = Math.round(pg + store[d + 1] * rest);
        store[d + 2] = Math.round(pb + store[d + 2] * rest);
        store[d + 3] = Math.round(pa + store[d + 3] * rest);
      }
    }
  };

  // ImageData's straight pixels replace the canvas's at (dx, dy), outside
  // the transform, optionally only those of the dirty rectangle.
  P.putImageData = function (image, dx, dy, dirtyX, dirtyY, dirtyW, dirtyH) {
    if (!image || !image.data || !(image.width >= 0) || !(image.height >= 0))
      throw new TypeError("putImageData: the first argument is not an ImageData");
    var iw = image.width | 0, ih = image.height | 0, src = image.data;
    if (src.length < iw * ih * 4) throw new TypeError('putImageData: the ImageData is shorter than its size');
    var sx0 = 0, sy0 = 0, sx1 = iw, sy1 = ih;
    if (dirtyX !== undefined) {
      var ax = Number(dirtyX) | 0, ay = Number(dirtyY) | 0, aw = Number(dirtyW) | 0, ah = Number(dirtyH) | 0;
      if (aw < 0) { ax += aw; aw = -aw; }
      if (ah < 0) { ay += ah; ah = -ah; }
      sx0 = Math.max(0, ax); sy0 = Math.max(0, ay);
      sx1 = Math.min(iw, ax + aw); sy1 = Math.min(ih, ay + ah);
    }
    dx = Number(dx) | 0; dy = Number(dy) | 0;
    var store = this._pixelsStore(), sw = this._storeWidth, sh = this._storeHeight;
    sx0 = Math.max(sx0, -dx); sy0 = Math.max(sy0, -dy);
    sx1 = Math.min(sx1, sw - dx); sy1 = Math.min(sy1, sh - dy);
    for (var y = sy0; y < sy1; y++) {
      for (var x = sx0; x < sx1; x++) {
        var s = (y * iw + x) * 4, d = ((y + dy) * sw + x + dx) * 4, a = src[s + 3];
        store[d] = Math.round(src[s] * a / 255);
        store[d + 1] = Math.round(src[s + 1] * a / 255);
        store[d + 2] = Math.round(src[s + 2] * a / 255);
        store[d + 3] = a;
      }
    }
  };

  P.getImageData = function (x, y, w, h) {
    var image = new ImageData(Math.abs(w | 0), Math.abs(h | 0));
    var src = this._pixels(), sw = src.width;
    for (var row = 0; row < image.height; row++) {
      var sy = (y | 0) + row;
      if (sy < 0 || sy >= src.height) continue;
      for (var col = 0; col < image.width; col++) {
        var sx = (x | 0) + col;
        if (sx < 0 || sx >= sw) continue;
        var s = (sy * sw + sx) * 4, d = (row * image.width + col) * 4;
        image.data[d] = src.data[s]; image.data[d + 1] = src.data[s + 1];
        image.data[d + 2] = src.data[s + 2]; image.data[d + 3] = src.data[s + 3];
      }
    }
    return image;
  };
  P.createImageData = function (w, h) {
    if (w && typeof w === 'object') return new ImageData(w.width, w.height);
    return new ImageData(Math.abs(w | 0), Math.abs(h | 0));
  };

  // ---- images -----------------------------------------------------------------
  // An image or canvas drawn source-over through the transform, each
  // canvas pixel sampled at its centre, smoothed unless
  // imageSmoothingEnabled is false:
  // (source, dx, dy), (source, dx, dy, dw, dh) or
  // (source, sx, sy, sw, sh, dx, dy, dw, dh).
  // The straight pixels of an image or canvas; null when it has none yet.
  function pixelsOf(source) {
    if (source && source._context && typeof source._context._canvasPixels === 'function')
      return source._context._canvasPixels();
    if (source && typeof source._pixels === 'function') return source._pixels();
    throw new TypeError('drawImage: the source is not an image or canvas');
  }
  P.drawImage = function (source) {
    var n = arguments.length;
    if (n !== 3 && n !== 5 && n !== 9) throw new TypeError('drawImage: 3, 5 or 9 arguments, not ' + n);
    if (global.HTMLVideoElement && source instanceof global.HTMLVideoElement) {
      warnOnce('drawImage of a video');
      return;
    }
    var image = pixelsOf(source);
    if (!image || !image.width || !image.height) return;
    var a = Array.prototype.slice.call(arguments, 1).map(Number);
    var rect = n === 9 ? a : [0, 0, image.width, image.height].concat(n === 5 ? a : [a[0], a[1], image.width, image.height]);
    if (!rect.every(isFinite)) return;
    this._drawPixels(image, rect);
  };
  // Reads an image's straight pixels premultiplied at (u, v), in source
  // pixels, into out: the pixel under the point or, smoothed, the four
  // around it weighted; neighbours are taken from inside the source
  // rectangle, and a point outside it reads nothing.
  function sampler(image, left, top, right, bottom, smooth) {
    var src = image.data, iw = image.width;
    left = Math.max(0, Math.floor(left));
    top = Math.max(0, Math.floor(top));
    right = Math.min(image.width, Math.ceil(right)) - 1;
    bottom = Math.min(image.height, Math.ceil(bottom)) - 1;
    function add(out, px, py, weight) {
      if (weight <= 0) return;
      px = px < left ? left : px > right ? right : px;
      py = py < top ? top : py > bottom ? bottom : py;
      var s = (py * iw + px) * 4, a = src[s + 3] * weight;
      out[0] += src[s] * a / 255;
      out[1] += src[s + 1] * a / 255;
      out[2] += src[s + 2] * a / 255;
      out[3] += a;
    }
    return function (u, v, out) {
      out[0] = out[1] = out[2] = out[3] = 0;
      var px = Math.floor(u), py = Math.floor(v);
      if (px < left || px > right || py < top || py > bottom) return;
      if (!smooth) { add(out, px, py, 1); return; }
      var x0 = Math.floor(u - 0.5), y0 = Math.floor(v - 0.5), fx = u - 0.5 - x0, fy = v - 0.5 - y0;
      add(out, x0, y0, (1 - fx) * (1 - fy));
      add(out, x0 + 1, y0, fx * (1 - fy));
      add(out, x0, y0 + 1, (1 - fx) * fy);
      add(out, x0 + 1, y0 + 1, fx * fy);
    };
  }
  P._drawPixels = function (image, rect) {
    var sx = rect[0], sy = rect[1], sw = rect[2], sh = rect[3], dx = rect[4], dy = rect[5], dw = rect[6], dh = rect[7];
    if (!sw || !sh || !dw || !dh) return;
    if (sw < 0) { sx += sw; sw = -sw; }
    if (sh < 0) { sy += sh; sh = -sh; }
    if (dw < 0) { dx += dw; dw = -dw; }
    if (dh < 0) { dy += dh; dh = -dh; }
    var store = this._pixelsStore(), width = this._storeWidth, t = this._state.transform;
    var r = this._pixelRect(dx, dy, dw, dh);
    if (r.x0 >= r.x1 || r.y0 >= r.y1) return;
    var ax = t[0] * dx + t[4], ay = t[3] * dy + t[5], bx = ax + t[0] * dw, by = ay + t[3] * dh;
    var sample = sampler(image, sx, sy, sx + sw, sy + sh, this._state.imageSmoothingEnabled);
    var k = this._state.globalAlpha, c = [0, 0, 0, 0];
    for (var y = r.y0; y < r.y1; y++) {
      var v = sy + (y + 0.5 - ay) / (by - ay) * sh;
      for (var x = r.x0; x < r.x1; x++) {
        sample(sx + (x + 0.5 - ax) / (bx - ax) * sw, v, c);
        var alpha = c[3] * k;
        if (alpha <= 0) continue;
        var d = (y * width + x) * 4, rest = 1 - alpha / 255;
        store[d] = Math.round(c[0] * k + store[d] * rest);
        store[d + 1] = Math.round(c[1] * k + store[d + 1] * rest);
        store[d + 2] = Math.round(c[2] * k + store[d + 2] * rest);
        store[d + 3] = Math.round(alpha + store[d + 3] * rest);
      }
    }
  };

  // ---- text -----------------------------------------------------------------
  P.measureText = function (text) {
    ensureDefaultFont();
    var font = this._state.font, m = lineMetrics(font), width = 0;
    textCanvas.font = font.native;
    text = singleLine(text);
    for (var i = 0; i < text.length; i++) {
      var code = text.codePointAt(i);
      if (code > 0xffff) i++;
      var w = m.widths[code];
      if (w === undefined) w = m.widths[code] = textCanvas.measureChar(code).width;
      width += w;
    }
    var emAscent = font.size * m.ascent / m.height;
    return {
      width: width, actualBoundingBoxLeft: 0, actualBoundingBoxRight: width,
      actualBoundingBoxAscent: m.ascent, actualBoundingBoxDescent: m.descent,
      fontBoundingBoxAscent: m.ascent, fontBoundingBoxDescent: m.descent,
      emHeightAscent: emAscent, emHeightDescent: font.size - emAscent,
      alphabeticBaseline: 0, hangingBaseline: emAscent * 0.8, ideographicBaseline: emAscent - font.size
    };
  };

  // Where a line's text bitmap goes: its top left corner in canvas pixels,
  // and the horizontal squeeze that maxWidth asks for.
  P._place = function (text, x, y, maxWidth) {
    var s = this._state, t = s.transform, font = s.font, m = lineMetrics(font);
    var width = this.measureText(text).width;
    var squeeze = maxWidth !== undefined && maxWidth > 0 && width > maxWidth ? maxWidth / width : 1;
    width *= squeeze;
    var align = s.textAlign;
    if (align === 'center') x -= width / 2;
    else if (align === 'right' || align === 'end') x -= width;
    var emAscent = font.size * m.ascent / m.height, baseline = y;
    switch (s.textBaseline) {
      case 'top': baseline = y + emAscent; break;
      case 'hanging': baseline = y + emAscent * 0.8; break;
      case 'middle': baseline = y + emAscent - font.size / 2; break;
      case 'bottom': case 'ideographic': baseline = y + emAscent - font.size; break;
    }
    return {
      left: Math.round(t[0] * x + t[4]), top: Math.round(t[3] * (baseline - m.ascent) + t[5]),
      scaleX: t[0] * squeeze, scaleY: t[3]
    };
  };

  P._render = function (text, place, colour, stroke, strokeColour) {
    textCanvas.font = this._state.font.native;
    var scaled = place.scaleX !== 1 || place.scaleY !== 1;
    if (scaled) textCanvas.scale(place.scaleX, place.scaleY);
    var bitmap = textCanvas._getTextBitmapData(text, colour, stroke, strokeColour);
    if (scaled) textCanvas.scale(1, 1);
    // The pixels are copied now: the next line overwrites the shared buffer.
    return { width: bitmap.width, height: bitmap.height, data: bitmap.data };
  };

  P.fillText = function (text, x, y, maxWidth) {
    if (!ensureDefaultFont()) return;
    text = singleLine(text);
    if (!text) return;
    var s = this._state, place = this._place(text, x, y, maxWidth);
    if (!(place.scaleX > 0 && place.scaleY > 0)) return;
    var bitmap = this._render(text, place, nativeColour(s.fill), 0, 0);
    this._blend(bitmap, place.left, place.top, s.fill.a * s.globalAlpha);
  };

  // The outline: the glyphs grown by the stroke, less the glyphs themselves.
  P.strokeText = function (text, x, y, maxWidth) {
    if (!ensureDefaultFont()) return;
    text = singleLine(text);
    if (!text) return;
    var s = this._state, place = this._place(text, x, y, maxWidth);
    if (!(place.scaleX > 0 && place.scaleY > 0)) return;
    var size = Math.max(1, Math.min(4, Math.round(s.lineWidth * Math.abs(place.scaleX) / 2)));
    var colour = nativeColour(s.stroke);
    var grown = this._render(text, place, colour, size, colour);
    var plain = this._render(text, place, 0xffffff, 0, 0);
    var cover = new Uint8Array(plain.data), pw = plain.width, ph = plain.height;
    this._blend(grown, place.left - size, place.top - size, s.stroke.a * s.globalAlpha, function (bx, by) {
      var px = bx - size, py = by - size;
      if (px < 0 || py < 0 || px >= pw || py >= ph) return 1;
      return 1 - cover[(py * pw + px) * 4 + 3] / 255;
    });
  };

  // ---- drawing calls that draw nothing here -----------------------------------
  ['strokeRect', 'beginPath', 'closePath', 'moveTo', 'lineTo', 'arc', 'arcTo',
   'rect', 'ellipse', 'quadraticCurveTo', 'bezierCurveTo', 'fill', 'stroke', 'clip',
   'rotate', 'transform', 'setLineDash', 'drawFocusIfNeeded']
    .forEach(function (name) { P[name] = function () { warnOnce(name); }; });
  P.getLineDash = function () { return []; };
  P.isPointInPath = P.isPointInStroke = function () { return false; };
  P.createLinearGradient = P.createRadialGradient = P.createPattern = function () {
    warnOnce('gradients and patterns');
    return { addColorStop: function () {} };
  };

  // ---- the canvas element ---------------------------------------------------------
  // Width and height become accessors once the 2D context exists, so that
  // setting either clears the pixels.
  function sizeAccessor(canvas, name) {
    var value = canvas[name];
    Object.defineProperty(canvas, name, {
      configurable: true, enumerable: true,
      get: function () { return value; },
      set: function (v) { value = Math.max(0, Number(v) | 0); if (canvas._context2d) canvas._context2d._reset(); }
    });
  }
  function addContext2D(canvas) {
    var getContext = canvas.getContext;
    canvas.getContext = function (kind) {
      if (kind !== '2d') return getContext ? getContext.apply(this, arguments) : null;
      if (!this._context2d) {
        sizeAccessor(this, 'width');
        sizeAccessor(this, 'height');
        this._context2d = new CanvasRenderingContext2D(this);
      }
      return this._context2d;
    };
    canvas._pixels = function () { return this._context2d ? this._context2d._pixels() : null; };
    return canvas;
  }
  var createElement = document.createElement;
  document.createElement = function (tag) {
    var element = createElement.apply(document, arguments);
    if (String(tag).toLowerCase() === 'canvas') addContext2D(element);
    return element;
  };
})(this);
