// The browser-like layer every game expects, written over the engine's own
// script API ("morix", "_console", "morixConfig", "history" and the engine
// globals). Timers run from the frame handler, animation frames from the
// draw handler, so both follow the engine's frame loop in either thread mode.
(function (global) {
  'use strict';

  var window = global;
  global.window = window;
  global.self = window;
  global.globalThis = window;

  // ---- events -----------------------------------------------------------
  function EventTarget() { this._listeners = {}; }
  EventTarget.prototype.addEventListener = function (type, fn) {
    if (typeof fn !== 'function') return;
    var list = this._listeners[type] || (this._listeners[type] = []);
    if (list.indexOf(fn) < 0) list.push(fn);
  };
  EventTarget.prototype.removeEventListener = function (type, fn) {
    var list = this._listeners[type];
    if (!list) return;
    var i = list.indexOf(fn);
    if (i >= 0) list.splice(i, 1);
  };
  EventTarget.prototype.dispatchEvent = function (event) {
    var list = (this._listeners[event.type] || []).slice();
    if (!event.target) event.target = this;
    event.currentTarget = this;
    for (var i = 0; i < list.length; i++) list[i].call(this, event);
    var handler = this['on' + event.type];
    if (typeof handler === 'function') handler.call(this, event);
    return !event.defaultPrevented;
  };
  function makeEvent(type, fields) {
    var event = { type: type, defaultPrevented: false, timeStamp: performance.now() };
    event.preventDefault = function () { event.defaultPrevented = true; };
    event.stopPropagation = function () {};
    for (var k in fields) event[k] = fields[k];
    return event;
  }
  global.EventTarget = EventTarget;

  var windowEvents = new EventTarget();
  window._listeners = windowEvents._listeners;
  window.addEventListener = EventTarget.prototype.addEventListener;
  window.removeEventListener = EventTarget.prototype.removeEventListener;
  window.dispatchEvent = EventTarget.prototype.dispatchEvent;

  var document = new EventTarget();
  document.readyState = 'complete';
  document.body = new EventTarget();
  document.documentElement = document.body;
  document.createElement = function (tag) {
    var element = new EventTarget();
    element.tagName = String(tag).toUpperCase();
    element.style = {};
    return element;
  };
  document.getElementById = function () { return null; };
  global.document = document;

  // ---- console ------------------------------------------------------------
  function describe(value) {
    if (typeof value === 'string') return value;
    if (value instanceof Error) return value.stack ? value + '\n' + value.stack : String(value);
    try { return JSON.stringify(value); } catch (e) { return String(value); }
  }
  function writer(level, prefix) {
    return function () {
      var parts = [];
      for (var i = 0; i < arguments.length; i++) parts.push(describe(arguments[i]));
      _console.log(level, prefix + parts.join(' '));
    };
  }
  global.console = {
    log: writer(3, ''), info: writer(3, ''), debug: writer(3, ''),
    warn: writer(2, 'warning: '), error: writer(1, 'error: '),
    assert: function (ok) { if (!ok) global.console.error('assertion failed'); }
  };

  // ---- time -----------------------------------------------------------------
  var timeOrigin = tmGetCurms();
  global.performance = { timeOrigin: timeOrigin, now: function () { return tmGetCurms() - timeOrigin; } };

  var timers = {};
  var nextTimerId = 1;
  function addTimer(fn, delay, args, repeat) {
    if (typeof fn !== 'function') {
      var code = String(fn);
      fn = function () { evalJS(code); };
    }
    delay = Number(delay) || 0;
    if (delay < 0) delay = 0;
    var id = nextTimerId++;
    timers[id] = { fn: fn, args: args, delay: delay, due: performance.now() + delay, repeat: repeat };
    return id;
  }
  global.setTimeout = function (fn, delay) {
    return addTimer(fn, delay, Array.prototype.slice.call(arguments, 2), false);
  };
  global.setInterval = function (fn, delay) {
    return addTimer(fn, delay, Array.prototype.slice.call(arguments, 2), true);
  };
  global.clearTimeout = global.clearInterval = function (id) { delete timers[id]; };

  function runTimers() {
    var failure = null;
    var now = performance.now();
    var due = [];
    for (var id in timers) if (timers[id].due <= now) due.push(Number(id));
    due.sort(function (a, b) { return timers[a].due - timers[b].due || a - b; });
    for (var i = 0; i < due.length; i++) {
      var timer = timers[due[i]];
      if (!timer) continue;
      if (timer.repeat) timer.due = now + Math.max(timer.delay, 1);
      else delete timers[due[i]];
      try {
        timer.fn.apply(window, timer.args);
      } catch (e) {
        if (!failure) failure = e;
      }
    }
    if (failure) throw failure;
  }

  var frameCallbacks = [];
  var nextFrameId = 1;
  global.requestAnimationFrame = function (fn) {
    var id = nextFrameId++;
    frameCallbacks.push({ id: id, fn: fn });
    return id;
  };
  global.cancelAnimationFrame = function (id) {
    for (var i = 0; i < frameCallbacks.length; i++) {
      if (frameCallbacks[i].id === id) { frameCallbacks.splice(i, 1); return; }
    }
  };
  function runAnimationFrames() {
    var failure = null;
    var callbacks = frameCallbacks;
    frameCallbacks = [];
    var now = performance.now();
    for (var i = 0; i < callbacks.length; i++) {
      try {
        callbacks[i].fn(now);
      } catch (e) {
        if (!failure) failure = e;
      }
    }
    // One callback's error does not stop the others; the first one goes on
    // to the engine, which reports it (morix.onerror and the alert).
    if (failure) throw failure;
  }

  morix.setOnDraw(function (time) { runAnimationFrames(); });
  morix.setOnFrame(function () { runTimers(); });
  morix.onerror = function (message, source, line, column) {
    window.dispatchEvent(makeEvent('error', {
      message: decodeTemp(message), filename: source, lineno: Number(decodeTemp(line)) || 0,
      colno: Number(decodeTemp(column)) || 0
    }));
  };

  // ---- screen -------------------------------------------------------------
  Object.defineProperty(global, 'innerWidth', { get: function () { return getInnerWidth(); } });
  Object.defineProperty(global, 'innerHeight', { get: function () { return getInnerHeight(); } });
  Object.defineProperty(global, 'devicePixelRatio', { get: function () { return getDevicePixelRatio(); } });
  global.screen = {};
  Object.defineProperty(global.screen, 'width', { get: function () { return getInnerWidth(); } });
  Object.defineProperty(global.screen, 'height', { get: function () { return getInnerHeight(); } });
  morix.setOnResize(function (width, height) {
    window.dispatchEvent(makeEvent('resize', { width: width, height: height }));
  });

  // ---- location and navigator ------------------------------------------------
  function parseUrl(href) {
    var m = /^([a-zA-Z][a-zA-Z0-9+.-]*:)?(\/\/([^\/?#]*))?([^?#]*)(\?[^#]*)?(#.*)?$/.exec(href || '') || [];
    var host = (m[3] || '').replace(/^.*@/, '');
    var colon = host.lastIndexOf(':');
    var hostname = colon > 0 && host.indexOf(']') < colon ? host.substring(0, colon) : host;
    var port = hostname === host ? '' : host.substring(colon + 1);
    return {
      href: href || '', protocol: m[1] || '', host: host, hostname: hostname, port: port,
      pathname: m[4] || '/', search: m[5] || '', hash: m[6] || '',
      origin: (m[1] || '') + (m[2] !== undefined ? '//' + host : '')
    };
  }
  var location = parseUrl(morix.presetUrl);
  location.reload = function () { reloadJS(); };
  location.assign = location.replace = function (url) {
    morix.setHref(String(url));
    history._push(morix.presetUrl);
    reloadJS();
  };
  location.toString = function () { return location.href; };
  global.location = location;
  document.location = location;
  document.URL = location.href;

  global.navigator = {
    userAgent: morixConfig.getBrowserInfo() + ' (morix; Linux)',
    platform: 'Linux', language: 'zh-CN', languages: ['zh-CN'], onLine: true,
    maxTouchPoints: 10
  };

  // ---- requests, files and blobs ------------------------------------------
  // XMLHttpRequest over the engine's "_XMLHttpRequest": answers come from
  // the download threads on a later frame, never synchronously. Success
  // reports status 200; a failed request reports the server's status (or 0
  // without an answer) and fires "error" only when no answer came at all.
  function absoluteUrl(url) {
    url = String(url);
    if (/^[a-zA-Z][a-zA-Z0-9+.-]*:/.test(url)) return url;
    var href = location.href;
    if (url.charAt(0) === '/') return location.origin + url;
    return href.substring(0, href.lastIndexOf('/') + 1) + url;
  }

  function XMLHttpRequest() {
    EventTarget.call(this);
    var self = this;
    this._native = new _XMLHttpRequest();
    this._method = 'GET';
    this._url = '';
    this.readyState = 0;
    this.status = 0;
    this.statusText = '';
    this.response = null;
    this.responseText = '';
    this.responseType = '';
    this.responseURL = '';
    this.timeout = 0;
    this.withCredentials = false;
    this._native.set_onreadystatechange(function (state) {
      self.readyState = state;
      self.dispatchEvent(makeEvent('readystatechange', {}));
    });
  }
  XMLHttpRequest.prototype = Object.create(EventTarget.prototype);
  XMLHttpRequest.prototype.constructor = XMLHttpRequest;
  XMLHttpRequest.UNSENT = 0;
  XMLHttpRequest.OPENED = 1;
  XMLHttpRequest.HEADERS_RECEIVED = 2;
  XMLHttpRequest.LOADING = 3;
  XMLHttpRequest.DONE = 4;
  XMLHttpRequest.prototype.open = function (method, url, async) {
    this._method = String(method).toUpperCase();
    this._url = absoluteUrl(url);
    this.status = 0;
    this.response = null;
    this.responseText = '';
    this._native._open(String(method), this._url, async !== false);
  };
  XMLHttpRequest.prototype.setRequestHeader = function (name, value) {
    this._native.setRequestHeader(String(name), String(value));
  };
  XMLHttpRequest.prototype.getResponseHeader = function () { return null; };
  XMLHttpRequest.prototype.getAllResponseHeaders = function () { return ''; };
  XMLHttpRequest.prototype.overrideMimeType = function () {};
  XMLHttpRequest.prototype.abort = function () { this._aborted = true; };
  XMLHttpRequest.prototype._finish = function (type) {
    this.responseURL = this._url;
    this._native._changeState(4);
    this.dispatchEvent(makeEvent(type, {}));
    this.dispatchEvent(makeEvent('loadend', {}));
  };
  XMLHttpRequest.prototype.send = function (body) {
    var self = this;
    var binary = this.responseType === 'arraybuffer' || this.responseType === 'blob';
    this._aborted = false;
    this._native.responseTypeCode = binary ? 5 : 0;
    this._native.setPostCB(function (data, text) {
      if (self._aborted) return;
      self.status = 200;
      self.statusText = 'OK';
      if (binary) {
        self.response = self.responseType === 'blob' ? new Blob([data]) : data;
        self._text = text;
      } else {
        self.responseText = data;
        if (self.responseType === 'json') {
          try { self.response = JSON.parse(data); } catch (e) { self.response = null; }
        } else {
          self.response = data;
        }
      }
      self._finish('load');
    }, function (code, status) {
      if (self._aborted) return;
      self.status = status;
      self.statusText = status ? String(status) : '';
      self._code = code;
      self._finish(status ? 'load' : 'error');
    });
    this.dispatchEvent(makeEvent('loadstart', {}));
    if (this._method === 'GET') this._native.getData(this._url);
    else this._native.postData(this._url, body === undefined || body === null ? '' : bodyOf(body));
  };
  function bodyOf(body) {
    if (body instanceof ArrayBuffer || ArrayBuffer.isView(body)) return body;
    if (body instanceof Blob) return body._bytes;
    return String(body);
  }
  global.XMLHttpRequest = XMLHttpRequest;

  // A Blob holds a copy of its parts' bytes; text parts are taken as UTF-8.
  function utf8Bytes(text) {
    var encoded = unescape(encodeURIComponent(text));
    var bytes = new Uint8Array(encoded.length);
    for (var i = 0; i < encoded.length; i++) bytes[i] = encoded.charCodeAt(i);
    return bytes;
  }
  function utf8Text(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 8192)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    try { return decodeURIComponent(escape(text)); } catch (e) { return text; }
  }
  function Blob(parts, options) {
    var chunks = [];
    var size = 0;
    (parts || []).forEach(function (part) {
      var bytes;
      if (part instanceof ArrayBuffer) bytes = new Uint8Array(part.slice(0));
      else if (ArrayBuffer.isView(part))
        bytes = new Uint8Array(part.buffer.slice(part.byteOffset, part.byteOffset + part.byteLength));
      else if (part instanceof Blob) bytes = new Uint8Array(part._bytes);
      else bytes = utf8Bytes(String(part));
      chunks.push(bytes);
      size += bytes.length;
    });
    var all = new Uint8Array(size);
    var at = 0;
    chunks.forEach(function (bytes) { all.set(bytes, at); at += bytes.length; });
    this._bytes = all.buffer;
    this.size = size;
    this.type = options && options.type ? String(options.type).toLowerCase() : '';
  }
  Blob.prototype.arrayBuffer = function () { return Promise.resolve(this._bytes.slice(0)); };
  Blob.prototype.text = function () { return Promise.resolve(utf8Text(new Uint8Array(this._bytes))); };
  Blob.prototype.slice = function (start, end, type) {
    return new Blob([this._bytes.slice(start || 0, end === undefined ? this.size : end)], { type: type });
  };
  global.Blob = Blob;

  // fetch: a thin layer over XMLHttpRequest; the body arrives as bytes and
  // text together.
  function Response(request) {
    this.status = request.status;
    this.ok = request.status >= 200 && request.status <= 299;
    this.statusText = request.statusText;
    this.url = request.responseURL;
    this._bytes = request.response || new ArrayBuffer(0);
    this._text = request._text || '';
  }
  Response.prototype.text = function () { return Promise.resolve(this._text); };
  Response.prototype.json = function () {
    var text = this._text;
    return new Promise(function (resolve) { resolve(JSON.parse(text)); });
  };
  Response.prototype.arrayBuffer = function () { return Promise.resolve(this._bytes); };
  Response.prototype.blob = function () { return Promise.resolve(new Blob([this._bytes])); };
  global.fetch = function (url, init) {
    init = init || {};
    return new Promise(function (resolve, reject) {
      var request = new XMLHttpRequest();
      request.open(init.method || 'GET', url instanceof Object && url.url ? url.url : url);
      var headers = init.headers || {};
      for (var name in headers) request.setRequestHeader(name, headers[name]);
      request.responseType = 'arraybuffer';
      request.onload = function () { resolve(new Response(request)); };
      request.onerror = function () {
        reject(new TypeError('fetch failed: ' + url + ' (code ' + request._code + ')'));
      };
      request.send(init.body);
    });
  };

  // ---- touches ----------------------------------------------------------------
  // Actions: 0 first down, 5 further down, 2 move, 1 last up, 6 one of several up.
  var active = {};
  function touchType(action, name) {
    if (name && name !== 'type') return name;
    if (action === 0 || action === 5) return 'touchstart';
    if (action === 2) return 'touchmove';
    return 'touchend';
  }
  morix.setTouchEvtFunction(function (action, id, name, x, y) {
    var type = touchType(action, name);
    var touch = { identifier: id, clientX: x, clientY: y, pageX: x, pageY: y, screenX: x, screenY: y };
    if (type === 'touchend') {
      if (action === 1) active = {};
      else delete active[id];
    } else {
      active[id] = touch;
    }
    var touches = [];
    for (var k in active) touches.push(active[k]);
    var event = makeEvent(type, { touches: touches, targetTouches: touches, changedTouches: [touch] });
    document.dispatchEvent(event);
    window.dispatchEvent(event);
  });
})(this);

// ---- WebGL ------------------------------------------------------------------
// The WebGL 1 context lives in its own file of the bundle.
evalJS(readTextAsset('scripts/runtimeWebGL.js'));

// ---- Image ------------------------------------------------------------------
// The image element over "morixImage", in its own file of the bundle.
evalJS(readTextAsset('scripts/runtimeImage.js'));

// ---- WebSocket and DOMParser --------------------------------------------------
// Browser interfaces over "MorixWebSocket" and "_DOMParser", in their own file.
evalJS(readTextAsset('scripts/runtimeNetwork.js'));
