// Canvas 2D text of the browser-like layer: canvas.getContext('2d') answers
// a context that draws text through "_morixTextCanvas" into the canvas's own
// pixels, which texImage2D then takes as a source like an image.
//
// The canvas keeps its pixels premultiplied, as browsers do, and hands them
// to texImage2D unpremultiplied (the WebGL default). Text, rectangles,
// paths (lines, curves, arcs, ellipses) filled and stroked with
// anti-aliasing in a colour or a linear or radial gradient, drawImage
// (smoothed or not), clearRect, getImageData, putImageData, clip and the
// state calls (save, restore and the full affine transform) work; patterns,
// dashes, shadows and composite modes other than source-over draw as if
// absent and log once.
(function (global) {
  'use strict';

  var textCanvas = typeof _morixTextCanvas === 'undefined' ? undefined : _morixTextCanvas;
  if (!textCanvas) return;

  // The built-ins as they were before the page ran, taken once here so
  // that the drawing paths call them as plainly as the page's own.
  var primordials = global._morixPrimordials;
  var MathAbs = primordials.MathAbs, MathAcos = primordials.MathAcos, MathCeil = primordials.MathCeil;
  var MathCos = primordials.MathCos, MathFloor = primordials.MathFloor, MathHypot = primordials.MathHypot;
  var MathMax = primordials.MathMax, MathMin = primordials.MathMin, MathRound = primordials.MathRound;
  var MathSin = primordials.MathSin, MathSqrt = primordials.MathSqrt;
  var BufferOf = primordials.BufferOf, ByteOffsetOf = primordials.ByteOffsetOf, LengthOf = primordials.LengthOf;
  var ObjectCreate = primordials.ObjectCreate, ObjectDefineProperty = primordials.ObjectDefineProperty;
  var ObjectKeys = primordials.ObjectKeys, hasOwn = primordials.ObjectPrototypeHasOwnProperty;
  var ArrayPrototypePush = primordials.ArrayPrototypePush, ArrayPrototypePop = primordials.ArrayPrototypePop;
  var ArrayPrototypeSlice = primordials.ArrayPrototypeSlice, ArrayPrototypeJoin = primordials.ArrayPrototypeJoin;
  var ArrayPrototypeIndexOf = primordials.ArrayPrototypeIndexOf, ArrayPrototypeSplice = primordials.ArrayPrototypeSplice;
  var TypedArrayPrototypeFill = primordials.TypedArrayPrototypeFill, TypedArrayPrototypeSet = primordials.TypedArrayPrototypeSet;
  var TypedArrayPrototypeSort = primordials.TypedArrayPrototypeSort;
  var TypedArrayPrototypeSubarray = primordials.TypedArrayPrototypeSubarray;
  var StringPrototypeTrim = primordials.StringPrototypeTrim, StringPrototypeToLowerCase = primordials.StringPrototypeToLowerCase;
  var StringPrototypeSubstring = primordials.StringPrototypeSubstring;
  var StringPrototypeIndexOf = primordials.StringPrototypeIndexOf;
  var NumberPrototypeToString = primordials.NumberPrototypeToString;
  // The built-in exec, which reads no member of its pattern: test, split
  // and replace with a pattern would call whatever exec the page put on
  // RegExp.prototype.
  var RegExpPrototypeExec = primordials.RegExpPrototypeExec;
  function matches(pattern, text) { return RegExpPrototypeExec(pattern, text) !== null; }
  // The runs of text a global pattern matches, in order.
  function runsOf(pattern, text) {
    var runs = [], found;
    pattern.lastIndex = 0;
    while ((found = RegExpPrototypeExec(pattern, text)) !== null) ArrayPrototypePush(runs, found[0]);
    return runs;
  }
  // A member the object holds itself: none a page put on Object.prototype.
  function ownMember(object, name) { return hasOwn(object, name) ? object[name] : undefined; }
  // Each argument as a number, as Number makes it.
  function numbers(list) {
    var out = [];
    for (var i = 0; i < list.length; i++) out[i] = Number(list[i]);
    return out;
  }

  var defaultFontReady = null;
  function ensureDefaultFont() {
    if (defaultFontReady === null) {
      defaultFontReady = textCanvas.initFreeTypeDefaultFontFromFile('');
      if (!defaultFontReady) console.error('canvas text: the system font could not be loaded; text draws nothing');
    }
    return defaultFontReady;
  }

  var warned = ObjectCreate(null);
  function warnOnce(what) {
    if (warned[what]) return;
    warned[what] = true;
    console.warn('CanvasRenderingContext2D.' + what + ' is not drawn here: text, paths, rectangles and images are drawn plain, source-over');
  }

  // ---- colours ------------------------------------------------------------
  var named = {
    __proto__: null, black: '000000', white: 'ffffff', red: 'ff0000', green: '008000', blue: '0000ff',
    yellow: 'ffff00', cyan: '00ffff', aqua: '00ffff', magenta: 'ff00ff', fuchsia: 'ff00ff',
    gray: '808080', grey: '808080', silver: 'c0c0c0', maroon: '800000', olive: '808000',
    lime: '00ff00', navy: '000080', purple: '800080', teal: '008080', orange: 'ffa500',
    pink: 'ffc0cb', brown: 'a52a2a', gold: 'ffd700', darkgray: 'a9a9a9', darkgrey: 'a9a9a9',
    lightgray: 'd3d3d3', lightgrey: 'd3d3d3'
  };
  function channel(text) {
    text = StringPrototypeTrim(text);
    var v = text[text.length - 1] === '%' ? parseFloat(text) * 2.55 : parseFloat(text);
    return MathMax(0, MathMin(255, MathRound(v)));
  }
  function alphaOf(text) {
    if (text === undefined) return 1;
    text = StringPrototypeTrim(text);
    var v = text[text.length - 1] === '%' ? parseFloat(text) / 100 : parseFloat(text);
    return isNaN(v) ? 1 : MathMax(0, MathMin(1, v));
  }
  // {r, g, b, a} with a from 0 to 1, or null for a text that is no colour.
  function parseColour(text) {
    text = StringPrototypeToLowerCase(StringPrototypeTrim(String(text)));
    if (text === 'transparent') return { r: 0, g: 0, b: 0, a: 0 };
    if (named[text]) text = '#' + named[text];
    var m = RegExpPrototypeExec(/^#([0-9a-f]+)$/, text);
    if (m) {
      var h = m[1];
      if (h.length === 3 || h.length === 4) h = doubled(h);
      if (h.length !== 6 && h.length !== 8) return null;
      return { r: hexByte(h, 0), g: hexByte(h, 2), b: hexByte(h, 4), a: h.length === 8 ? hexByte(h, 6) / 255 : 1 };
    }
    m = RegExpPrototypeExec(/^rgba?\(([^)]*)\)$/, text);
    if (!m) return null;
    // The words between spaces, commas and slashes.
    var parts = runsOf(/[^\s,\/]+/g, m[1]);
    if (parts.length < 3 || isNaN(parseFloat(parts[0])) || isNaN(parseFloat(parts[1])) || isNaN(parseFloat(parts[2])))
      return null;
    return { r: channel(parts[0]), g: channel(parts[1]), b: channel(parts[2]), a: alphaOf(parts[3]) };
  }
  // Each character of a short hexadecimal colour twice: 'f80' -> 'ff8800'.
  function doubled(h) {
    var out = '';
    for (var i = 0; i < h.length; i++) out += h[i] + h[i];
    return out;
  }
  function hexByte(h, at) { return parseInt(StringPrototypeSubstring(h, at, at + 2), 16); }
  function hex2(v) { return (v < 16 ? '0' : '') + NumberPrototypeToString(v, 16); }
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
  // Read word by word, each word by a pattern that cannot backtrack past
  // it: the text is the page's, of any length.
  var fontSize = /^(\d+(?:\.\d*)?|\.\d+)(px|pt|em|rem|%)(\/.*)?$/i;
  function fontParts(text) {
    var all = runsOf(/\S+/g, String(text));
    for (var at = 0; at < all.length && !matches(fontSize, all[at]); at++)
      if (!matches(/^[a-z0-9-]+$/i, all[at])) return null;
    if (at >= all.length) return null;
    var size = RegExpPrototypeExec(fontSize, all[at]), rest = at + 1;
    // A line height after the size: "/30px", "/ 30px" or "/" and "30px".
    if (!size[3] && rest < all.length && all[rest][0] === '/') rest += all[rest] === '/' ? 2 : 1;
    else if (size[3] === '/') rest++;
    if (rest >= all.length) return null;
    return [ArrayPrototypeSlice(all, 0, at), size[1], size[2], ArrayPrototypeJoin(ArrayPrototypeSlice(all, rest), ' ')];
  }
  function parseFont(text) {
    var parts = fontParts(text);
    if (!parts) return null;
    var words = parts[0], italic = false, bold = false;
    for (var i = 0; i < words.length; i++) {
      var w = StringPrototypeToLowerCase(words[i]);
      if (w === 'italic' || w === 'oblique') italic = true;
      else if (w === 'bold' || w === 'bolder' || (matches(/^\d+$/, w) && +w >= 600)) bold = true;
    }
    var size = parseFloat(parts[1]);
    var unit = StringPrototypeToLowerCase(parts[2]);
    if (unit === 'pt') size = size * 4 / 3;
    else if (unit === 'em' || unit === 'rem') size = size * 16;
    else if (unit === '%') size = size * 0.16;
    size = MathMax(1, MathMin(999, MathRound(size)));
    var family = unquoted(StringPrototypeTrim(firstOfList(parts[3])));
    return { size: size, bold: bold, native: (italic ? 'italic ' : '') + (bold ? 'bold ' : '') + size + 'px ' + family };
  }

  // The first of a comma-separated list.
  function firstOfList(text) {
    var comma = StringPrototypeIndexOf(text, ',');
    return comma < 0 ? text : StringPrototypeSubstring(text, 0, comma);
  }
  // A family name without the quote at either end.
  function unquoted(name) {
    var from = name[0] === '"' || name[0] === "'" ? 1 : 0, to = name.length;
    var last = name[to - 1];
    if (to > from && (last === '"' || last === "'")) to--;
    return StringPrototypeSubstring(name, from, to);
  }

  // Line metrics of a native font: the baseline's row in its text bitmaps
  // (found under an 'H', which sits on the baseline) and the line height.
  var metricsByFont = ObjectCreate(null);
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
    if (!ascent) ascent = MathRound(height * 0.8);
    found = { ascent: ascent, descent: height - ascent, height: height };
    metricsByFont[font.native] = found;
    return found;
  }

  // The text with each line break a space.
  function singleLine(text) {
    text = String(text);
    if (!matches(/[\n\r\f\v]/, text)) return text;
    var out = '', from = 0;
    for (var i = 0; i < text.length; i++) {
      var c = text[i];
      if (c !== '\n' && c !== '\r' && c !== '\f' && c !== '\v') continue;
      out += StringPrototypeSubstring(text, from, i) + ' ';
      from = i + 1;
    }
    return out + StringPrototypeSubstring(text, from);
  }

  // ---- ImageData ------------------------------------------------------------
  // The drawing paths make the runtime's own; a page's own ImageData, made
  // before this layer loaded, stays the page's name.
  var ImageData = function (a, b, c) {
    if (typeof a === 'number') {
      // Charged to the memory budget; past it the call throws, as a browser's does.
      var block = global._morixCanvasPixels(a, b);
      if (!block) throw new RangeError('Out of memory at ImageData creation');
      imageFields(this, new Uint8ClampedArray(primordials.BufferOf(block)), a, b);
    }
    else imageFields(this, a, b, c === undefined ? a.length / 4 / b : c);
  };
  if (typeof global.ImageData !== 'function') global.ImageData = ImageData;

  // The image's own fields, whatever setters a page put on Object.prototype.
  function imageFields(image, data, width, height) {
    ObjectDefineProperty(image, 'data', { value: data, writable: true, enumerable: true, configurable: true });
    ObjectDefineProperty(image, 'width', { value: width, writable: true, enumerable: true, configurable: true });
    ObjectDefineProperty(image, 'height', { value: height, writable: true, enumerable: true, configurable: true });
  }

  // Pixels first to end - 1 of premultiplied src as straight RGBA in out;
  // opaque and empty pixels, most of a canvas, are copied as whole words.
  function unpremultiplyRun(src, out, words, into, first, end) {
    for (var i = first; i < end; i++) {
      var v = words[i], a = v >>> 24;
      if (a === 255 || a === 0) { into[i] = a ? v : 0; continue; }
      var k = 255 / a, at = i * 4;
      out[at] = MathMin(255, MathRound(src[at] * k));
      out[at + 1] = MathMin(255, MathRound(src[at + 1] * k));
      out[at + 2] = MathMin(255, MathRound(src[at + 2] * k));
      out[at + 3] = a;
    }
  }

  // ---- the context ----------------------------------------------------------
  function State() {
    this.font = parseFont('10px sans-serif');
    this.fontText = '10px sans-serif';
    this.fill = { r: 0, g: 0, b: 0, a: 1 };
    this.stroke = { r: 0, g: 0, b: 0, a: 1 };
    this.fillStyle = '#000000';
    this.strokeStyle = '#000000';
    this.fillGradient = null;
    this.strokeGradient = null;
    this.lineWidth = 1;
    this.lineCap = 'butt';
    this.lineJoin = 'miter';
    this.miterLimit = 10;
    this.textAlign = 'start';
    this.textBaseline = 'alphabetic';
    this.globalAlpha = 1;
    this.transform = [1, 0, 0, 1, 0, 0];
    this.imageSmoothingEnabled = true;
    // Coverage per canvas pixel, from 0 to 1; never changed in place, so
    // that saved states can share it.
    this.clip = null;
  }
  State.prototype = ObjectCreate(null);
  State.prototype.copy = function () {
    var s = new State(), keys = ObjectKeys(this);
    for (var i = 0; i < keys.length; i++) s[keys[i]] = this[keys[i]];
    s.transform = ArrayPrototypeSlice(this.transform);
    return s;
  };

  function CanvasRenderingContext2D(canvas) {
    primordials.Put(this, 'canvas', canvas);
    primordials.Put(this, '_state', new State());
    primordials.Put(this, '_stack', []);
    primordials.Put(this, '_store', null);
    primordials.Put(this, '_storeWidth', 0);
    primordials.Put(this, '_storeHeight', 0);
    primordials.Put(this, '_straight', null);
    primordials.Put(this, '_dirtyTop', Infinity);
    primordials.Put(this, '_dirtyLeft', Infinity);
    primordials.Put(this, '_dirtyBottom', -Infinity);
    primordials.Put(this, '_dirtyRight', -Infinity);
    primordials.Put(this, '_path', new PathBuilder());
    // What the page's calls may read before anything set it.
    primordials.Put(this, '_askedWidth', 0);
    primordials.Put(this, '_askedHeight', 0);
    primordials.Put(this, '_unbacked', false);
    primordials.Put(this, '_changed', false);
    primordials.Put(this, '_lineDash', null);
  }
  var P = CanvasRenderingContext2D.prototype;
  global.CanvasRenderingContext2D = CanvasRenderingContext2D;

  function accessor(name, get, set) { ObjectDefineProperty(P, name, { get: get, set: set }); }
  accessor('font', function () { return this._state.fontText; }, function (v) {
    var font = parseFont(v);
    if (font) { this._state.font = font; this._state.fontText = String(v); }
  });
  // A gradient is kept as the style; the colour stays what text draws in.
  function styleAccessor(pair) {
    accessor(pair[0], function () { return this._state[pair[0]]; }, function (v) {
      if (v instanceof CanvasGradient) {
        this._state[pair[0]] = v;
        this._state[pair[1] + 'Gradient'] = v;
        return;
      }
      if (typeof v !== 'string') { warnOnce(pair[0] + ' pattern'); return; }
      var c = parseColour(v);
      if (c) { this._state[pair[1]] = c; this._state[pair[0]] = colourText(c); this._state[pair[1] + 'Gradient'] = null; }
    });
  }
  styleAccessor(['fillStyle', 'fill']);
  styleAccessor(['strokeStyle', 'stroke']);
  // Whether v is one of the words a setting takes.
  function oneOf(words, v) { return ArrayPrototypeIndexOf(words, v) >= 0; }
  accessor('lineWidth', function () { return this._state.lineWidth; }, function (v) {
    v = Number(v);
    if (v > 0 && isFinite(v)) this._state.lineWidth = v;
  });
  accessor('miterLimit', function () { return this._state.miterLimit; }, function (v) {
    v = Number(v);
    if (v > 0 && isFinite(v)) this._state.miterLimit = v;
  });
  accessor('lineCap', function () { return this._state.lineCap; }, function (v) {
    if (oneOf(['butt', 'round', 'square'], v)) this._state.lineCap = v;
  });
  accessor('lineJoin', function () { return this._state.lineJoin; }, function (v) {
    if (oneOf(['miter', 'round', 'bevel'], v)) this._state.lineJoin = v;
  });
  accessor('globalAlpha', function () { return this._state.globalAlpha; }, function (v) {
    v = Number(v);
    if (v >= 0 && v <= 1) this._state.globalAlpha = v;
  });
  // What is kept but not drawn: the value reads back, a use logs once.
  function keptAccessor(pair) {
    var key = '_' + pair[0];
    accessor(pair[0], function () { return hasOwn(this, key) ? this[key] : pair[1]; }, function (v) {
      this[key] = v;
      if (pair[0] !== 'shadowColor' && String(v) !== String(pair[1])) warnOnce(pair[0] + ' ' + v);
    });
  }
  var kept = [['globalCompositeOperation', 'source-over'], ['shadowColor', 'rgba(0, 0, 0, 0)'], ['shadowBlur', 0],
              ['shadowOffsetX', 0], ['shadowOffsetY', 0], ['filter', 'none']];
  for (var k = 0; k < kept.length; k++) keptAccessor(kept[k]);
  accessor('imageSmoothingEnabled', function () { return this._state.imageSmoothingEnabled; }, function (v) {
    this._state.imageSmoothingEnabled = !!v;
  });
  accessor('textAlign', function () { return this._state.textAlign; }, function (v) {
    if (oneOf(['start', 'end', 'left', 'right', 'center'], v)) this._state.textAlign = v;
  });
  accessor('textBaseline', function () { return this._state.textBaseline; }, function (v) {
    if (oneOf(['top', 'hanging', 'middle', 'alphabetic', 'ideographic', 'bottom'], v))
      this._state.textBaseline = v;
  });

  // ---- state ----------------------------------------------------------------
  primordials.Put(P, 'save', function () { ArrayPrototypePush(this._stack, this._state.copy()); });
  primordials.Put(P, 'restore', function () { if (this._stack.length) this._state = ArrayPrototypePop(this._stack); });
  // The transform is the affine matrix [a b c d e f]: x' = a x + c y + e,
  // y' = b x + d y + f. Calls with a non-finite argument change nothing.
  primordials.Put(P, 'transform', function (a, b, c, d, e, f) {
    var m = numbers([a, b, c, d, e, f]);
    if (!finiteArguments(m)) return;
    var t = this._state.transform;
    this._state.transform = [t[0] * m[0] + t[2] * m[1], t[1] * m[0] + t[3] * m[1],
                             t[0] * m[2] + t[2] * m[3], t[1] * m[2] + t[3] * m[3],
                             t[0] * m[4] + t[2] * m[5] + t[4], t[1] * m[4] + t[3] * m[5] + t[5]];
  });
  primordials.Put(P, 'setTransform', function (a, b, c, d, e, f) {
    if (arguments.length === 0) return this.resetTransform();
    if (a && typeof a === 'object') {
      var o = a;
      a = 'a' in o ? o.a : 'm11' in o ? o.m11 : 1; b = 'b' in o ? o.b : 'm12' in o ? o.m12 : 0;
      c = 'c' in o ? o.c : 'm21' in o ? o.m21 : 0; d = 'd' in o ? o.d : 'm22' in o ? o.m22 : 1;
      e = 'e' in o ? o.e : 'm41' in o ? o.m41 : 0; f = 'f' in o ? o.f : 'm42' in o ? o.m42 : 0;
    }
    var m = numbers([a, b, c, d, e, f]);
    if (finiteArguments(m)) this._state.transform = m;
  });
  primordials.Put(P, 'resetTransform', function () { this._state.transform = [1, 0, 0, 1, 0, 0]; });
  primordials.Put(P, 'getTransform', function () { return matrixObject(this._state.transform); });
  primordials.Put(P, 'translate', function (x, y) { this.transform(1, 0, 0, 1, x, y); });
  primordials.Put(P, 'scale', function (x, y) { this.transform(x, 0, 0, y, 0, 0); });
  primordials.Put(P, 'rotate', function (angle) {
    angle = Number(angle);
    if (isFinite(angle)) this.transform(MathCos(angle), MathSin(angle), -MathSin(angle), MathCos(angle), 0, 0);
  });
  // A 2D matrix as getTransform answers it: the page's DOMMatrix when there
  // is one, else an object with its members.
  function matrixObject(t) {
    if (typeof global.DOMMatrix === 'function') return new global.DOMMatrix(t);
    return {
      a: t[0], b: t[1], c: t[2], d: t[3], e: t[4], f: t[5],
      m11: t[0], m12: t[1], m21: t[2], m22: t[3], m41: t[4], m42: t[5],
      m13: 0, m14: 0, m23: 0, m24: 0, m31: 0, m32: 0, m33: 1, m34: 0, m43: 0, m44: 1,
      is2D: true, isIdentity: t[0] === 1 && !t[1] && !t[2] && t[3] === 1 && !t[4] && !t[5],
      transformPoint: function (p) {
        var x = (p && p.x) || 0, y = (p && p.y) || 0;
        return { x: t[0] * x + t[2] * y + t[4], y: t[1] * x + t[3] * y + t[5], z: 0, w: 1 };
      }
    };
  }
  function axisAligned(t) { return !t[1] && !t[2]; }

  // ---- pixels ---------------------------------------------------------------
  // The premultiplied pixels, made anew (transparent) when the canvas size
  // changed; setting width or height clears them as in a browser. A call
  // that draws says which rows it may change (all when it does not say), so
  // that the straight copy uploads read is brought up to date row by row.
  // A canvas past the largest size, or whose pixels the memory budget has no
  // room for, has none, as in a browser: it draws nothing, reads as empty
  // (toDataURL gives "data:,") and getImageData throws.
  primordials.Put(P, '_ensureStore', function () {
    var w = MathMax(0, this.canvas.width | 0), h = MathMax(0, this.canvas.height | 0);
    if (this._store && w === this._askedWidth && h === this._askedHeight) return;
    primordials.Put(this, '_askedWidth', w);
    primordials.Put(this, '_askedHeight', h);
    primordials.Put(this, '_store', null);
    primordials.Put(this, '_straight', null);
    primordials.Put(this, '_store', global._morixCanvasPixels(w, h));
    primordials.Put(this, '_unbacked', !this._store);
    if (this._unbacked) {
      console.warn('canvas: no pixels for a ' + w + 'x' + h + ' canvas (past the largest canvas or the memory budget)');
      primordials.Put(this, '_store', new Uint8Array(0));
      w = h = 0;
    }
    primordials.Put(this, '_storeWidth', w);
    primordials.Put(this, '_storeHeight', h);
  });
  primordials.Put(P, '_side', function (which) {
    this._ensureStore();
    return which ? this._storeHeight : this._storeWidth;
  });
  primordials.Put(P, '_pixelsStore', function (top, bottom, left, right) {
    this._ensureStore();
    var w = this._storeWidth, h = this._storeHeight;
    top = top === undefined ? 0 : MathMax(0, MathFloor(top));
    bottom = bottom === undefined ? h : MathMin(h, MathCeil(bottom));
    left = left === undefined ? 0 : MathMax(0, MathFloor(left));
    right = right === undefined ? w : MathMin(w, MathCeil(right));
    if (top < bottom && left < right) {
      primordials.Put(this, '_dirtyTop', MathMin(this._dirtyTop, top));
      primordials.Put(this, '_dirtyBottom', MathMax(this._dirtyBottom, bottom));
      primordials.Put(this, '_dirtyLeft', MathMin(this._dirtyLeft, left));
      primordials.Put(this, '_dirtyRight', MathMax(this._dirtyRight, right));
    }
    primordials.Put(this, '_changed', true);
    global._morixCanvasDrew(this.canvas);
    return this._store;
  });
  // Setting the canvas's width or height clears its pixels and puts the
  // context's state back to the start, as in a browser.
  primordials.Put(P, '_reset', function () {
    primordials.Put(this, '_store', null);
    primordials.Put(this, '_straight', null);
    primordials.Put(this, '_changed', true);
    primordials.Put(this, '_state', new State());
    primordials.Put(this, '_stack', []);
    this._path.release();
    primordials.Put(this, '_path', new PathBuilder());
  });
  // The clip's coverage at pixel index i (1 where nothing clips).
  primordials.Put(P, '_clipMask', function () {
    var clip = this._state.clip;
    return clip && clip.length === this._side(0) * this._side(1) ? clip : null;
  });
  // The canvas as drawImage reads it: its own premultiplied pixels.
  primordials.Put(P, '_ownPixels', function () {
    var w = this._side(0), h = this._side(1);
    return { width: w, height: h, data: this._store, premultiplied: true };
  });
  // The canvas as texImage2D takes it: straight (unpremultiplied) RGBA, the
  // rows drawn since the last call converted again.
  primordials.Put(P, '_pixels', function () {
    var w = this._side(0), h = this._side(1);
    if (!this._straight) {
      primordials.Put(this, '_straight', global._morixCanvasPixels(w, h));
      if (!this._straight) return { width: 0, height: 0, data: new Uint8Array(0) };
      this._dirtyTop = this._dirtyLeft = 0;
      primordials.Put(this, '_dirtyBottom', h);
      primordials.Put(this, '_dirtyRight', w);
    }
    var src = this._store, out = this._straight;
    var words = new Uint32Array(BufferOf(src), ByteOffsetOf(src), LengthOf(src) >> 2);
    var into = new Uint32Array(BufferOf(out), ByteOffsetOf(out), LengthOf(out) >> 2);
    for (var row = MathMax(0, this._dirtyTop); row < MathMin(h, this._dirtyBottom); row++)
      unpremultiplyRun(src, out, words, into, row * w + this._dirtyLeft, row * w + this._dirtyRight);
    this._dirtyTop = this._dirtyLeft = Infinity;
    this._dirtyBottom = this._dirtyRight = -Infinity;
    return { width: w, height: h, data: this._straight };
  });

  // The canvas's own pixels under a source rectangle, copied (charged), for a
  // drawImage of the canvas onto itself, which draws what was there before;
  // null when there are none or the budget has no room for them.
  primordials.Put(P, '_copyOfOwn', function (sx, sy, sw, sh) {
    var w = this._storeWidth, h = this._storeHeight;
    var left = MathMax(0, MathFloor(sx)), top = MathMax(0, MathFloor(sy));
    var right = MathMin(w, MathCeil(sx + sw)), bottom = MathMin(h, MathCeil(sy + sh));
    if (left >= right || top >= bottom) return null;
    var data = global._morixCanvasPixels(right - left, bottom - top);
    if (!data) return null;
    for (var row = top; row < bottom; row++)
      TypedArrayPrototypeSet(data, TypedArrayPrototypeSubarray(this._store, (row * w + left) * 4, (row * w + right) * 4),
                             (row - top) * (right - left) * 4);
    return { width: right - left, height: bottom - top, data: data, premultiplied: true, left: left, top: top };
  });

  // Source-over of a premultiplied text bitmap at (left, top), its alpha
  // scaled by k and cut by the clip; paint (optional, with its colour)
  // colours each canvas pixel in place of the bitmap's own colour.
  primordials.Put(P, '_blend', function (bitmap, left, top, k, paint, colour) {
    var src = bitmap.data, bw = bitmap.width, bh = bitmap.height;
    var dst = this._pixelsStore(top, top + bh, left, left + bw), w = this._storeWidth, h = this._storeHeight, clip = this._clipMask();
    var x0 = MathMax(0, -left), y0 = MathMax(0, -top);
    var x1 = MathMin(bw, w - left), y1 = MathMin(bh, h - top);
    for (var y = y0; y < y1; y++) {
      for (var x = x0; x < x1; x++) {
        var s = (y * bw + x) * 4, at = (top + y) * w + left + x;
        var f = clip ? k * clip[at] : k;
        if (src[s + 3] * f <= 0) continue;
        if (paint) {
          if (paint(left + x, top + y)) sourceOver(dst, at * 4, colour, f * src[s + 3] / 255);
          continue;
        }
        var sa = src[s + 3] * f, d = at * 4, rest = 1 - sa / 255;
        dst[d] = MathRound(src[s] * f + dst[d] * rest);
        dst[d + 1] = MathRound(src[s + 1] * f + dst[d + 1] * rest);
        dst[d + 2] = MathRound(src[s + 2] * f + dst[d + 2] * rest);
        dst[d + 3] = MathRound(sa + dst[d + 3] * rest);
      }
    }
  });

  // A rectangle in canvas pixels through the (axis-aligned) transform,
  // cut to the canvas: {x0, y0, x1, y1}, empty when x0 >= x1 or y0 >= y1.
  primordials.Put(P, '_pixelRect', function (x, y, w, h) {
    var t = this._state.transform, width = this._side(0), height = this._side(1);
    var ax = t[0] * x + t[4], ay = t[3] * y + t[5], bx = ax + t[0] * w, by = ay + t[3] * h;
    return { x0: MathMax(0, MathRound(MathMin(ax, bx))), x1: MathMin(width, MathRound(MathMax(ax, bx))),
             y0: MathMax(0, MathRound(MathMin(ay, by))), y1: MathMin(height, MathRound(MathMax(ay, by))) };
  });

  primordials.Put(P, 'clearRect', function (x, y, w, h) {
    if (!finiteArguments([x, y, w, h])) return;
    if (!axisAligned(this._state.transform) || this._clipMask()) {
      var store = this._pixelsStore();
      this._coverPolygons([this._rectSubpath(x, y, w, h).points], false, function (i, coverage) {
        var keep = 1 - coverage;
        for (var d = i * 4, end = d + 4; d < end; d++) store[d] = MathRound(store[d] * keep);
      });
      return;
    }
    var r = this._pixelRect(x, y, w, h), sw = this._storeWidth;
    store = this._pixelsStore(r.y0, r.y1, r.x0, r.x1);
    for (var row = r.y0; row < r.y1; row++) TypedArrayPrototypeFill(store, 0, (row * sw + r.x0) * 4, (row * sw + r.x1) * 4);
  });

  // A solid rectangle in the fill colour, drawn source-over.
  primordials.Put(P, 'fillRect', function (x, y, w, h) {
    if (!isFinite(x) || !isFinite(y) || !isFinite(w) || !isFinite(h)) return;
    if (this._state.fillGradient || !axisAligned(this._state.transform) || this._clipMask()) {
      var colour = [0, 0, 0, 0], paint = this._paint('fill', colour);
      if (paint) this._fillPolygons([this._rectSubpath(x, y, w, h).points], false, paint, colour);
      return;
    }
    var s = this._state, c = s.fill, a = c.a * s.globalAlpha;
    var r = this._pixelRect(x, y, w, h), store = this._pixelsStore(r.y0, r.y1, r.x0, r.x1), sw = this._storeWidth;
    if (a <= 0 || r.x0 >= r.x1) return;
    if (a >= 1) {
      // An opaque colour replaces the pixels: whole words a row at a time.
      var words = new Uint32Array(BufferOf(store), ByteOffsetOf(store), LengthOf(store) >> 2);
      var word = (c.r | (c.g << 8) | (c.b << 16) | (255 << 24)) >>> 0;
      for (var line = r.y0; line < r.y1; line++) TypedArrayPrototypeFill(words, word, line * sw + r.x0, line * sw + r.x1);
      return;
    }
    var pr = c.r * a, pg = c.g * a, pb = c.b * a, pa = 255 * a, rest = 1 - a;
    for (var row = r.y0; row < r.y1; row++) {
      for (var d = (row * sw + r.x0) * 4, end = (row * sw + r.x1) * 4; d < end; d += 4) {
        store[d] = MathRound(pr + store[d] * rest);
        store[d + 1] = MathRound(pg + store[d + 1] * rest);
        store[d + 2] = MathRound(pb + store[d + 2] * rest);
        store[d + 3] = MathRound(pa + store[d + 3] * rest);
      }
    }
  });

  // ImageData's straight pixels replace the canvas's at (dx, dy), outside
  // the transform, optionally only those of the dirty rectangle.
  primordials.Put(P, 'putImageData', function (image, dx, dy, dirtyX, dirtyY, dirtyW, dirtyH) {
    if (!image || !image.data || !(image.width >= 0) || !(image.height >= 0))
      throw new TypeError("putImageData: the first argument is not an ImageData");
    var iw = image.width | 0, ih = image.height | 0, src = image.data;
    if (src.length < iw * ih * 4) throw new TypeError('putImageData: the ImageData is shorter than its size');
    var sx0 = 0, sy0 = 0, sx1 = iw, sy1 = ih;
    if (dirtyX !== undefined) {
      var ax = Number(dirtyX) | 0, ay = Number(dirtyY) | 0, aw = Number(dirtyW) | 0, ah = Number(dirtyH) | 0;
      if (aw < 0) { ax += aw; aw = -aw; }
      if (ah < 0) { ay += ah; ah = -ah; }
      sx0 = MathMax(0, ax); sy0 = MathMax(0, ay);
      sx1 = MathMin(iw, ax + aw); sy1 = MathMin(ih, ay + ah);
    }
    dx = Number(dx) | 0; dy = Number(dy) | 0;
    var store = this._pixelsStore(dy + sy0, dy + sy1), sw = this._storeWidth, sh = this._storeHeight;
    sx0 = MathMax(sx0, -dx); sy0 = MathMax(sy0, -dy);
    sx1 = MathMin(sx1, sw - dx); sy1 = MathMin(sy1, sh - dy);
    for (var y = sy0; y < sy1; y++) {
      for (var x = sx0; x < sx1; x++) {
        var s = (y * iw + x) * 4, d = ((y + dy) * sw + x + dx) * 4, a = src[s + 3];
        store[d] = MathRound(src[s] * a / 255);
        store[d + 1] = MathRound(src[s + 1] * a / 255);
        store[d + 2] = MathRound(src[s + 2] * a / 255);
        store[d + 3] = a;
      }
    }
  });

  // Reads only the asked rectangle, unpremultiplied as it is copied.
  primordials.Put(P, 'getImageData', function (x, y, w, h) {
    var sw = this._side(0), sh = this._side(1);
    if (this._unbacked) throw new RangeError('getImageData: the canvas has no pixels');
    var image = new ImageData(MathAbs(w | 0), MathAbs(h | 0)), src = this._store, out = image.data;
    for (var row = 0; row < image.height; row++) {
      var sy = (y | 0) + row;
      if (sy < 0 || sy >= sh) continue;
      for (var col = 0; col < image.width; col++) {
        var sx = (x | 0) + col;
        if (sx < 0 || sx >= sw) continue;
        var s = (sy * sw + sx) * 4, d = (row * image.width + col) * 4, a = src[s + 3];
        if (!a) continue;
        var k = 255 / a;
        out[d] = MathMin(255, MathRound(src[s] * k)); out[d + 1] = MathMin(255, MathRound(src[s + 1] * k));
        out[d + 2] = MathMin(255, MathRound(src[s + 2] * k)); out[d + 3] = a;
      }
    }
    return image;
  });
  primordials.Put(P, 'createImageData', function (w, h) {
    if (w && typeof w === 'object') return new ImageData(w.width, w.height);
    return new ImageData(MathAbs(w | 0), MathAbs(h | 0));
  });

  // ---- images -----------------------------------------------------------------
  // An image or canvas drawn source-over through the transform, each
  // canvas pixel sampled at its centre, smoothed unless
  // imageSmoothingEnabled is false:
  // (source, dx, dy), (source, dx, dy, dw, dh) or
  // (source, sx, sy, sw, sh, dx, dy, dw, dh).
  // The pixels of an image or canvas; null when it has none yet. A 2D
  // canvas's are read where they are, premultiplied: drawing from a canvas
  // of any size costs no copy of it.
  function pixelsOf(source) {
    var context = source && ownMember(source, '_context');
    if (context && typeof context._canvasPixels === 'function') return context._canvasPixels();
    context = source && ownMember(source, '_context2d');
    if (context instanceof CanvasRenderingContext2D) return context._ownPixels();
    if (source && typeof source._pixels === 'function') return source._pixels();
    throw new TypeError('drawImage: the source is not an image or canvas');
  }
  primordials.Put(P, 'drawImage', function (source) {
    var n = arguments.length;
    if (n !== 3 && n !== 5 && n !== 9) throw new TypeError('drawImage: 3, 5 or 9 arguments, not ' + n);
    if (global.HTMLVideoElement && source instanceof global.HTMLVideoElement) {
      warnOnce('drawImage of a video');
      return;
    }
    var image = pixelsOf(source);
    if (!image || !image.width || !image.height) return;
    var a = numbers(ArrayPrototypeSlice(arguments, 1));
    var rect = n === 9 ? a : n === 5 ? [0, 0, image.width, image.height, a[0], a[1], a[2], a[3]]
                                     : [0, 0, image.width, image.height, a[0], a[1], image.width, image.height];
    if (!finiteArguments(rect)) return;
    this._drawPixels(image, rect);
  });
  // Reads an image's straight pixels premultiplied at (u, v), in source
  // pixels, into out: the pixel under the point or, smoothed, the four
  // around it weighted; neighbours are taken from inside the source
  // rectangle, and a point outside it reads nothing.
  function sampler(image, left, top, right, bottom, smooth, premultiplied) {
    var src = image.data, iw = image.width;
    left = MathMax(0, MathFloor(left));
    top = MathMax(0, MathFloor(top));
    right = MathMin(image.width, MathCeil(right)) - 1;
    bottom = MathMin(image.height, MathCeil(bottom)) - 1;
    function add(out, px, py, weight) {
      if (weight <= 0) return;
      px = px < left ? left : px > right ? right : px;
      py = py < top ? top : py > bottom ? bottom : py;
      var s = (py * iw + px) * 4, a = src[s + 3] * weight;
      if (premultiplied) {
        out[0] += src[s] * weight; out[1] += src[s + 1] * weight; out[2] += src[s + 2] * weight; out[3] += a;
        return;
      }
      out[0] += src[s] * a / 255;
      out[1] += src[s + 1] * a / 255;
      out[2] += src[s + 2] * a / 255;
      out[3] += a;
    }
    return function (u, v, out) {
      out[0] = out[1] = out[2] = out[3] = 0;
      var px = MathFloor(u), py = MathFloor(v);
      if (px < left || px > right || py < top || py > bottom) return;
      if (!smooth) { add(out, px, py, 1); return; }
      var x0 = MathFloor(u - 0.5), y0 = MathFloor(v - 0.5), fx = u - 0.5 - x0, fy = v - 0.5 - y0;
      add(out, x0, y0, (1 - fx) * (1 - fy));
      add(out, x0 + 1, y0, fx * (1 - fy));
      add(out, x0, y0 + 1, (1 - fx) * fy);
      add(out, x0 + 1, y0 + 1, fx * fy);
    };
  }
  // A premultiplied colour, its weight k, over the pixel at store[d].
  function sourceOver(store, d, colour, k) {
    var alpha = colour[3] * k;
    if (alpha <= 0) return;
    var rest = 1 - alpha / 255;
    store[d] = MathRound(colour[0] * k + store[d] * rest);
    store[d + 1] = MathRound(colour[1] * k + store[d + 1] * rest);
    store[d + 2] = MathRound(colour[2] * k + store[d + 2] * rest);
    store[d + 3] = MathRound(alpha + store[d + 3] * rest);
  }
  primordials.Put(P, '_drawPixels', function (image, rect) {
    var sx = rect[0], sy = rect[1], sw = rect[2], sh = rect[3], dx = rect[4], dy = rect[5], dw = rect[6], dh = rect[7];
    if (!sw || !sh || !dw || !dh) return;
    if (sw < 0) { sx += sw; sw = -sw; }
    if (sh < 0) { sy += sh; sh = -sh; }
    if (dw < 0) { dx += dw; dw = -dw; }
    if (dh < 0) { dy += dh; dh = -dh; }
    if (image.data === this._store) {
      image = this._copyOfOwn(sx, sy, sw, sh);
      if (!image) return;
      sx -= image.left;
      sy -= image.top;
    }
    var t = this._state.transform;
    var sample = sampler(image, sx, sy, sx + sw, sy + sh, this._state.imageSmoothingEnabled, image.premultiplied);
    if (!axisAligned(t)) {
      var fx = dw / sw, fy = dh / sh;
      var m = [t[0] * fx, t[1] * fx, t[2] * fy, t[3] * fy, 0, 0];
      m[4] = t[0] * (dx - sx * fx) + t[2] * (dy - sy * fy) + t[4];
      m[5] = t[1] * (dx - sx * fx) + t[3] * (dy - sy * fy) + t[5];
      return this._mapPixels(sample, [sx, sy, sx + sw, sy + sh], m, this._state.globalAlpha);
    }
    var store = this._pixelsStore(0, 0), width = this._storeWidth, r = this._pixelRect(dx, dy, dw, dh);
    if (r.x0 >= r.x1 || r.y0 >= r.y1) return;
    this._pixelsStore(r.y0, r.y1);
    var ax = t[0] * dx + t[4], ay = t[3] * dy + t[5], bx = ax + t[0] * dw, by = ay + t[3] * dh;
    var k = this._state.globalAlpha, c = [0, 0, 0, 0], clip = this._clipMask();
    for (var y = r.y0; y < r.y1; y++) {
      var v = sy + (y + 0.5 - ay) / (by - ay) * sh;
      for (var x = r.x0; x < r.x1; x++) {
        sample(sx + (x + 0.5 - ax) / (bx - ax) * sw, v, c);
        var at = y * width + x;
        sourceOver(store, at * 4, c, clip ? k * clip[at] : k);
      }
    }
  });
  // Source pixels inside box [left, top, right, bottom] drawn through the
  // matrix m (source pixels to canvas pixels): each canvas pixel whose
  // centre maps into the box takes the sample there, weighted by k and the
  // clip; paint (optional, with its colour) colours the pixel instead.
  primordials.Put(P, '_mapPixels', function (sample, box, m, k, paint, colour) {
    var det = m[0] * m[3] - m[1] * m[2];
    if (!det || k <= 0) return;
    var w = this._side(0), h = this._side(1), clip = this._clipMask();
    var xs = [], ys = [];
    for (var corner = 0; corner < 4; corner++) {
      var px = box[corner & 1 ? 2 : 0], py = box[corner & 2 ? 3 : 1];
      xs[corner] = m[0] * px + m[2] * py + m[4];
      ys[corner] = m[1] * px + m[3] * py + m[5];
    }
    var x0 = MathMax(0, MathFloor(MathMin(xs[0], xs[1], xs[2], xs[3]))), x1 = MathMin(w, MathCeil(MathMax(xs[0], xs[1], xs[2], xs[3])));
    var y0 = MathMax(0, MathFloor(MathMin(ys[0], ys[1], ys[2], ys[3]))), y1 = MathMin(h, MathCeil(MathMax(ys[0], ys[1], ys[2], ys[3])));
    var c = [0, 0, 0, 0], store = this._pixelsStore(y0, y1);
    for (var y = y0; y < y1; y++) {
      for (var x = x0; x < x1; x++) {
        var px = x + 0.5 - m[4], py = y + 0.5 - m[5];
        var u = (m[3] * px - m[2] * py) / det, v = (m[0] * py - m[1] * px) / det;
        if (u < box[0] || u >= box[2] || v < box[1] || v >= box[3]) continue;
        var at = y * w + x, f = clip ? k * clip[at] : k;
        sample(u, v, c);
        if (paint) {
          if (c[3] > 0 && paint(x, y)) sourceOver(store, at * 4, colour, f * c[3] / 255);
          continue;
        }
        sourceOver(store, at * 4, c, f);
      }
    }
  });

  // ---- text -----------------------------------------------------------------
  // How far below the point given the baseline lies, by textBaseline.
  function baselineShift(s, font, m) {
    var emAscent = font.size * m.ascent / m.height;
    switch (s.textBaseline) {
      case 'top': return emAscent;
      case 'hanging': return emAscent * 0.8;
      case 'middle': return emAscent - font.size / 2;
      case 'bottom': case 'ideographic': return emAscent - font.size;
    }
    return 0;
  }
  // How far left of the point given the text starts, by textAlign.
  function alignShift(s, width) {
    if (s.textAlign === 'center') return width / 2;
    if (s.textAlign === 'right' || s.textAlign === 'end') return width;
    return 0;
  }
  // Advances and ink from the font's unhinted outlines, as browsers give
  // them: fractional, and the ink box of this very text, measured from the
  // point the text would be drawn at under textAlign and textBaseline.
  primordials.Put(P, 'measureText', function (text) {
    ensureDefaultFont();
    var s = this._state, font = s.font, m = lineMetrics(font);
    textCanvas.font = font.native;
    var e = textCanvas.measureText(singleLine(text));
    var emAscent = font.size * m.ascent / m.height, dx = alignShift(s, e.width), dy = baselineShift(s, font, m);
    return {
      width: e.width, actualBoundingBoxLeft: e.inkLeft + dx, actualBoundingBoxRight: e.inkRight - dx,
      actualBoundingBoxAscent: e.inkAscent - dy, actualBoundingBoxDescent: e.inkDescent + dy,
      fontBoundingBoxAscent: e.fontAscent - dy, fontBoundingBoxDescent: e.fontDescent + dy,
      emHeightAscent: emAscent - dy, emHeightDescent: font.size - emAscent + dy,
      alphabeticBaseline: -dy, hangingBaseline: emAscent * 0.8 - dy, ideographicBaseline: emAscent - font.size - dy
    };
  });

  // Where a line's text bitmap goes: the user-space point of its top left
  // corner, the scales it is rendered at (the transform's along each axis,
  // times the squeeze that maxWidth asks for across) and, under a transform
  // that only scales up and moves, its top left corner in canvas pixels.
  primordials.Put(P, '_place', function (text, x, y, maxWidth) {
    var s = this._state, t = s.transform, font = s.font, m = lineMetrics(font);
    textCanvas.font = font.native;
    var width = textCanvas.measureText(text).width;
    var squeeze = maxWidth !== undefined && maxWidth > 0 && width > maxWidth ? maxWidth / width : 1;
    x -= alignShift(s, width * squeeze);
    var top = y + baselineShift(s, font, m) - m.ascent;
    var upright = axisAligned(t) && t[0] > 0 && t[3] > 0;
    var unitX = upright ? t[0] : MathHypot(t[0], t[1]), unitY = upright ? t[3] : MathHypot(t[2], t[3]);
    return {
      x: x, top: top, upright: upright, unitX: unitX, unitY: unitY, scaleX: unitX * squeeze, scaleY: unitY,
      left: MathRound(t[0] * x + t[4]), topPixel: MathRound(t[3] * top + t[5])
    };
  });

  // Synthetic bold: the glyphs grown on every side by a 48th of their size
  // (a whole pixel at least), which widens each stroke by a 24th.
  function boldGrowth(font, place) {
    return font.bold ? MathMax(1, MathRound(font.size * place.unitY / 48)) : 0;
  }
  // The text's bitmap, its glyphs grown by grow pixels on every side (the
  // bitmap is larger by that much, and its top left further out).
  primordials.Put(P, '_render', function (text, place, colour, grow) {
    textCanvas.font = this._state.font.native;
    var scaled = place.scaleX !== 1 || place.scaleY !== 1;
    if (scaled) textCanvas.scale(place.scaleX, place.scaleY);
    var bitmap = textCanvas._getTextBitmapData(text, colour, grow, colour);
    if (scaled) textCanvas.scale(1, 1);
    // The pixels are copied now: the next line overwrites the shared buffer.
    return { width: bitmap.width, height: bitmap.height, data: new Uint8Array(bitmap.data), grow: grow };
  });
  // A premultiplied text bitmap drawn at its place, weighted by k, in its
  // own colour or, given a paint, in the paint's.
  primordials.Put(P, '_drawText', function (bitmap, place, k, paint, colour) {
    var grow = bitmap.grow;
    if (place.upright) return this._blend(bitmap, place.left - grow, place.topPixel - grow, k, paint, colour);
    var t = this._state.transform, ax = 1 / place.unitX, ay = 1 / place.unitY;
    var ox = place.x - grow * ax, oy = place.top - grow * ay;
    var m = [t[0] * ax, t[1] * ax, t[2] * ay, t[3] * ay, t[0] * ox + t[2] * oy + t[4], t[1] * ox + t[3] * oy + t[5]];
    var box = [0, 0, bitmap.width, bitmap.height];
    this._mapPixels(sampler(bitmap, 0, 0, bitmap.width, bitmap.height, true, true), box, m, k, paint, colour);
  });
  // The style's paint for text: a gradient paints the glyphs' coverage,
  // a colour draws them in it.
  primordials.Put(P, '_textPaint', function (which) {
    var s = this._state, gradient = s[which + 'Gradient'];
    if (!gradient) return { colour: nativeColour(s[which]), k: s[which].a * s.globalAlpha, paint: null };
    var colour = [0, 0, 0, 0], paint = gradientPaint(gradient, s.transform, colour);
    return paint ? { colour: 0xffffff, k: s.globalAlpha, paint: paint, paintColour: colour } : null;
  });
  primordials.Put(P, '_textPlace', function (text, x, y, maxWidth) {
    if (!ensureDefaultFont() || !finiteArguments([x, y])) return null;
    var place = this._place(text, +x, +y, maxWidth);
    return place.scaleX > 0 && place.scaleY > 0 ? place : null;
  });

  primordials.Put(P, 'fillText', function (text, x, y, maxWidth) {
    text = singleLine(text);
    var place = text && this._textPlace(text, x, y, maxWidth), style = place && this._textPaint('fill');
    if (!style) return;
    var bitmap = this._render(text, place, style.colour, boldGrowth(this._state.font, place));
    this._drawText(bitmap, place, style.k, style.paint, style.paintColour);
  });

  // The outline: the glyphs grown by the stroke, less the glyphs themselves
  // (bold or not: the stroke is what shows).
  primordials.Put(P, 'strokeText', function (text, x, y, maxWidth) {
    text = singleLine(text);
    var place = text && this._textPlace(text, x, y, maxWidth), style = place && this._textPaint('stroke');
    if (!style) return;
    var size = MathMax(1, MathMin(4, MathRound(this._state.lineWidth * place.unitX / 2)));
    var grown = this._render(text, place, style.colour, size);
    var plain = this._render(text, place, 0xffffff, 0);
    var out = grown.data, cover = plain.data, pw = plain.width, ph = plain.height, gw = grown.width;
    for (var by = 0; by < grown.height; by++) {
      for (var bx = 0; bx < gw; bx++) {
        var px = bx - size, py = by - size;
        if (px < 0 || py < 0 || px >= pw || py >= ph) continue;
        var keep = 1 - cover[(py * pw + px) * 4 + 3] / 255, d = (by * gw + bx) * 4;
        for (var c = 0; c < 4; c++) out[d + c] = MathRound(out[d + c] * keep);
      }
    }
    this._drawText(grown, place, style.k, style.paint, style.paintColour);
  });

  // ---- gradients ------------------------------------------------------------
  function domError(name, message) {
    if (typeof DOMException === 'function') return new DOMException(message, name);
    return primordials.DomError(name, message);
  }
  function finiteArguments(list) {
    for (var i = 0; i < list.length; i++) if (!isFinite(list[i])) return false;
    return true;
  }
  // kind 'linear' (x0, y0, x1, y1) or 'radial' (x0, y0, r0, x1, y1, r1),
  // in the user space of the drawing that uses it.
  function CanvasGradient(kind, geometry) {
    primordials.Put(this, '_kind', kind);
    primordials.Put(this, '_geometry', geometry);
    primordials.Put(this, '_stops', []);
    primordials.Put(this, '_table', null);
  }
  global.CanvasGradient = CanvasGradient;
  primordials.Put(CanvasGradient.prototype, 'addColorStop', function (offset, colour) {
    offset = Number(offset);
    if (!(offset >= 0 && offset <= 1)) throw domError('IndexSizeError', 'addColorStop: the offset ' + offset + ' is outside 0 to 1');
    var c = parseColour(colour);
    if (!c) throw domError('SyntaxError', 'addColorStop: "' + colour + '" is no colour');
    var at = this._stops.length;
    while (at > 0 && this._stops[at - 1].offset > offset) at--;
    ArrayPrototypeSplice(this._stops, at, 0, { offset: offset, colour: c });
    primordials.Put(this, '_table', null);
  });
  var kGradientSteps = 1024;
  // The premultiplied colours from t = 0 to 1, interpolated unpremultiplied.
  primordials.Put(CanvasGradient.prototype, '_colours', function () {
    if (this._table) return this._table;
    var stops = this._stops, table = new Float32Array((kGradientSteps + 1) * 4), k = 0;
    for (var i = 0; i <= kGradientSteps; i++) {
      var t = i / kGradientSteps;
      while (k + 1 < stops.length && stops[k + 1].offset <= t) k++;
      var a = stops[k].colour, b = k + 1 < stops.length ? stops[k + 1].colour : a;
      var span = k + 1 < stops.length ? stops[k + 1].offset - stops[k].offset : 0;
      var f = t < stops[k].offset ? 0 : span > 0 ? (t - stops[k].offset) / span : 0;
      var alpha = a.a + (b.a - a.a) * f;
      table[i * 4] = (a.r + (b.r - a.r) * f) * alpha;
      table[i * 4 + 1] = (a.g + (b.g - a.g) * f) * alpha;
      table[i * 4 + 2] = (a.b + (b.b - a.b) * f) * alpha;
      table[i * 4 + 3] = 255 * alpha;
    }
    return (this._table = table);
  });
  // The gradient's t at a user-space point; NaN where it paints nothing.
  primordials.Put(CanvasGradient.prototype, '_position', function (px, py) {
    var g = this._geometry;
    if (this._kind === 'linear') {
      var dx = g[2] - g[0], dy = g[3] - g[1], length2 = dx * dx + dy * dy;
      return length2 > 0 ? ((px - g[0]) * dx + (py - g[1]) * dy) / length2 : NaN;
    }
    var cdx = g[3] - g[0], cdy = g[4] - g[1], dr = g[5] - g[2], pdx = px - g[0], pdy = py - g[1];
    var a = cdx * cdx + cdy * cdy - dr * dr, b = pdx * cdx + pdy * cdy + g[2] * dr;
    var c = pdx * pdx + pdy * pdy - g[2] * g[2];
    if (MathAbs(a) < 1e-9) {
      var t = b ? c / (2 * b) : NaN;
      return g[2] + t * dr >= 0 ? t : NaN;
    }
    var disc = b * b - a * c;
    if (disc < 0) return NaN;
    var root = MathSqrt(disc), t1 = (b + root) / a, t2 = (b - root) / a;
    var high = MathMax(t1, t2), low = MathMin(t1, t2);
    return g[2] + high * dr >= 0 ? high : g[2] + low * dr >= 0 ? low : NaN;
  });
  // A paint for a fill or stroke: out gets the premultiplied colour at a
  // canvas pixel's centre; false when the style paints nothing.
  function gradientPaint(gradient, transform, out) {
    if (!gradient._stops.length) return null;
    var t = transform, det = t[0] * t[3] - t[1] * t[2];
    if (!det) return null;
    var table = gradient._colours();
    return function (x, y) {
      var dx = x + 0.5 - t[4], dy = y + 0.5 - t[5];
      var at = gradient._position((t[3] * dx - t[2] * dy) / det, (t[0] * dy - t[1] * dx) / det);
      if (at !== at) return false;
      var i = MathRound(MathMax(0, MathMin(1, at)) * kGradientSteps) * 4;
      out[0] = table[i]; out[1] = table[i + 1]; out[2] = table[i + 2]; out[3] = table[i + 3];
      return true;
    };
  }
  function colourPaint(c, out) {
    out[0] = c.r * c.a; out[1] = c.g * c.a; out[2] = c.b * c.a; out[3] = 255 * c.a;
    return function () { return true; };
  }
  primordials.Put(P, 'createLinearGradient', function (x0, y0, x1, y1) {
    var g = numbers([x0, y0, x1, y1]);
    if (!finiteArguments(g)) throw new TypeError('createLinearGradient: every argument must be a finite number');
    return new CanvasGradient('linear', g);
  });
  primordials.Put(P, 'createRadialGradient', function (x0, y0, r0, x1, y1, r1) {
    var g = numbers([x0, y0, r0, x1, y1, r1]);
    if (!finiteArguments(g)) throw new TypeError('createRadialGradient: every argument must be a finite number');
    if (g[2] < 0 || g[5] < 0) throw domError('IndexSizeError', 'createRadialGradient: a radius is negative');
    return new CanvasGradient('radial', g);
  });

  // ---- paths ----------------------------------------------------------------
  // Subpaths as flat lists of canvas-pixel coordinates: points go through
  // the transform as they are added, as the canvas's path does.
  //
  // A path's points past its first block are charged to the memory budget
  // in blocks, at what a point costs once stroked (its segment's pieces and
  // edges are the largest share): the paths of an ordinary frame cost no
  // charge at all. A path the budget has no room for keeps no more
  // points and draws nothing, once told.
  var kChargedPoints = 16384, kPointBytes = 640, transfer = primordials.ArrayBufferPrototypeTransfer;
  function PathBuilder() { this.subpaths = []; this.current = null; this.points = 0; this.charges = []; this.past = false; }
  PathBuilder.prototype = ObjectCreate(null);
  PathBuilder.prototype.room = function () {
    if (this.past) return false;
    if (++this.points <= (this.charges.length + 1) * kChargedPoints) return true;
    var charge = global._morixChargedBuffer(kChargedPoints * kPointBytes);
    if (charge) return ArrayPrototypePush(this.charges, charge) > 0;
    this.past = true;
    console.warn('canvas: a path of more than ' + (this.points - 1) + ' points is past the memory budget; it draws nothing');
    return false;
  };
  // The charges go back now, not at some later collection.
  PathBuilder.prototype.release = function () {
    if (transfer) for (var i = 0; i < this.charges.length; i++) transfer(this.charges[i], 0);
    this.charges = [];
  };
  PathBuilder.prototype.start = function (x, y) {
    if (!this.room()) return;
    this.current = { points: [x, y], closed: false };
    ArrayPrototypePush(this.subpaths, this.current);
  };
  PathBuilder.prototype.add = function (x, y) {
    if (!this.current) return this.start(x, y);
    var p = this.current.points, n = p.length;
    if ((p[n - 2] !== x || p[n - 1] !== y) && this.room()) {
      p[n] = x;
      p[n + 1] = y;
    }
  };
  // What the path draws: nothing once it passed the budget.
  PathBuilder.prototype.drawn = function () { return this.past ? [] : this.subpaths; };
  PathBuilder.prototype.last = function () {
    var p = this.current.points;
    return [p[p.length - 2], p[p.length - 1]];
  };
  function device(t, x, y) { return [t[0] * x + t[2] * y + t[4], t[1] * x + t[3] * y + t[5]]; }
  function deviceScale(t) { return MathSqrt(MathAbs(t[0] * t[3] - t[1] * t[2])) || 0; }
  // How far a flattened curve may stray from the true one, in pixels: a
  // fiftieth keeps edge pixels within a few levels of exact coverage.
  var kFlatness = 0.02;
  // Segments for a Bézier curve whose control polygon is this long.
  function curveSteps(pixelLength) {
    return MathMax(2, MathMin(512, MathCeil(MathSqrt(pixelLength / (8 * kFlatness)))));
  }
  // Segments for an arc of this radius and sweep.
  function arcSteps(radius, sweep) {
    var step = radius > kFlatness ? 2 * MathAcos(1 - kFlatness / radius) : Math.PI / 2;
    return MathMax(1, MathMin(2048, MathCeil(MathAbs(sweep) / step)));
  }

  primordials.Put(P, 'beginPath', function () {
    this._path.release();
    primordials.Put(this, '_path', new PathBuilder());
  });
  primordials.Put(P, 'moveTo', function (x, y) {
    if (!finiteArguments([x, y])) return;
    var p = device(this._state.transform, +x, +y);
    this._path.start(p[0], p[1]);
  });
  primordials.Put(P, 'lineTo', function (x, y) {
    if (!finiteArguments([x, y])) return;
    var p = device(this._state.transform, +x, +y);
    this._path.add(p[0], p[1]);
  });
  primordials.Put(P, 'closePath', function () {
    var path = this._path;
    if (!path.current) return;
    path.current.closed = true;
    var p = path.current.points;
    path.start(p[0], p[1]);
  });
  // A curve of control points given in user space, flattened in pixels.
  primordials.Put(P, '_curve', function (controls, at) {
    if (!finiteArguments(controls)) return;
    var t = this._state.transform, path = this._path;
    if (!path.current) { var s = device(t, controls[0], controls[1]); path.start(s[0], s[1]); }
    var points = [path.last()];
    for (var i = 0; i < controls.length; i += 2) ArrayPrototypePush(points, device(t, controls[i], controls[i + 1]));
    var length = 0;
    for (i = 1; i < points.length; i++) length += MathHypot(points[i][0] - points[i - 1][0], points[i][1] - points[i - 1][1]);
    var steps = curveSteps(length);
    for (i = 1; i <= steps; i++) { var q = at(points, i / steps); path.add(q[0], q[1]); }
  });
  function quadraticAt(p, u) {
    var v = 1 - u;
    return [v * v * p[0][0] + 2 * v * u * p[1][0] + u * u * p[2][0], v * v * p[0][1] + 2 * v * u * p[1][1] + u * u * p[2][1]];
  }
  function cubicAt(p, u) {
    var v = 1 - u, a = v * v * v, b = 3 * v * v * u, c = 3 * v * u * u, d = u * u * u;
    return [a * p[0][0] + b * p[1][0] + c * p[2][0] + d * p[3][0], a * p[0][1] + b * p[1][1] + c * p[2][1] + d * p[3][1]];
  }
  primordials.Put(P, 'quadraticCurveTo', function (cx, cy, x, y) { this._curve([+cx, +cy, +x, +y], quadraticAt); });
  primordials.Put(P, 'bezierCurveTo', function (c1x, c1y, c2x, c2y, x, y) { this._curve([+c1x, +c1y, +c2x, +c2y, +x, +y], cubicAt); });
  primordials.Put(P, 'ellipse', function (x, y, rx, ry, rotation, start, end, anticlockwise) {
    var a = numbers([x, y, rx, ry, rotation, start, end]);
    if (!finiteArguments(a)) return;
    if (a[2] < 0 || a[3] < 0) throw domError('IndexSizeError', 'ellipse: the radius is negative');
    var sweep = a[6] - a[5], full = 2 * Math.PI;
    if (!anticlockwise && sweep >= full) sweep = full;
    else if (anticlockwise && -sweep >= full) sweep = -full;
    else {
      sweep = sweep % full;
      if (!anticlockwise && sweep < 0) sweep += full;
      if (anticlockwise && sweep > 0) sweep -= full;
    }
    var t = this._state.transform, radius = MathMax(a[2], a[3]) * deviceScale(t);
    var steps = arcSteps(radius, sweep);
    var cos = MathCos(a[4]), sin = MathSin(a[4]);
    for (var i = 0; i <= steps; i++) {
      var angle = a[5] + sweep * i / steps, ex = a[2] * MathCos(angle), ey = a[3] * MathSin(angle);
      var p = device(t, a[0] + ex * cos - ey * sin, a[1] + ex * sin + ey * cos);
      this._path.add(p[0], p[1]);
    }
  });
  primordials.Put(P, 'arc', function (x, y, r, start, end, anticlockwise) {
    if (Number(r) < 0) throw domError('IndexSizeError', 'arc: the radius is negative');
    this.ellipse(x, y, r, r, 0, start, end, anticlockwise);
  });
  primordials.Put(P, 'rect', function (x, y, w, h) {
    if (!finiteArguments([x, y, w, h])) return;
    x = +x; y = +y; w = +w; h = +h;
    this.moveTo(x, y);
    this.lineTo(x + w, y);
    this.lineTo(x + w, y + h);
    this.lineTo(x, y + h);
    this.closePath();
  });

  // ---- scan conversion ---------------------------------------------------------
  var kSubRows = 16;
  // Polygons (flat coordinate lists, each closed) painted source-over with
  // exact horizontal coverage on 16 sub-rows a pixel; nonzero or evenodd.
  primordials.Put(P, '_fillPolygons', function (polygons, evenOdd, paint, colour) {
    var k = this._state.globalAlpha, top = Infinity, bottom = -Infinity;
    if (k <= 0) return;
    for (var at = 0; at < polygons.length; at++) {
      var p = polygons[at];
      for (var i = 1; i < p.length; i += 2) { top = MathMin(top, p[i]); bottom = MathMax(bottom, p[i]); }
    }
    if (!(top < bottom)) return;
    var store = this._pixelsStore(top, bottom), w = this._storeWidth;
    this._coverPolygons(polygons, evenOdd, function (i, coverage) {
      if (paint(i % w, (i - i % w) / w)) sourceOver(store, i * 4, colour, coverage * k);
    });
  });
  // Calls visit(pixel index, coverage) for every pixel the polygons cover,
  // the coverage already cut by the clip.
  //
  // The crossings of each sub-row stay sorted from the sub-row before: an
  // edge enters on its first sub-row and leaves after its last, and in
  // between the order changes only where edges cross. So a path costs what
  // its edges' heights cost, whatever their number, and each row is swept
  // only between the spans it has.
  primordials.Put(P, '_coverPolygons', function (polygons, evenOdd, visit) {
    var w = this._side(0), h = this._side(1), clip = this._clipMask();
    var table = new EdgeTable(polygons, h);
    if (!table.count) return;
    var active = new ActiveEdges(table, w, evenOdd), row = new RowCoverage(w);
    for (var sample = table.from; sample < table.to; sample++) {
      active.moveTo(sample);
      active.addSpans(evenOdd, row);
      if ((sample + 1) % kSubRows === 0) row.sweep((sample + 1) / kSubRows - 1, clip, visit);
    }
  });
  // The polygons' edges that cross a sample line (the middle of a sub-row,
  // numbered from the canvas's top): where each starts, its slope, its
  // winding direction and the end of the sample lines it crosses; heads
  // and next list them by their first sample line, from this.from on.
  function EdgeTable(polygons, h) {
    var count = 0, top = Infinity, bottom = -Infinity;
    for (var at = 0; at < polygons.length; at++) {
      var p = polygons[at];
      count += p.length >> 1;
      for (var i = 1; i < p.length; i += 2) {
        if (p[i] < top) top = p[i];
        if (p[i] > bottom) bottom = p[i];
      }
    }
    this.count = 0;
    this.from = MathMax(0, MathFloor(top)) * kSubRows;
    this.to = MathMin(h, MathCeil(bottom)) * kSubRows;
    if (!(this.from < this.to)) return;
    this.heads = TypedArrayPrototypeFill(new Int32Array(this.to - this.from), -1);
    this.next = new Int32Array(count);
    this.x0 = new Float64Array(count);
    this.y0 = new Float64Array(count);
    this.slope = new Float64Array(count);
    this.dir = new Int8Array(count);
    this.end = new Int32Array(count);
    for (var k = 0; k < polygons.length; k++) this.addPolygon(polygons[k]);
  }
  EdgeTable.prototype = ObjectCreate(null);
  EdgeTable.prototype.addPolygon = function (p) {
    var n = p.length;
    for (var i = 2; i < n; i += 2) this.add(p[i - 2], p[i - 1], p[i], p[i + 1]);
    if (n) this.add(p[n - 2], p[n - 1], p[0], p[1]);
  };
  EdgeTable.prototype.add = function (xa, ya, xb, yb) {
    var dir = 1;
    if (ya > yb) { dir = -1; var x = xa, y = ya; xa = xb; ya = yb; xb = x; yb = y; }
    // A sample line at (s + 0.5) / kSubRows crosses the edge when it lies
    // in [ya, yb).
    var first = MathMax(this.from, MathCeil(ya * kSubRows - 0.5));
    var end = MathMin(this.to, MathCeil(yb * kSubRows - 0.5));
    if (!(first < end)) return;
    var e = this.count++;
    this.x0[e] = xa;
    this.y0[e] = ya;
    this.slope[e] = (xb - xa) / (yb - ya);
    this.dir[e] = dir;
    this.end[e] = end;
    this.next[e] = this.heads[first - this.from];
    this.heads[first - this.from] = e;
  };
  EdgeTable.prototype.xAt = function (e, y) { return this.x0[e] + (y - this.y0[e]) * this.slope[e]; };

  // The edges a sample line crosses, kept sorted by where they cross it from
  // one line to the next while that is cheap: the order changes only where
  // edges cross. Where many edges cross each other on every line (a
  // scribble's long edges, thousands of times a line) they are kept in no
  // order and counted into narrow cells across the canvas instead
  // (CellCrossings), until so many of those cells need their crossings in
  // order that sorting would cost no more.
  function ActiveEdges(table, w, evenOdd) {
    this.table = table;
    this.width = w;
    // Under evenodd every cell's crossings need their order: counting them
    // into cells would spare nothing. Nor where they needed it once.
    this.cellsSpare = !evenOdd;
    this.count = 0;
    this.sorted = true;
    this.preferCells = false;
    this.byCells = false;
    this.crossings = null;
    this.grow(64);
  }
  ActiveEdges.prototype = ObjectCreate(null);
  // To the next sample line: the edges past their last leave, the others
  // step along their slopes (and are sorted again, unless counted into
  // cells), and those that start on it enter.
  ActiveEdges.prototype.moveTo = function (sample) {
    var t = this.table, first = t.heads[sample - t.from], y = (sample + 0.5) / kSubRows;
    this.byCells = this.preferCells && this.count > this.width / kEdgesPerColumn;
    if (this.byCells) {
      if (!this.crossings) this.crossings = new CellCrossings(this.width);
      this.count = this.crossings.stepAlong(this.slots, this.count, sample);
      this.sorted = false;
      var from = this.count;
      if (first >= 0) this.append(first, y);
      this.crossings.count(this.slots, from, this.count);
      return;
    }
    this.count = this.slots.stepAlong(this.count, sample);
    var moved = 0;
    if (this.sorted) moved = this.sortMoved();
    else this.slots.sort(this.count, this.spare);
    this.sorted = true;
    if (first >= 0) this.enter(first, y);
    if (this.cellsSpare && moved * kCrossingsForCells > this.count) this.preferCells = true;
  };
  // Past one edge for this many of the canvas's columns, they are counted
  // into cells: a line then costs what its edges and cells cost.
  var kEdgesPerColumn = 4;
  // Past one crossing on a line for this many edges, they are counted into
  // cells from the next line on; past one crossing in cells that needed
  // their order for this many, they are sorted again.
  var kCrossingsForCells = 4;
  // By insertion, answering how many places the edges moved (Infinity when
  // that passed a budget): the order changes only where edges crossed since the
  // line before. Where many crossed (long edges across each other), they
  // are counted into narrow cells across the canvas first, which leaves
  // few to sort by insertion in each; only those packed into few cells
  // are merged whole.
  ActiveEdges.prototype.sortMoved = function () {
    var n = this.count, budget = 2 * n + 256;
    var left = this.slots.insertionSort(0, n, budget);
    if (left >= 0) return budget - left;
    var counted = this.spare;
    if (this.starts.length < 2 * n + 2) this.starts = new Int32Array(4 * n + 2);
    this.slots.countInto(counted, n, TypedArrayPrototypeSubarray(this.starts, 0, 2 * n + 2), this.width);
    this.spare = this.slots;
    this.slots = counted;
    if (counted.insertionSort(0, n, budget) < 0) counted.sort(n, this.spare);
    return Infinity;
  };
  // Room for m more edges.
  ActiveEdges.prototype.reserve = function (m) {
    if (this.count + m > this.slots.xs.length) this.grow(MathMax(this.count + m, 2 * this.slots.xs.length));
  };
  // The edges starting on the sample line, sorted among themselves, merged
  // into the sorted ones from the right: those left of them stay put.
  ActiveEdges.prototype.enter = function (first, y) {
    var t = this.table, m = 0;
    for (var e = first; e >= 0; e = t.next[e]) m++;
    this.reserve(m);
    var entering = this.entering, slots = this.slots;
    for (e = first, m = 0; e >= 0; e = t.next[e], m++) entering.take(m, t, e, y);
    entering.sort(m, this.spare);
    for (var i = this.count - 1, j = m - 1, k = this.count + m - 1; j >= 0; k--) {
      if (i >= 0 && slots.xs[i] > entering.xs[j]) slots.copy(i--, slots, k);
      else entering.copy(j--, slots, k);
    }
    this.count += m;
  };
  // The edges starting on the sample line, after the others, unsorted.
  ActiveEdges.prototype.append = function (first, y) {
    var t = this.table, m = 0;
    for (var e = first; e >= 0; e = t.next[e]) m++;
    this.reserve(m);
    for (e = first; e >= 0; e = t.next[e]) this.slots.take(this.count++, t, e, y);
  };
  ActiveEdges.prototype.grow = function (size) {
    var slots = new EdgeSlots(size);
    for (var i = 0; i < this.count; i++) this.slots.copy(i, slots, i);
    this.slots = slots;
    this.entering = new EdgeSlots(size);
    this.spare = new EdgeSlots(size);
    this.starts = new Int32Array(0);
  };
  // Adds the sample line's spans, where the winding is nonzero (odd for
  // evenodd), to the row's coverage.
  ActiveEdges.prototype.addSpans = function (evenOdd, row) {
    if (this.byCells) {
      // Many crossings needed their order (a path only one or two layers
      // deep): sorting costs less, from the next line to the last.
      if (this.crossings.addSpans(this.slots, this.count, evenOdd, row) * kCrossingsForCells > this.count)
        this.preferCells = this.cellsSpare = false;
      return;
    }
    var xs = this.slots.xs, ends = this.slots.ends, winding = 0, from = 0;
    // Crossings at one x count together, in whatever order they lie.
    for (var i = 0; i < this.count;) {
      var x = xs[i], was = covers(winding, evenOdd);
      do winding += ends[i++] > 0 ? 1 : -1; while (i < this.count && xs[i] === x);
      var is = covers(winding, evenOdd);
      if (!was && is) from = x;
      else if (was && !is) row.addSpan(from, x, 1 / kSubRows);
    }
  };

  // A sample line's crossings counted into narrow cells across the canvas
  // (cell 0 left of it, cells + 1 right of it), up and down apart: the
  // winding is then known at each cell's left, and only a cell inside the
  // canvas where it may come to zero (or, for evenodd, change parity) needs
  // its crossings in order. The spans are those the sorted crossings give,
  // cut to the canvas as RowCoverage cuts them.
  function CellCrossings(w) {
    var cells = w * kCellsPerPixel;
    this.w = w;
    this.cells = cells;
    this.ups = new Int32Array(cells + 2);
    this.downs = new Int32Array(cells + 2);
    // Where each cell's crossings go in xs (ups, then downs); -1 for those
    // kept unsorted.
    this.at = new Int32Array(cells + 2);
    this.downAt = new Int32Array(cells + 2);
    this.xs = new Float64Array(64);
    this.lo = cells + 1;
    this.hi = 0;
  }
  CellCrossings.prototype = ObjectCreate(null);
  // A quarter of a pixel: where a stroke lies many layers deep (a scribble,
  // a comb of close lines) a cell holds fewer crossings than the layers
  // over it, so the winding cannot come to zero inside it.
  var kCellsPerPixel = 4;
  function cellOf(x, w, cells) { return x < 0 ? 0 : x >= w ? cells + 1 : ((x * kCellsPerPixel) | 0) + 1; }
  function covers(winding, evenOdd) { return evenOdd ? (winding & 1) !== 0 : winding !== 0; }
  // EdgeSlots.stepAlong that also counts the edges it keeps into their
  // cells, in the one pass.
  CellCrossings.prototype.stepAlong = function (slots, count, sample) {
    var w = this.w, cells = this.cells, ups = this.ups, downs = this.downs;
    var xs = slots.xs, steps = slots.steps, ends = slots.ends;
    var lo = cells + 1, hi = 0, n = 0;
    for (var i = 0; i < count; i++) {
      var end = ends[i];
      if ((end < 0 ? -end : end) <= sample) continue;
      var step = steps[i], x = xs[i] + step;
      var c = x < 0 ? 0 : x >= w ? cells + 1 : ((x * kCellsPerPixel) | 0) + 1;
      xs[n] = x;
      steps[n] = step;
      ends[n++] = end;
      if (end > 0) ups[c]++;
      else downs[c]++;
      if (c < lo) lo = c;
      if (c > hi) hi = c;
    }
    this.lo = lo;
    this.hi = hi;
    return n;
  };
  // Counts edges [from, to) into their cells.
  CellCrossings.prototype.count = function (slots, from, to) {
    var xs = slots.xs, ends = slots.ends;
    for (var i = from; i < to; i++) {
      var c = cellOf(xs[i], this.w, this.cells);
      if (ends[i] > 0) this.ups[c]++;
      else this.downs[c]++;
      if (c < this.lo) this.lo = c;
      if (c > this.hi) this.hi = c;
    }
  };
  // Adds the line's spans; answers how many crossings needed their order.
  CellCrossings.prototype.addSpans = function (slots, n, evenOdd, row) {
    var cells = this.cells, ups = this.ups, downs = this.downs, at = this.at, lo = this.lo, hi = this.hi;
    var winding = 0, total = 0;
    for (var c = lo; c <= hi; c++) {
      var u = ups[c], d = downs[c];
      at[c] = -1;
      if (u + d === 0) continue;
      var steady = evenOdd ? false : winding > 0 ? winding - d > 0 : winding < 0 && winding + u < 0;
      if (c > 0 && c <= cells && !steady) {
        at[c] = total;
        total += u + d;
      }
      winding += u - d;
    }
    if (total) this.gather(slots, n, lo, hi, total);
    this.walk(lo, hi, evenOdd, row);
    return total;
  };
  // The crossings of the cells to be sorted, each cell's ups then downs,
  // at their places in this.xs; at[c] is left at the cell's end of ups.
  CellCrossings.prototype.gather = function (slots, n, lo, hi, total) {
    var w = this.w, cells = this.cells, ups = this.ups, at = this.at, xs = slots.xs, ends = slots.ends;
    if (this.xs.length < total) this.xs = new Float64Array(MathMax(total, 2 * this.xs.length));
    var out = this.xs, downAt = this.downAt;
    for (var c = lo; c <= hi; c++) if (at[c] >= 0) downAt[c] = at[c] + ups[c];
    for (var i = 0; i < n; i++) {
      var x = xs[i];
      c = cellOf(x, w, cells);
      if (at[c] < 0) continue;
      if (ends[i] > 0) out[at[c]++] = x;
      else out[downAt[c]++] = x;
    }
  };
  // Left to right: the cells kept unsorted change no span inside the
  // canvas (those off it open or close one at its edge), the sorted ones
  // add theirs. Clears the counts for the next line.
  CellCrossings.prototype.walk = function (lo, hi, evenOdd, row) {
    var w = this.w, cells = this.cells, ups = this.ups, downs = this.downs, at = this.at, out = this.xs;
    var winding = 0, from = 0, weight = 1 / kSubRows;
    for (var c = lo; c <= hi; c++) {
      var u = ups[c], d = downs[c];
      if (u + d === 0) continue;
      ups[c] = downs[c] = 0;
      var was = covers(winding, evenOdd);
      if (at[c] < 0) {
        winding += u - d;
        if (c === 0 && covers(winding, evenOdd)) from = 0;
        else if (c === cells + 1 && was) row.addSpan(from, w, weight);
        continue;
      }
      // at[c] is the end of the cell's ups: its downs follow them.
      var up = at[c] - u, upEnd = at[c], down = upEnd, downEnd = upEnd + d;
      sortRun(out, up, upEnd);
      sortRun(out, down, downEnd);
      // Crossings at one x count together, as ActiveEdges.addSpans counts them.
      while (up < upEnd || down < downEnd) {
        var x = down >= downEnd || (up < upEnd && out[up] <= out[down]) ? out[up] : out[down];
        was = covers(winding, evenOdd);
        while (up < upEnd && out[up] === x) { winding++; up++; }
        while (down < downEnd && out[down] === x) { winding--; down++; }
        var is = covers(winding, evenOdd);
        if (!was && is) from = x;
        else if (was && !is) row.addSpan(from, x, weight);
      }
    }
  };
  // Sorts xs[lo, hi) ascending: by insertion when short, else by the typed
  // array's own sort.
  function sortRun(xs, lo, hi) {
    if (hi - lo > 24) {
      TypedArrayPrototypeSort(TypedArrayPrototypeSubarray(xs, lo, hi));
      return;
    }
    for (var i = lo + 1; i < hi; i++) {
      var x = xs[i], j = i;
      for (; j > lo && xs[j - 1] > x; j--) xs[j] = xs[j - 1];
      xs[j] = x;
    }
  }

  // Edges on a sample line side by side, so that stepping them all reads
  // memory in order: where each crosses the line, its step to the next
  // one, and the end of its lines signed by its winding direction.
  function EdgeSlots(size) {
    this.xs = new Float64Array(size);
    this.steps = new Float64Array(size);
    this.ends = new Int32Array(size);
  }
  EdgeSlots.prototype = ObjectCreate(null);
  // Slot k takes the table's edge e where it crosses the line at y.
  EdgeSlots.prototype.take = function (k, t, e, y) {
    this.xs[k] = t.xAt(e, y);
    this.steps[k] = t.slope[e] / kSubRows;
    this.ends[k] = t.dir[e] * t.end[e];
  };
  EdgeSlots.prototype.copy = function (i, to, k) {
    to.xs[k] = this.xs[i];
    to.steps[k] = this.steps[i];
    to.ends[k] = this.ends[i];
  };
  // Steps the first count edges to the sample line, those past their last
  // left out; answers how many are left.
  EdgeSlots.prototype.stepAlong = function (count, sample) {
    var xs = this.xs, steps = this.steps, ends = this.ends, n = 0;
    for (var i = 0; i < count; i++) {
      var end = ends[i];
      if ((end < 0 ? -end : end) <= sample) continue;
      xs[n] = xs[i] + steps[i];
      steps[n] = steps[i];
      ends[n++] = end;
    }
    return n;
  };
  // Copies the first n into to in order of the cells they fall in, counted
  // in starts: those left of [0, w), then equal cells across it (as many
  // as starts has but two), the last with those right of it.
  EdgeSlots.prototype.countInto = function (to, n, starts, w) {
    var xs = this.xs, cells = starts.length - 2, scale = cells / w, i;
    function cell(x) { return x > 0 ? MathMin(cells, MathFloor(x * scale) + 1) : 0; }
    TypedArrayPrototypeFill(starts, 0);
    for (i = 0; i < n; i++) starts[cell(xs[i]) + 1]++;
    for (i = 1; i < starts.length; i++) starts[i] += starts[i - 1];
    for (i = 0; i < n; i++) this.copy(i, to, starts[cell(xs[i])]++);
  };
  // Sorts [lo, hi) by x by insertion, unless that moves edges more than
  // budget times: answers the budget left, -1 when it ran out.
  EdgeSlots.prototype.insertionSort = function (lo, hi, budget) {
    var xs = this.xs, steps = this.steps, ends = this.ends;
    for (var i = lo + 1; i < hi; i++) {
      var x = xs[i];
      if (!(xs[i - 1] > x)) continue;
      var step = steps[i], end = ends[i], j = i;
      for (; j > lo && xs[j - 1] > x; j--) {
        xs[j] = xs[j - 1];
        steps[j] = steps[j - 1];
        ends[j] = ends[j - 1];
      }
      xs[j] = x;
      steps[j] = step;
      ends[j] = end;
      if ((budget -= i - j) < 0) return -1;
    }
    return budget;
  };
  // Sorts the first n by x: runs of 16 by insertion, then merged in pairs
  // through spare.
  EdgeSlots.prototype.sort = function (n, spare) {
    for (var lo = 0; lo < n; lo += 16) this.insertionSort(lo, MathMin(n, lo + 16), Infinity);
    var from = this, to = spare;
    for (var width = 16; width < n; width *= 2) {
      for (lo = 0; lo < n; lo += 2 * width) from.mergeInto(to, lo, MathMin(n, lo + width), MathMin(n, lo + 2 * width));
      var swap = from;
      from = to;
      to = swap;
    }
    if (from !== this) for (var i = 0; i < n; i++) from.copy(i, this, i);
  };
  // Merges the sorted runs [lo, mid) and [mid, hi) into to.
  EdgeSlots.prototype.mergeInto = function (to, lo, mid, hi) {
    var xs = this.xs;
    for (var i = lo, j = mid, k = lo; k < hi; k++) this.copy(i < mid && (j >= hi || !(xs[i] > xs[j])) ? i++ : j++, to, k);
  };

  // A row's coverage as differences along it (a pixel's coverage is the
  // sum of those up to it), with the cells its spans touched.
  function RowCoverage(w) {
    this.w = w;
    this.cells = new Float32Array(w + 2);
    this.lo = w;
    this.hi = 0;
  }
  RowCoverage.prototype = ObjectCreate(null);
  // Adds a sub-row's span [from, to): a pixel's share of it is its share
  // left of to less that left of from.
  RowCoverage.prototype.addSpan = function (from, to, weight) {
    var w = this.w;
    from = MathMax(0, MathMin(w, from));
    to = MathMax(0, MathMin(w, to));
    if (!(to > from)) return;
    addRamp(this.cells, to, weight);
    addRamp(this.cells, from, -weight);
    this.lo = MathMin(this.lo, MathFloor(from));
    this.hi = MathMax(this.hi, MathFloor(to) + 2);
  };
  // Calls visit for the row's covered pixels and clears it for the next.
  RowCoverage.prototype.sweep = function (row, clip, visit) {
    if (this.lo >= this.hi) return;
    var cells = this.cells, sum = 0, end = MathMin(this.w, this.hi);
    for (var x = this.lo, i = row * this.w + x; x < end; x++, i++) {
      sum += cells[x];
      var coverage = MathMin(1, sum);
      if (clip) coverage *= clip[i];
      if (coverage > 1e-4) visit(i, coverage);
    }
    TypedArrayPrototypeFill(cells, 0, this.lo, this.hi);
    this.lo = this.w;
    this.hi = 0;
  };
  // Whole pixels left of x are covered, x's own pixel by its fraction; the
  // first pixel's term cancels within a span and is left out.
  function addRamp(cover, x, weight) {
    var cell = MathFloor(x), part = x - cell;
    cover[cell] += (part - 1) * weight;
    cover[cell + 1] -= part * weight;
  }

  // ---- strokes ----------------------------------------------------------------
  function orientedPolygon(points) {
    var area = 0;
    for (var i = 0, n = points.length; i < n; i += 2)
      area += points[i] * points[(i + 3) % n] - points[(i + 2) % n] * points[i + 1];
    if (area >= 0) return points;
    var out = [];
    for (i = points.length - 2; i >= 0; i -= 2) ArrayPrototypePush(out, points[i], points[i + 1]);
    return out;
  }
  function roundPolygon(cx, cy, radius) {
    var steps = MathMax(4, arcSteps(radius, 2 * Math.PI)), out = [];
    for (var i = 0; i < steps; i++) {
      var angle = 2 * Math.PI * i / steps;
      ArrayPrototypePush(out, cx + radius * MathCos(angle), cy + radius * MathSin(angle));
    }
    return out;
  }
  // The pieces of a subpath's stroke: a quad for each segment, a wedge at
  // each join and the caps, every piece wound the same way so that the
  // nonzero fill of their union has no holes.
  function strokePieces(subpath, half, s, out) {
    var p = distinctPoints(subpath.points, subpath.closed), n = p.length / 2, closed = subpath.closed && n > 2;
    if (n < 2) return;
    var normals = [];
    var segments = closed ? n : n - 1;
    for (var i = 0; i < segments; i++) {
      var j = (i + 1) % n, dx = p[j * 2] - p[i * 2], dy = p[j * 2 + 1] - p[i * 2 + 1], l = MathSqrt(dx * dx + dy * dy);
      var nx = -dy / l * half, ny = dx / l * half;
      ArrayPrototypePush(normals, nx, ny);
      var ax = p[i * 2], ay = p[i * 2 + 1], bx = p[j * 2], by = p[j * 2 + 1];
      if (!closed && s.lineCap === 'square') {
        var ux = dx / l * half, uy = dy / l * half;
        if (i === 0) { ax -= ux; ay -= uy; }
        if (i === segments - 1) { bx += ux; by += uy; }
      }
      // The quad's corners, along the segment on the side away from the
      // normal first, wind as the other pieces do.
      ArrayPrototypePush(out, [ax - nx, ay - ny, bx - nx, by - ny, bx + nx, by + ny, ax + nx, ay + ny]);
    }
    for (i = closed ? 0 : 1; i < (closed ? n : n - 1); i++) {
      joinPiece(p[i * 2], p[i * 2 + 1], normals, (i + segments - 1) % segments * 2, i % segments * 2, half, s, out);
    }
    if (!closed && s.lineCap === 'round') {
      ArrayPrototypePush(out, roundPolygon(p[0], p[1], half));
      ArrayPrototypePush(out, roundPolygon(p[(n - 1) * 2], p[(n - 1) * 2 + 1], half));
    }
  }
  // The points without those a thousandth of a pixel from the one before
  // (nor, closed, the last one that close to the first).
  function distinctPoints(points, closed) {
    var out = [points[0], points[1]];
    for (var i = 2; i < points.length; i += 2) {
      var dx = points[i] - out[out.length - 2], dy = points[i + 1] - out[out.length - 1];
      if (dx * dx + dy * dy > 1e-6) ArrayPrototypePush(out, points[i], points[i + 1]);
    }
    if (closed && out.length > 2 && MathHypot(out[0] - out[out.length - 2], out[1] - out[out.length - 1]) <= 1e-3)
      out.length -= 2;
    return out;
  }
  // The join at (x, y) between the segments whose normals are at before
  // and after in normals.
  function joinPiece(x, y, normals, before, after, half, s, out) {
    var px = normals[before], py = normals[before + 1], qx = normals[after], qy = normals[after + 1];
    var turn = px * qy - py * qx;
    if (MathAbs(turn) < 1e-12 && px * qx + py * qy > 0) return;
    if (s.lineJoin === 'round') { ArrayPrototypePush(out, roundPolygon(x, y, half)); return; }
    // The outer side of the turn is away from where the path bends.
    var side = turn > 0 ? -1 : 1;
    var ax = px * side, ay = py * side, bx = qx * side, by = qy * side;
    var piece = [x, y, x + ax, y + ay, x + bx, y + by];
    if (s.lineJoin === 'miter') {
      var mx = ax + bx, my = ay + by, m2 = mx * mx + my * my;
      var cosHalf = MathSqrt(m2) / (2 * half);
      if (cosHalf > 0 && 1 / cosHalf <= s.miterLimit) {
        var scale = half * half * 2 / m2;
        piece = [x, y, x + ax, y + ay, x + mx * scale, y + my * scale, x + bx, y + by];
      }
    }
    ArrayPrototypePush(out, orientedPolygon(piece));
  }

  // ---- filling and stroking ------------------------------------------------------
  // The paint of the fill or stroke style, or null when it paints nothing.
  primordials.Put(P, '_paint', function (which, colour) {
    var s = this._state, gradient = s[which + 'Gradient'];
    return gradient ? gradientPaint(gradient, s.transform, colour) : colourPaint(s[which], colour);
  });
  primordials.Put(P, '_filledSubpaths', function () {
    var subpaths = this._path.drawn(), out = [];
    for (var i = 0; i < subpaths.length; i++) if (subpaths[i].points.length >= 6) ArrayPrototypePush(out, subpaths[i].points);
    return out;
  });
  primordials.Put(P, 'fill', function (rule) {
    if (rule && typeof rule === 'object') { warnOnce('fill of a Path2D'); return; }
    var colour = [0, 0, 0, 0], paint = this._paint('fill', colour);
    if (paint) this._fillPolygons(this._filledSubpaths(), rule === 'evenodd', paint, colour);
  });
  primordials.Put(P, '_strokeSubpaths', function (subpaths) {
    var s = this._state, half = s.lineWidth * deviceScale(s.transform) / 2, pieces = [];
    for (var i = 0; i < subpaths.length; i++) strokePieces(subpaths[i], half, s, pieces);
    var colour = [0, 0, 0, 0], paint = this._paint('stroke', colour);
    if (paint && pieces.length) this._fillPolygons(pieces, false, paint, colour);
  });
  primordials.Put(P, 'stroke', function (path) {
    if (path && typeof path === 'object') { warnOnce('stroke of a Path2D'); return; }
    this._strokeSubpaths(this._path.drawn());
  });
  // A rectangle as its own closed subpath, leaving the current path alone.
  primordials.Put(P, '_rectSubpath', function (x, y, w, h) {
    var saved = this._path;
    primordials.Put(this, '_path', new PathBuilder());
    this.rect(x, y, w, h);
    var subpath = this._path.subpaths[0];
    primordials.Put(this, '_path', saved);
    return subpath;
  });
  primordials.Put(P, 'strokeRect', function (x, y, w, h) {
    if (!finiteArguments([x, y, w, h])) return;
    this._strokeSubpaths([this._rectSubpath(x, y, w, h)]);
  });
  primordials.Put(P, 'isPointInPath', function (x, y, rule) {
    if (x && typeof x === 'object') { warnOnce('isPointInPath of a Path2D'); return false; }
    var winding = 0, polygons = this._filledSubpaths();
    var p = device(this._state.transform, +x, +y);
    for (var at = 0; at < polygons.length; at++) {
      var q = polygons[at];
      for (var i = 0, n = q.length; i < n; i += 2) {
        var x0 = q[i], y0 = q[i + 1], x1 = q[(i + 2) % n], y1 = q[(i + 3) % n];
        if ((y0 <= p[1]) === (y1 <= p[1])) continue;
        if (x0 + (p[1] - y0) * (x1 - x0) / (y1 - y0) > p[0]) winding += y1 > y0 ? 1 : -1;
      }
    }
    return rule === 'evenodd' ? (winding & 1) === 1 : winding !== 0;
  });

  // ---- drawing calls that draw nothing here -----------------------------------
  // The clip becomes its coverage by the current path, within the clip
  // it was.
  primordials.Put(P, 'clip', function (rule) {
    if (rule && typeof rule === 'object') { warnOnce('clip of a Path2D'); return; }
    var w = this._side(0), h = this._side(1);
    var mask = new Float32Array(w * h);
    this._coverPolygons(this._filledSubpaths(), rule === 'evenodd', function (i, coverage) { mask[i] = coverage; });
    this._state.clip = mask;
  });

  function notDrawn(name) { P[name] = function () { warnOnce(name); }; }
  notDrawn('arcTo');
  notDrawn('drawFocusIfNeeded');
  primordials.Put(P, 'setLineDash', function (segments) {
    primordials.Put(this, '_lineDash', numbers(ArrayPrototypeSlice(segments || [])));
    if (this._lineDash.length) warnOnce('setLineDash');
  });
  primordials.Put(P, 'getLineDash', function () { return this._lineDash ? ArrayPrototypeSlice(this._lineDash) : []; });
  primordials.Put(P, 'isPointInStroke', function () { warnOnce('isPointInStroke'); return false; });
  primordials.Put(P, 'createPattern', function () {
    warnOnce('createPattern');
    return null;
  });

  // ---- the screen -------------------------------------------------------------------
  // A 2D canvas the screen shows reaches it through a WebGL context of its
  // own that the page never sees: after each frame in which the canvas
  // changed, its premultiplied pixels go into a texture drawn over that
  // context's whole drawing buffer, which the screen shows at the canvas's
  // box.
  var kPresentVertex = 'attribute vec2 a_corner; varying vec2 v_uv;' +
    'void main() { v_uv = vec2(a_corner.x, 1.0 - a_corner.y); gl_Position = vec4(a_corner * 2.0 - 1.0, 0.0, 1.0); }';
  var kPresentFragment = 'precision mediump float; uniform sampler2D u_pixels; varying vec2 v_uv;' +
    'void main() { gl_FragColor = texture2D(u_pixels, v_uv); }';
  function Presenter() {
    this.surface = { __proto__: null, width: 1, height: 1 };
    var gl = this.gl = global._morixLayers.use('webgl')(this.surface, {
      __proto__: null, alpha: true, depth: false, stencil: false, antialias: false, premultipliedAlpha: true, preserveDrawingBuffer: true
    });
    var program = gl.createProgram();
    var stages = [[gl.VERTEX_SHADER, kPresentVertex], [gl.FRAGMENT_SHADER, kPresentFragment]];
    for (var i = 0; i < stages.length; i++) {
      var shader = gl.createShader(stages[i][0]);
      gl.shaderSource(shader, stages[i][1]);
      gl.compileShader(shader);
      gl.attachShader(program, shader);
    }
    gl.bindAttribLocation(program, 0, 'a_corner');
    gl.linkProgram(program);
    gl.useProgram(program);
    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    gl.bufferData(gl.ARRAY_BUFFER, primordials.TypedArrayOfList(Float32Array, [0, 0, 1, 0, 0, 1, 1, 1]), gl.STATIC_DRAW);
    gl.enableVertexAttribArray(0);
    gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
    gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
    var parameters = [[gl.TEXTURE_MIN_FILTER, gl.NEAREST], [gl.TEXTURE_MAG_FILTER, gl.NEAREST],
                      [gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE], [gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE]];
    for (i = 0; i < parameters.length; i++) gl.texParameteri(gl.TEXTURE_2D, parameters[i][0], parameters[i][1]);
    this.drawn = false;
    this.textureWidth = 0;
    this.textureHeight = 0;
  }
  Presenter.prototype = ObjectCreate(null);
  // The context the screen shows for the canvas, brought up to date.
  Presenter.prototype.show = function (context) {
    var gl = this.gl, w = context._storeWidth, h = context._storeHeight;
    if (this.drawn && !context._changed) return gl;
    this.drawn = true;
    primordials.Put(context, '_changed', false);
    var store = context._store;
    if (!store || !w || !h) {
      gl.clearColor(0, 0, 0, 0);
      gl.clear(gl.COLOR_BUFFER_BIT);
      return gl;
    }
    if (this.surface.width !== w || this.surface.height !== h) {
      this.surface.width = w;
      this.surface.height = h;
      gl._resize(w, h);
      gl.viewport(0, 0, w, h);
    }
    if (this.textureWidth !== w || this.textureHeight !== h) {
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, w, h, 0, gl.RGBA, gl.UNSIGNED_BYTE, store);
      this.textureWidth = w;
      this.textureHeight = h;
    } else {
      gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, store);
    }
    gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    return gl;
  };
  function present(canvas) {
    var context = ownMember(canvas, '_context2d');
    if (!context) return null;
    if (!hasOwn(context, '_presenter')) ObjectDefineProperty(context, '_presenter', { value: new Presenter() });
    return context._presenter.show(context);
  }

  // ---- the canvas element ---------------------------------------------------------
  // The page's canvases (runtimeDom.js) get their 2D context here; their
  // width and height setters reset it, which clears the pixels.
  function make2D(canvas) {
    if (!ownMember(canvas, '_context2d')) {
      primordials.Put(canvas, '_context2d', new CanvasRenderingContext2D(canvas));
    }
    return canvas._context2d;
  }
  primordials.Put(make2D, '_present', present);
  global._morixLayers.provide('2d', make2D);
})(this);
