// Plain browser globals the engines of the web use as they stand: base64
// ("atob", "btoa"), UTF-8 text ("TextEncoder", "TextDecoder"),
// "structuredClone", and "queueMicrotask" where JavaScriptCore lacks it.
// Loaded at the page's first use of one of them.
(function (global) {
  'use strict';

  var primordials = global._morixPrimordials;
  var charAt = primordials.StringPrototypeCharAt, charCodeAt = primordials.StringPrototypeCharCodeAt;
  var replace = primordials.StringPrototypeReplace, fromCharCode = primordials.StringFromCharCode;
  var push = primordials.ArrayPrototypePush, forEach = primordials.ArrayPrototypeForEach;
  var apply = primordials.ReflectApply;
  var mapHas = primordials.MapPrototypeHas, mapGet = primordials.MapPrototypeGet, mapSet = primordials.MapPrototypeSet;

  function domError(name, message) {
    return primordials.DomError(name, message);
  }

  // ---- base64 -------------------------------------------------------------
  var B64 = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
  var B64_VALUES = primordials.ObjectCreate(null);
  for (var i = 0; i < B64.length; i++) B64_VALUES[charAt(B64, i)] = i;

  global.btoa = function btoa(data) {
    if (arguments.length < 1) throw new TypeError("Failed to execute 'btoa': 1 argument required");
    data = String(data);
    var out = '';
    for (var at = 0; at < data.length; at += 3) {
      var a = charCodeAt(data, at), b = charCodeAt(data, at + 1), c = charCodeAt(data, at + 2);
      if (a > 255 || b > 255 || c > 255)
        throw domError('InvalidCharacterError', "Failed to execute 'btoa': The string to be " +
                       'encoded contains characters outside of the Latin1 range.');
      var word = (a << 16) | ((b || 0) << 8) | (c || 0);
      out += charAt(B64, word >> 18) + charAt(B64, (word >> 12) & 63) +
             (at + 1 < data.length ? charAt(B64, (word >> 6) & 63) : '=') +
             (at + 2 < data.length ? charAt(B64, word & 63) : '=');
    }
    return out;
  };

  global.atob = function atob(data) {
    if (arguments.length < 1) throw new TypeError("Failed to execute 'atob': 1 argument required");
    data = replace(String(data), /[\t\n\f\r ]+/g, '');
    if (data.length % 4 === 0) data = replace(data, /==?$/, '');
    if (data.length % 4 === 1 || primordials.RegExpPrototypeTest(/[^A-Za-z0-9+\/]/, data))
      throw domError('InvalidCharacterError',
                     "Failed to execute 'atob': The string to be decoded is not correctly encoded.");
    var out = '', bits = 0, count = 0;
    for (var at = 0; at < data.length; at++) {
      bits = (bits << 6) | B64_VALUES[charAt(data, at)];
      count += 6;
      if (count >= 8) {
        count -= 8;
        out += fromCharCode((bits >> count) & 255);
      }
    }
    return out;
  };

  // ---- UTF-8 ----------------------------------------------------------------
  function TextEncoder() {}
  primordials.Put(TextEncoder.prototype, 'encoding', 'utf-8');
  // Lone surrogates become U+FFFD, as in a browser.
  primordials.Put(TextEncoder.prototype, 'encode', function (text) {
    text = text === undefined ? '' : String(text);
    var bytes = new Uint8Array(text.length * 3);
    var n = 0;
    for (var at = 0; at < text.length; at++) {
      var code = charCodeAt(text, at);
      if (code >= 0xD800 && code <= 0xDFFF) {
        var next = charCodeAt(text, at + 1);
        if (code <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
          code = 0x10000 + ((code - 0xD800) << 10) + (next - 0xDC00);
          at++;
        } else {
          code = 0xFFFD;
        }
      }
      if (code < 0x80) {
        bytes[n++] = code;
      } else if (code < 0x800) {
        bytes[n++] = 0xC0 | (code >> 6);
        bytes[n++] = 0x80 | (code & 63);
      } else if (code < 0x10000) {
        bytes[n++] = 0xE0 | (code >> 12);
        bytes[n++] = 0x80 | ((code >> 6) & 63);
        bytes[n++] = 0x80 | (code & 63);
      } else {
        bytes[n++] = 0xF0 | (code >> 18);
        bytes[n++] = 0x80 | ((code >> 12) & 63);
        bytes[n++] = 0x80 | ((code >> 6) & 63);
        bytes[n++] = 0x80 | (code & 63);
      }
    }
    return primordials.TypedArrayPrototypeSlice(bytes, 0, n);
  });

  var UTF8_LABELS = ['utf-8', 'utf8', 'unicode-1-1-utf-8'];
  function TextDecoder(label, options) {
    label = label === undefined ? 'utf-8' : primordials.StringPrototypeToLowerCase(primordials.StringPrototypeTrim(String(label)));
    if (primordials.ArrayPrototypeIndexOf(UTF8_LABELS, label) < 0)
      throw new RangeError("Failed to construct 'TextDecoder': The encoding label provided ('" +
                           label + "') is invalid or not supported.");
    primordials.Put(this, 'fatal', !!(options && options.fatal));
    primordials.Put(this, 'ignoreBOM', !!(options && options.ignoreBOM));
  }
  primordials.Put(TextDecoder.prototype, 'encoding', 'utf-8');
  function bytesOf(input) {
    if (input === undefined || input === null) return new Uint8Array(0);
    if (input instanceof ArrayBuffer) return new Uint8Array(input);
    if (primordials.ArrayBufferIsView(input)) return primordials.BytesOfView(input);
    throw new TypeError("Failed to execute 'decode' on 'TextDecoder': The provided value is not " +
                        'an ArrayBuffer or an ArrayBufferView.');
  }
  // A malformed sequence becomes one U+FFFD per maximal subpart, as the
  // encoding standard asks; fatal decoders throw instead.
  primordials.Put(TextDecoder.prototype, 'decode', function (input) {
    var bytes = bytesOf(input);
    var fatal = this.fatal;
    var units = [], out = '';
    function unit(u) {
      push(units, u);
      if (units.length >= 8192) { out += apply(fromCharCode, null, units); units = []; }
    }
    function bad() {
      if (fatal) throw new TypeError("Failed to execute 'decode' on 'TextDecoder': The encoded data was not valid.");
      unit(0xFFFD);
    }
    var at = 0, n = bytes.length;
    if (!this.ignoreBOM && n >= 3 && bytes[0] === 0xEF && bytes[1] === 0xBB && bytes[2] === 0xBF) at = 3;
    while (at < n) {
      var b = bytes[at];
      if (b < 0x80) {
        // A run of ASCII goes over in slices, not byte by byte.
        var end = at + 1;
        while (end < n && end - at < 8192 && bytes[end] < 0x80) end++;
        if (units.length) { out += apply(fromCharCode, null, units); units = []; }
        out += apply(fromCharCode, null, primordials.TypedArrayPrototypeSubarray(bytes, at, end));
        at = end;
        continue;
      }
      at++;
      var need, code, lower = 0x80, upper = 0xBF;
      if (b >= 0xC2 && b <= 0xDF) { need = 1; code = b & 0x1F; }
      else if (b >= 0xE0 && b <= 0xEF) {
        need = 2; code = b & 0x0F;
        if (b === 0xE0) lower = 0xA0;
        if (b === 0xED) upper = 0x9F;
      } else if (b >= 0xF0 && b <= 0xF4) {
        need = 3; code = b & 0x07;
        if (b === 0xF0) lower = 0x90;
        if (b === 0xF4) upper = 0x8F;
      } else { bad(); continue; }
      var whole = true;
      for (var k = 0; k < need; k++) {
        if (at >= n || bytes[at] < lower || bytes[at] > upper) { whole = false; break; }
        code = (code << 6) | (bytes[at++] & 0x3F);
        lower = 0x80;
        upper = 0xBF;
      }
      if (!whole) { bad(); continue; }
      if (code >= 0x10000) {
        code -= 0x10000;
        unit(0xD800 + (code >> 10));
        unit(0xDC00 + (code & 0x3FF));
      } else {
        unit(code);
      }
    }
    return out + apply(fromCharCode, null, units);
  });
  global.TextEncoder = TextEncoder;
  global.TextDecoder = TextDecoder;

  // ---- structured clone ----------------------------------------------------------
  // The values the structured clone algorithm copies: shared references and
  // cycles stay shared, functions and symbols cannot be cloned.
  var typedArrays = [Int8Array, Uint8Array, Uint8ClampedArray, Int16Array, Uint16Array, Int32Array,
                     Uint32Array, Float32Array, Float64Array];
  function cloneInto(value, seen) {
    if (typeof value === 'function' || typeof value === 'symbol')
      throw domError('DataCloneError', "Failed to execute 'structuredClone': " + String(value) + ' could not be cloned.');
    if (value === null || typeof value !== 'object') return value;
    if (mapHas(seen, value)) return mapGet(seen, value);
    var copy, fill = null;
    if (value instanceof Date) copy = new Date(primordials.DatePrototypeGetTime(value));
    else if (value instanceof RegExp) copy = new RegExp(value.source, value.flags);
    else if (value instanceof ArrayBuffer) copy = primordials.ArrayBufferPrototypeSlice(value, 0);
    else if (primordials.ArrayBufferIsView(value)) {
      var buffer = cloneInto(primordials.BufferOf(value), seen);
      var View = value instanceof DataView ? DataView : primordials.ArrayPrototypeFilter(typedArrays, function (T) { return value instanceof T; })[0];
      copy = new View(buffer, primordials.ByteOffsetOf(value),
                      value instanceof DataView ? primordials.ByteLengthOf(value) : primordials.LengthOf(value));
    } else if (value instanceof Map) {
      copy = new Map();
      fill = function () { primordials.MapPrototypeForEach(value, function (v, k) { mapSet(copy, cloneInto(k, seen), cloneInto(v, seen)); }); };
    } else if (value instanceof Set) {
      copy = new Set();
      fill = function () { primordials.SetPrototypeForEach(value, function (v) { primordials.SetPrototypeAdd(copy, cloneInto(v, seen)); }); };
    } else if (value instanceof Error) {
      copy = new Error(value.message);
      copy.name = value.name;
    } else {
      copy = primordials.ArrayIsArray(value) ? new Array(value.length) : {};
      fill = function () { forEach(primordials.ObjectKeys(value), function (k) { copy[k] = cloneInto(value[k], seen); }); };
    }
    mapSet(seen, value, copy);
    if (fill) fill();
    return copy;
  }
  global.structuredClone = function structuredClone(value) {
    if (arguments.length < 1)
      throw new TypeError("Failed to execute 'structuredClone': 1 argument required, but only 0 present.");
    return cloneInto(value, new Map());
  };

  // ---- microtasks ---------------------------------------------------------------
  // An exception in a microtask is reported as an uncaught error, on the
  // next timer turn, instead of vanishing into a rejected promise.
  if (typeof global.queueMicrotask !== 'function') {
    global.queueMicrotask = function queueMicrotask(callback) {
      if (typeof callback !== 'function')
        throw new TypeError("Failed to execute 'queueMicrotask': The callback provided as parameter 1 is not a function.");
      primordials.PromisePrototypeThen(primordials.PromiseResolve(), function () {
        try {
          callback();
        } catch (e) {
          setTimeout(function () { throw e; }, 0);
        }
      });
    };
  }
})(this);
