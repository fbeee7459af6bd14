// Runs one case of the WebGL 1 conformance suite inside a game. The runner
// puts the case's modules in __modules (name -> function(module, exports,
// require)) and its resources in __resources before this text, and the
// case's name in __caseName. Every assertion is counted; the last line the
// game prints is "conformance: done <name> <passed> <failed>".
(function (global) {
  'use strict';
  var cache = {};
  var passed = 0, failed = 0, finished = false;

  function dirname(p) { var i = p.lastIndexOf('/'); return i < 0 ? '' : p.substring(0, i); }
  function normalize(p) {
    var out = [];
    p.split('/').forEach(function (part) {
      if (part === '' || part === '.') return;
      if (part === '..' && out.length && out[out.length - 1] !== '..') out.pop();
      else out.push(part);
    });
    return out.join('/');
  }
  var path = {
    join: function () { return normalize(Array.prototype.join.call(arguments, '/')); },
    normalize: normalize, dirname: dirname
  };
  path.posix = path;

  // Enough of a byte buffer for base64 resources read as text.
  var digits = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
  function Buffer(text) {
    text = String(text).replace(/[^A-Za-z0-9+/]/g, '');
    var bytes = new Uint8Array((text.length * 3) >> 2);
    var bits = 0, value = 0, n = 0;
    for (var i = 0; i < text.length; i++) {
      value = (value << 6) | digits.indexOf(text.charAt(i));
      bits += 6;
      if (bits >= 8) { bits -= 8; bytes[n++] = (value >> bits) & 0xFF; }
    }
    bytes.toString = function () {
      var s = '';
      for (var j = 0; j < this.length; j++) s += String.fromCharCode(this[j]);
      try { return decodeURIComponent(escape(s)); } catch (e) { return s; }
    };
    return bytes;
  }
  global.Buffer = Buffer;

  // The 2D canvas stand-in of the suite parses colours with a package of
  // its own; CSS colour names and #rrggbb are all it is given.
  var names = { black: [0, 0, 0], white: [255, 255, 255], red: [255, 0, 0], green: [0, 128, 0],
                blue: [0, 0, 255], yellow: [255, 255, 0], cyan: [0, 255, 255], magenta: [255, 0, 255] };
  function Color(text) {
    text = String(text).trim().toLowerCase();
    var rgb = names[text] || [0, 0, 0], alpha = 1, m;
    if ((m = /^#([0-9a-f]{6})$/.exec(text))) rgb = [0, 2, 4].map(function (i) { return parseInt(m[1].substr(i, 2), 16); });
    else if ((m = /^rgba?\(([^)]*)\)$/.exec(text))) {
      var parts = m[1].split(',').map(Number);
      rgb = parts.slice(0, 3); if (parts.length > 3) alpha = parts[3];
    }
    return { red: function () { return rgb[0]; }, green: function () { return rgb[1]; },
             blue: function () { return rgb[2]; }, alpha: function () { return alpha; } };
  }
  var packages = { path: path, color: Color };

  function load(name) {
    if (packages[name]) return packages[name];
    if (cache[name]) return cache[name].exports;
    var factory = __modules[name];
    if (!factory) throw new Error('conformance: no module ' + name);
    var module = { exports: {} };
    cache[name] = module;
    factory(module, module.exports, function (request) {
      if (packages[request]) return packages[request];
      var resolved = normalize(dirname(name) + '/' + request);
      if (__modules[resolved + '.js']) resolved += '.js';
      else if (__modules[resolved + '.json']) resolved += '.json';
      return load(resolved);
    });
    return module.exports;
  }
  global.__require = load;

  function report() {
    if (finished) return;
    finished = true;
    console.log('conformance: done ' + __caseName + ' ' + passed + ' ' + failed);
  }
  var tape = {
    pass: function () { passed++; },
    fail: function (message) {
      failed++;
      console.log('conformance: FAIL ' + String(message).split('\n')[0].substring(0, 300));
    },
    ok: function (v, m) { if (v) tape.pass(m); else tape.fail(m); },
    end: report
  };

  // The suite's window stand-in: a browser's window holds the WebGL classes.
  var windowShim = load('lib/shims/window-shim.js');
  cache['lib/shims/window-shim.js'].exports = function (environment) {
    var window = windowShim(environment);
    Object.getOwnPropertyNames(global).forEach(function (name) {
      if (/^WebGL/.test(name)) window[name] = global[name];
    });
    return window;
  };

  // The suite's canvas stand-in holds the context the engine's canvas made.
  var canvasShim = load('lib/shims/canvas-shim.js');
  var shimPrototype = Object.getPrototypeOf(canvasShim({}, {}));
  Object.defineProperty(shimPrototype, '_context', { get: function () { return this._gl && this._gl.canvas === this ? this._gl : null; } });

  // Images of the suite carry their pixels as _width, _height and _data.
  var Image = load('lib/shims/image-shim.js');
  Object.defineProperty(Image.prototype, 'width', { get: function () { return this._width; } });
  Object.defineProperty(Image.prototype, 'height', { get: function () { return this._height; } });
  Object.defineProperty(Image.prototype, 'data', { get: function () { return this._data; } });

  function createContext(width, height, options) {
    var canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    var gl = canvas.getContext('webgl', options);
    // The suite's canvas stand-in resizes through this (a browser resizes
    // the drawing buffer when the canvas changes size).
    if (gl) Object.defineProperty(gl, 'resize', { value: function (w, h) { canvas.width = w; canvas.height = h; } });
    return gl;
  }

  var run = load('node-test/' + __caseName + '.js');
  setTimeout(function () {
    try {
      run({ tape: tape, createContext: createContext });
    } catch (e) {
      tape.fail('exception: ' + e + (e && e.stack ? ' ' + String(e.stack).split('\n')[0] : ''));
      report();
    }
  }, 0);
  global.__conformanceReport = report;
})(this);
