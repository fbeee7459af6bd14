// The browser-like layer every game expects, written over the engine's own
// script API ("morix", "_console", "morixConfig", "history" and the engine
// globals). Timers run from the frame handler, animation frames from the
// draw handler, so both follow the engine's frame loop in either thread mode.
evalJS(readTextAsset('scripts/runtimeUtil.js'), 'scripts/runtimeUtil.js');

(function (global) {
  'use strict';

  var window = global;
  global.window = window;
  global.self = window;
  global.globalThis = window;

  // ---- events -----------------------------------------------------------
  // Listeners run in the order they were added, then the on<type> handler.
  // A listener's exception does not stop the others; the first one is
  // thrown when the dispatch is over, so the engine reports it as any
  // uncaught error. Bubbling events go on along _eventParent().
  function Event(type, init) {
    if (arguments.length < 1) throw new TypeError("Failed to construct 'Event': 1 argument required");
    this.type = String(type);
    this.bubbles = !!(init && init.bubbles);
    this.cancelable = !!(init && init.cancelable);
    this.defaultPrevented = false;
    this.target = null;
    this.currentTarget = null;
    this.eventPhase = 0;
    this.timeStamp = tmGetCurms() - timeOrigin;
    this._stopped = 0;
  }
  Event.prototype.preventDefault = function () { if (this.cancelable) this.defaultPrevented = true; };
  Event.prototype.stopPropagation = function () { this._stopped = this._stopped || 1; };
  Event.prototype.stopImmediatePropagation = function () { this._stopped = 2; };
  global.Event = Event;

  function makeEvent(type, fields) {
    var event = new Event(type, { cancelable: true });
    Object.keys(fields).forEach(function (k) { event[k] = fields[k]; });
    return event;
  }

  function EventTarget() { this._listeners = Object.create(null); }
  EventTarget.prototype.addEventListener = function (type, listener, options) {
    if (typeof listener !== 'function' && !(listener && typeof listener.handleEvent === 'function')) return;
    var list = this._listeners[type] || (this._listeners[type] = []);
    for (var i = 0; i < list.length; i++) if (list[i].fn === listener) return;
    list.push({ fn: listener, once: !!(options && options.once) });
  };
  EventTarget.prototype.removeEventListener = function (type, listener) {
    var list = this._listeners[type];
    if (!list) return;
    for (var i = 0; i < list.length; i++) {
      if (list[i].fn === listener) { list[i].removed = true; list.splice(i, 1); return; }
    }
  };
  EventTarget.prototype._eventParent = function () { return null; };
  // window.onerror takes the parts of the error, not the event, and a
  // true answer cancels the report.
  function callHandler(target, handler, event) {
    if (target === window && event.type === 'error' && 'lineno' in event) {
      if (handler.call(target, event.message, event.filename, event.lineno, event.colno, event.error) === true)
        event.preventDefault();
      return;
    }
    handler.call(target, event);
  }
  EventTarget.prototype._invoke = function (event) {
    var failure = null;
    event.currentTarget = this;
    var list = (this._listeners[event.type] || []).slice();
    for (var i = 0; i < list.length && event._stopped < 2; i++) {
      var entry = list[i];
      if (entry.removed) continue;
      if (entry.once) this.removeEventListener(event.type, entry.fn);
      try {
        if (typeof entry.fn === 'function') entry.fn.call(this, event);
        else entry.fn.handleEvent(event);
      } catch (e) {
        if (!failure) failure = e;
      }
    }
    var handler = this['on' + event.type];
    if (typeof handler === 'function' && event._stopped < 2) {
      try {
        callHandler(this, handler, event);
      } catch (e) {
        if (!failure) failure = e;
      }
    }
    return failure;
  };
  EventTarget.prototype.dispatchEvent = function (event) {
    var failure = null;
    event.target = this;
    event._stopped = 0;
    for (var at = this; at; at = event.bubbles ? at._eventParent() : null) {
      event.eventPhase = at === this ? 2 : 3;
      failure = at._invoke(event) || failure;
      if (event._stopped) break;
    }
    event.currentTarget = null;
    event.eventPhase = 0;
    if (failure) throw failure;
    return !event.defaultPrevented;
  };
  global.EventTarget = EventTarget;

  window._listeners = Object.create(null);
  ['addEventListener', 'removeEventListener', 'dispatchEvent', '_invoke', '_eventParent'].forEach(function (name) {
    window[name] = EventTarget.prototype[name];
  });

  function CustomEvent(type, init) {
    Event.call(this, type, init);
    this.detail = init && init.detail !== undefined ? init.detail : null;
  }
  CustomEvent.prototype = Object.create(Event.prototype);
  CustomEvent.prototype.constructor = CustomEvent;
  CustomEvent.prototype.initCustomEvent = function (type, bubbles, cancelable, detail) {
    this.type = String(type);
    this.bubbles = !!bubbles;
    this.cancelable = !!cancelable;
    this.detail = detail === undefined ? null : detail;
  };
  global.CustomEvent = CustomEvent;

  // ---- aborting -------------------------------------------------------------
  function abortError(name, message) {
    var error = new Error(message);
    error.name = name;
    error.code = name === 'AbortError' ? 20 : 23;
    return error;
  }
  function AbortSignal() {
    EventTarget.call(this);
    this.aborted = false;
    this.reason = undefined;
    this.onabort = null;
  }
  AbortSignal.prototype = Object.create(EventTarget.prototype);
  AbortSignal.prototype.constructor = AbortSignal;
  AbortSignal.prototype.throwIfAborted = function () { if (this.aborted) throw this.reason; };
  AbortSignal.prototype._abort = function (reason) {
    if (this.aborted) return;
    this.aborted = true;
    this.reason = reason === undefined ? abortError('AbortError', 'signal is aborted without reason') : reason;
    this.dispatchEvent(new Event('abort'));
  };
  AbortSignal.abort = function (reason) {
    var signal = new AbortSignal();
    signal._abort(reason);
    return signal;
  };
  AbortSignal.timeout = function (ms) {
    var signal = new AbortSignal();
    global.setTimeout(function () { signal._abort(abortError('TimeoutError', 'signal timed out')); }, ms);
    return signal;
  };
  function AbortController() { this.signal = new AbortSignal(); }
  AbortController.prototype.abort = function (reason) { this.signal._abort(reason); };
  global.AbortSignal = AbortSignal;
  global.AbortController = AbortController;

  // ---- console ------------------------------------------------------------
  function describe(value) {
    if (typeof value === 'string') return value;
    if (value instanceof Error) return value.stack ? value + '\n' + value.stack : String(value);
    try { return JSON.stringify(value); } catch (e) { return String(value); }
  }
  // Groups indent what is written inside them, two spaces a level.
  var groupIndent = '';
  function writer(level, prefix) {
    return function () {
      var parts = [];
      for (var i = 0; i < arguments.length; i++) parts.push(describe(arguments[i]));
      _console.log(level, prefix + groupIndent + parts.join(' '));
    };
  }
  var logLine = writer(3, '');
  var consoleTimers = Object.create(null);
  var consoleCounts = Object.create(null);
  function label(value) { return value === undefined ? 'default' : String(value); }
  function logElapsed(key) {
    if (!(key in consoleTimers)) {
      global.console.warn("Timer '" + key + "' does not exist");
      return false;
    }
    logLine(key + ': ' + (tmGetCurms() - consoleTimers[key]) + ' ms');
    return true;
  }
  function openGroup() {
    if (arguments.length) logLine.apply(null, arguments);
    groupIndent += '  ';
  }
  function tableRows(data) {
    if (data === null || typeof data !== 'object') return logLine(data);
    Object.keys(data).forEach(function (key) {
      var row = data[key];
      logLine(key + ': ' + (row !== null && typeof row === 'object' ? Object.keys(row).map(function (column) {
        return column + '=' + describe(row[column]);
      }).join(', ') : describe(row)));
    });
  }
  global.console = {
    log: logLine, info: logLine, debug: logLine,
    warn: writer(2, 'warning: '), error: writer(1, 'error: '),
    assert: function (ok) { if (!ok) global.console.error('assertion failed'); },
    group: openGroup, groupCollapsed: openGroup,
    groupEnd: function () { groupIndent = groupIndent.slice(2); },
    time: function (name) { consoleTimers[label(name)] = tmGetCurms(); },
    timeLog: function (name) { logElapsed(label(name)); },
    timeEnd: function (name) {
      var key = label(name);
      if (logElapsed(key)) delete consoleTimers[key];
    },
    count: function (name) {
      var key = label(name);
      consoleCounts[key] = (consoleCounts[key] || 0) + 1;
      logLine(key + ': ' + consoleCounts[key]);
    },
    countReset: function (name) { delete consoleCounts[label(name)]; },
    table: tableRows,
    trace: function () {
      var parts = ['Trace:'];
      for (var i = 0; i < arguments.length; i++) parts.push(describe(arguments[i]));
      logLine(parts.join(' ') + '\n' + (new Error().stack || ''));
    }
  };

  // ---- time -----------------------------------------------------------------
  var timeOrigin = tmGetCurms();
  global.performance = { timeOrigin: timeOrigin, now: function () { return tmGetCurms() - timeOrigin; } };

  var timers = Object.create(null);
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
    endRest();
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
    endRest();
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

  // A page that asks for no animation frame and has no timer due lets the
  // engine's frames rest until its next timer; asking for either (from a
  // promise, an event or a request's answer too) ends the rest. A game that
  // set its own draw handler keeps every frame.
  var resting = false, drawTurns = 0, askRest = global.restFrames, askWake = global.wakeFrames;
  function restUntilNeeded() {
    if (frameCallbacks.length) return;
    var wait = -1, now = performance.now();
    for (var id in timers) {
      var left = timers[id].due - now;
      if (left <= 0) return;
      if (wait < 0 || left < wait) wait = left;
    }
    resting = askRest(wait, drawPage);
  }
  function endRest() {
    if (!resting) return;
    resting = false;
    askWake();
  }
  function drawPage(time) {
    resting = false;
    drawTurns++;
    runAnimationFrames();
  }
  // The draw handler's turns: the frames the page was shown.
  Object.defineProperty(global, '_drawTurns', { get: function () { return drawTurns; } });
  morix.setOnDraw(drawPage);
  morix.setOnFrame(function () {
    runTimers();
    restUntilNeeded();
  });
  // The engine's report of an uncaught error: texts URL-encoded, the
  // source "undefined" when the error carries none, then the error itself.
  morix.onerror = function (message, source, line, column, again, error) {
    source = decodeTemp(source);
    window.dispatchEvent(makeEvent('error', {
      message: decodeTemp(message), filename: source === 'undefined' ? '' : source,
      lineno: Number(decodeTemp(line)) || 0, colno: Number(decodeTemp(column)) || 0,
      error: error === undefined ? null : error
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

  // ---- media queries ----------------------------------------------------------
  // The features a game asks about, of the screen as it is; a list that
  // changes its answer on a resize tells its listeners.
  function mediaFeature(feature) {
    var match = /^\(\s*([a-z-]+)\s*(?::\s*([^)]+?)\s*)?\)$/.exec(feature);
    if (!match) return /^(only\s+)?(all|screen)$/.test(feature);
    var name = match[1], value = match[2], width = innerWidth, height = innerHeight;
    var number = parseFloat(value);
    switch (name) {
      case 'orientation': return value === (width >= height ? 'landscape' : 'portrait');
      case 'min-width': return width >= number;
      case 'max-width': return width <= number;
      case 'min-height': return height >= number;
      case 'max-height': return height <= number;
      case 'width': return width === number;
      case 'height': return height === number;
      case '-webkit-min-device-pixel-ratio': case 'min-resolution':
        return devicePixelRatio >= (/dpi$/.test(value) ? number / 96 : number);
      case '-webkit-max-device-pixel-ratio': case 'max-resolution':
        return devicePixelRatio <= (/dpi$/.test(value) ? number / 96 : number);
      case 'pointer': case 'any-pointer': return value === 'coarse';
      case 'hover': case 'any-hover': return value === 'none';
      case 'prefers-color-scheme': return value === 'light';
      case 'prefers-reduced-motion': return value === 'no-preference';
      default: return false;
    }
  }
  function mediaMatches(query) {
    return query.split(',').some(function (part) {
      var terms = part.trim().toLowerCase(), negate = /^not\s+/.test(terms);
      terms = terms.replace(/^not\s+/, '');
      var all = terms.split(/\s+and\s+/).every(function (term) { return mediaFeature(term.trim()); });
      return negate ? !all : all;
    });
  }
  // Only lists with listeners are kept: games ask anew every frame.
  var mediaLists = [];
  function MediaQueryList(query) {
    EventTarget.call(this);
    this.media = query;
    this._onchange = null;
    this._matched = mediaMatches(query);
  }
  MediaQueryList.prototype = Object.create(EventTarget.prototype);
  MediaQueryList.prototype.constructor = MediaQueryList;
  MediaQueryList.prototype._watch = function () { if (mediaLists.indexOf(this) < 0) mediaLists.push(this); };
  Object.defineProperties(MediaQueryList.prototype, {
    matches: { get: function () { return mediaMatches(this.media); } },
    onchange: {
      get: function () { return this._onchange; },
      set: function (fn) { this._onchange = fn; this._watch(); }
    }
  });
  MediaQueryList.prototype.addEventListener = function (type, fn, options) {
    EventTarget.prototype.addEventListener.call(this, type, fn, options);
    this._watch();
  };
  MediaQueryList.prototype.addListener = function (fn) { this.addEventListener('change', fn); };
  MediaQueryList.prototype.removeListener = function (fn) { this.removeEventListener('change', fn); };
  global.MediaQueryList = MediaQueryList;
  global.matchMedia = function (query) { return new MediaQueryList(String(query)); };
  window.addEventListener('resize', function () {
    mediaLists.forEach(function (list) {
      var matched = list.matches;
      if (matched === list._matched) return;
      list._matched = matched;
      list.dispatchEvent(makeEvent('change', { matches: matched, media: list.media }));
    });
  });

  // ---- location and navigator ------------------------------------------------
  function parseUrl(href) {
    var url = null;
    try { url = new URL(href); } catch (e) { }
    var location = { href: href || '', origin: url ? url.origin : '' };
    ['protocol', 'host', 'hostname', 'port', 'pathname', 'search', 'hash'].forEach(function (name) {
      location[name] = url ? url[name] : '';
    });
    if (url) location.href = url.href;
    return location;
  }
  var location = parseUrl(morix.presetUrl);
  function withoutHash(href) { return href.replace(/#.*$/, ''); }
  // Every form a browser takes (query- or fragment-only, scheme- or
  // path-relative) is resolved against this page before the engine sees it.
  // A new fragment on the same page moves within it, without a reload.
  function navigate(url, entersHistory) {
    var target = absoluteUrl(url);
    var samePage = withoutHash(target) === withoutHash(location.href) && /#/.test(target);
    morix.setHref(target);
    if (entersHistory) history._push(morix.presetUrl);
    if (!samePage) return reloadJS();
    var old = location.href, moved = parseUrl(target);
    location._href = moved.href;
    location.hash = moved.hash;
    if (old !== moved.href)
      window.dispatchEvent(makeEvent('hashchange', { oldURL: old, newURL: moved.href }));
  }
  Object.defineProperty(location, '_href', { value: location.href, writable: true });
  delete location.href;
  Object.defineProperty(location, 'href', {
    enumerable: true,
    get: function () { return this._href; },
    set: function (url) { navigate(url, true); }
  });
  location.reload = function () { reloadJS(); };
  location.assign = function (url) { navigate(url, true); };
  location.replace = function (url) { navigate(url, false); };
  location.toString = function () { return location.href; };
  global.location = location;

  var userAgent = morixConfig.getBrowserInfo() + ' (morix; Linux)';
  global.navigator = {
    userAgent: userAgent, appVersion: userAgent.replace(/^[^\/]*\//, ''),
    platform: 'Linux', language: 'zh-CN', languages: ['zh-CN'], onLine: true,
    maxTouchPoints: 10, hardwareConcurrency: 4,
    // No gamepads reach the engine.
    getGamepads: function () { return []; }
  };

  // ---- requests, files and blobs ------------------------------------------
  // XMLHttpRequest over the engine's "_XMLHttpRequest", which answers on a
  // later frame with a success and its body (read as status 200: the native
  // request tells no other), an HTTP failure with its status, or a transfer
  // failure with none. Every HTTP answer is a "load" with its status;
  // "error" means that no answer came. The native request sends GET and
  // POST only and hands over no response headers. A page run from local
  // files reads file: URLs through the file resources: status 200 with the
  // bytes, 404 when the file cannot be read.
  function absoluteUrl(url) {
    url = String(url);
    try { return new URL(url, location.href).href; } catch (e) { return url; }
  }

  // Runs each step even when an earlier one throws; the first exception is
  // thrown at the end, for the engine to report.
  function inTurn(steps) {
    var failure = null;
    for (var i = 0; i < steps.length; i++) {
      try {
        steps[i]();
      } catch (e) {
        if (!failure) failure = e;
      }
    }
    if (failure) throw failure;
  }
  Object.defineProperty(EventTarget, '_inTurn', { value: inTurn });

  function later(fn) { global.setTimeout(fn, 0); }

  var STATUS_TEXT = {
    200: 'OK', 201: 'Created', 202: 'Accepted', 204: 'No Content', 206: 'Partial Content',
    300: 'Multiple Choices', 301: 'Moved Permanently', 302: 'Found', 303: 'See Other',
    304: 'Not Modified', 307: 'Temporary Redirect', 308: 'Permanent Redirect', 400: 'Bad Request',
    401: 'Unauthorized', 403: 'Forbidden', 404: 'Not Found', 405: 'Method Not Allowed',
    408: 'Request Timeout', 409: 'Conflict', 410: 'Gone', 413: 'Payload Too Large',
    429: 'Too Many Requests', 500: 'Internal Server Error', 501: 'Not Implemented',
    502: 'Bad Gateway', 503: 'Service Unavailable', 504: 'Gateway Timeout'
  };

  function progressEvent(type, size) {
    return makeEvent(type, { loaded: size, total: size, lengthComputable: size > 0 });
  }

  function XMLHttpRequest() {
    EventTarget.call(this);
    var self = this;
    this._native = new _XMLHttpRequest();
    this._method = 'GET';
    this._url = '';
    this._serial = 0;
    this._sending = false;
    this._quiet = false;
    this.readyState = 0;
    this.status = 0;
    this.statusText = '';
    this.response = null;
    this.responseText = '';
    this.responseType = '';
    this.responseURL = '';
    this.timeout = 0;
    this.withCredentials = false;
    this.upload = new EventTarget();
    this._native.set_onreadystatechange(function (state) {
      self.readyState = state;
      if (!self._quiet) self.dispatchEvent(makeEvent('readystatechange', {}));
    });
  }
  XMLHttpRequest.prototype = Object.create(EventTarget.prototype);
  XMLHttpRequest.prototype.constructor = XMLHttpRequest;
  ['UNSENT', 'OPENED', 'HEADERS_RECEIVED', 'LOADING', 'DONE'].forEach(function (name, value) {
    XMLHttpRequest[name] = XMLHttpRequest.prototype[name] = value;
  });
  XMLHttpRequest.prototype._setState = function (state) { this._native._changeState(state); };
  XMLHttpRequest.prototype._reset = function (state) {
    this._quiet = true;
    this._native._changeState(state);
    this._quiet = false;
  };
  XMLHttpRequest.prototype.open = function (method, url, async) {
    if (arguments.length < 2)
      throw new TypeError("Failed to execute 'open' on 'XMLHttpRequest': 2 arguments required");
    this._serial++;
    this._sending = false;
    this._method = String(method).toUpperCase();
    this._url = absoluteUrl(url);
    this.status = 0;
    this.statusText = '';
    this.response = null;
    this.responseText = '';
    this.responseURL = '';
    this._native._open(String(method), this._url, async !== false);
    // A method the native request refuses leaves it unopened: the request
    // opens here all the same and fails when it is sent.
    this._refused = this._native.get_readyState() !== 1;
    if (this._refused) this._setState(1);
  };
  XMLHttpRequest.prototype.setRequestHeader = function (name, value) {
    this._native.setRequestHeader(String(name), String(value));
  };
  XMLHttpRequest.prototype.getResponseHeader = function () { return null; };
  XMLHttpRequest.prototype.getAllResponseHeaders = function () { return ''; };
  XMLHttpRequest.prototype.overrideMimeType = function () {};
  XMLHttpRequest.prototype.abort = function () {
    var self = this;
    this._serial++;
    if (this._sending) {
      this._sending = false;
      this.status = 0;
      this.statusText = '';
      inTurn([
        function () { self._setState(4); },
        function () { self.dispatchEvent(progressEvent('abort', 0)); },
        function () { self.dispatchEvent(progressEvent('loadend', 0)); }
      ]);
      this._reset(0);
    } else if (this.readyState === 4) {
      this._reset(0);
    }
  };
  XMLHttpRequest.prototype._binary = function () {
    return this.responseType === 'arraybuffer' || this.responseType === 'blob';
  };
  XMLHttpRequest.prototype._setResponse = function (data) {
    if (this._binary()) {
      var bytes = data instanceof ArrayBuffer ? data : new ArrayBuffer(0);
      this.response = this.responseType === 'blob' ? new Blob([bytes]) : bytes;
      return bytes.byteLength;
    }
    var text = typeof data === 'string' ? data : '';
    this.responseText = text;
    if (this.responseType === 'json') {
      try { this.response = text ? JSON.parse(text) : null; } catch (e) { this.response = null; }
    } else {
      this.response = text;
    }
    return text.length;
  };
  // An answer: HEADERS_RECEIVED, LOADING and DONE in turn, then "load".
  XMLHttpRequest.prototype._answer = function (status, data) {
    var self = this, size = 0;
    this._sending = false;
    this.status = status;
    this.statusText = STATUS_TEXT[status] || '';
    this.responseURL = this._url;
    inTurn([
      function () { self._setState(2); },
      function () { size = self._setResponse(data); self._setState(3); },
      function () { self.dispatchEvent(progressEvent('progress', size)); },
      function () { self._setState(4); },
      function () { self.dispatchEvent(progressEvent('load', size)); },
      function () { self.dispatchEvent(progressEvent('loadend', size)); }
    ]);
  };
  XMLHttpRequest.prototype._fail = function () {
    var self = this;
    this._sending = false;
    this.status = 0;
    this.statusText = '';
    this.response = this._binary() || this.responseType === 'json' ? null : '';
    inTurn([
      function () { self._setState(4); },
      function () { self.dispatchEvent(progressEvent('error', 0)); },
      function () { self.dispatchEvent(progressEvent('loadend', 0)); }
    ]);
  };
  XMLHttpRequest.prototype.send = function (body) {
    if (this.readyState !== 1 || this._sending) {
      var error = new Error("Failed to execute 'send' on 'XMLHttpRequest': The object's state must be OPENED.");
      error.name = 'InvalidStateError';
      throw error;
    }
    var self = this, serial = this._serial;
    this._sending = true;
    this.dispatchEvent(progressEvent('loadstart', 0));
    if (/^blob:/i.test(this._url)) return later(function () { if (serial === self._serial) self._readBlob(); });
    var local = location.protocol === 'file:' && /^file:/i.test(this._url);
    if (this._refused || (local && this._method !== 'GET')) {
      console.error('XMLHttpRequest: ' + this._method + ' ' + this._url + ' is not sent: only GET' +
                    (local ? ' reads a local file' : ' and POST go out'));
      return later(function () { if (serial === self._serial) self._fail(); });
    }
    if (local) return later(function () { if (serial === self._serial) self._readLocal(serial); });
    if (this._method === 'GET' && isGameFile(this._url))
      return later(function () { if (serial === self._serial) self._readGameFile(serial); });
    this._native.responseTypeCode = this._binary() ? 5 : 0;
    this._native.setPostCB(function (data) {
      if (serial === self._serial) self._answer(200, data);
    }, function (code, status) {
      if (serial !== self._serial) return;
      self._code = code;
      if (status) self._answer(status, null);
      else self._fail();
    });
    if (this._method === 'GET') this._native.getData(this._url);
    else this._native.postData(this._url, body === undefined || body === null ? '' : bodyOf(body));
  };
  // An object URL's Blob; a revoked URL, or another method than GET, is a
  // network error as in a browser.
  XMLHttpRequest.prototype._readBlob = function () {
    var blob = global._morixObjectUrl(this._url);
    if (!blob || this._method !== 'GET') return this._fail();
    var bytes = blob._bytes.slice(0);
    this._answer(200, this._binary() ? bytes : new TextDecoder().decode(bytes));
  };
  // A local file through the file resources. A file that cannot be read
  // ends with code 1; an empty one as not found without a code.
  XMLHttpRequest.prototype._readLocal = function (serial) {
    var self = this, binary = this._binary();
    var reader = new FileReader();
    reader.onload = function () {
      if (serial === self._serial) self._answer(200, reader.result);
    };
    reader.onerror = function (why) {
      if (serial !== self._serial) return;
      if (reader.getErrorCode() === 1) self._answer(404, null);
      else if (why === 'NotFoundError') self._answer(200, null);
      else self._fail();
    };
    var path = new URL(this._url).pathname;
    try { path = decodeURIComponent(path); } catch (e) { }
    var file = new File('file://' + path);
    if (binary) reader.readAsArrayBuffer(file);
    else reader.readAsText(file);
  };
  // A served game's own files (below its directory, without a query) load
  // through the file resources as the game's other files do: from the
  // cache when it holds the listed version, so they answer offline too.
  function isGameFile(url) {
    var base = global._morixGameBase;
    return typeof base === 'string' && url.indexOf(base) === 0 && !/[?#]/.test(url);
  }
  XMLHttpRequest.prototype._readGameFile = function (serial) {
    var self = this, reader = new FileReader();
    reader.onload = function () {
      if (serial === self._serial) self._answer(200, reader.result);
    };
    // No server reached and nothing kept: not found. A transfer the server
    // began and did not finish (cut, undecodable, timed out) is a network
    // error, as in a browser.
    reader.onerror = function () {
      if (serial !== self._serial) return;
      var http = reader.getHttpCode(), code = reader.getErrorCode();
      if (http >= 400) return self._answer(http, null);
      if (!code || code === 6 || code === 7) return self._answer(404, null);
      self._fail();
    };
    if (this._binary()) reader.readAsArrayBuffer(new File(this._url));
    else reader.readAsText(new File(this._url));
  };
  function bodyOf(body) {
    if (body instanceof ArrayBuffer || ArrayBuffer.isView(body)) return body;
    if (body instanceof Blob) return body._bytes;
    return String(body);
  }
  global.XMLHttpRequest = XMLHttpRequest;

  // A Blob holds a copy of its parts' bytes; text parts are taken as UTF-8.
  function bytesOf(part) {
    if (part instanceof ArrayBuffer) return new Uint8Array(part.slice(0));
    if (ArrayBuffer.isView(part))
      return new Uint8Array(part.buffer.slice(part.byteOffset, part.byteOffset + part.byteLength));
    if (part instanceof Blob) return new Uint8Array(part._bytes);
    return new TextEncoder().encode(String(part));
  }
  function Blob(parts, options) {
    var chunks = (parts || []).map(bytesOf);
    var size = chunks.reduce(function (total, bytes) { return total + bytes.length; }, 0);
    var all = new Uint8Array(size);
    var at = 0;
    chunks.forEach(function (bytes) { all.set(bytes, at); at += bytes.length; });
    this._bytes = all.buffer;
    this.size = size;
    this.type = options && options.type ? String(options.type).toLowerCase() : '';
  }
  Blob.prototype.arrayBuffer = function () { return Promise.resolve(this._bytes.slice(0)); };
  Blob.prototype.text = function () { return Promise.resolve(new TextDecoder().decode(this._bytes)); };
  Blob.prototype.slice = function (start, end, type) {
    return new Blob([this._bytes.slice(start || 0, end === undefined ? this.size : end)], { type: type });
  };
  global.Blob = Blob;

  // Object URLs: "blob:<origin>/<n>" names a Blob until it is revoked.
  var objectUrls = Object.create(null);
  var nextObjectUrl = 1;
  global.URL.createObjectURL = function (blob) {
    if (!(blob instanceof Blob)) throw new TypeError('URL.createObjectURL: the argument is not a Blob');
    var url = 'blob:' + (global.location ? global.location.origin : 'null') + '/' + nextObjectUrl++;
    objectUrls[url] = blob;
    return url;
  };
  global.URL.revokeObjectURL = function (url) { delete objectUrls[String(url)]; };
  // For the layer's loaders: the Blob an object URL names, or null.
  Object.defineProperty(global, '_morixObjectUrl', { value: function (url) { return objectUrls[String(url)] || null; } });

  // ---- fetch ------------------------------------------------------------------
  // A thin layer over XMLHttpRequest. A response's headers are empty: the
  // native request hands none over.
  function Headers(init) {
    this._map = Object.create(null);
    if (init instanceof Headers) init.forEach(function (value, name) { this.append(name, value); }, this);
    else if (Array.isArray(init)) init.forEach(function (pair) { this.append(pair[0], pair[1]); }, this);
    else if (init) Object.keys(init).forEach(function (name) { this.append(name, init[name]); }, this);
  }
  Headers.prototype.append = function (name, value) {
    var key = String(name).toLowerCase();
    value = String(value);
    this._map[key] = key in this._map ? this._map[key] + ', ' + value : value;
  };
  Headers.prototype.set = function (name, value) { this._map[String(name).toLowerCase()] = String(value); };
  Headers.prototype.get = function (name) {
    var key = String(name).toLowerCase();
    return key in this._map ? this._map[key] : null;
  };
  Headers.prototype.has = function (name) { return String(name).toLowerCase() in this._map; };
  Headers.prototype['delete'] = function (name) { delete this._map[String(name).toLowerCase()]; };
  Headers.prototype.forEach = function (fn, thisArg) {
    Object.keys(this._map).sort().forEach(function (key) { fn.call(thisArg, this._map[key], key, this); }, this);
  };
  function headerList(headers, pick) {
    var list = [];
    headers.forEach(function (value, name) { list.push(pick(name, value)); });
    return list[Symbol.iterator]();
  }
  Headers.prototype.entries = function () { return headerList(this, function (n, v) { return [n, v]; }); };
  Headers.prototype.keys = function () { return headerList(this, function (n) { return n; }); };
  Headers.prototype.values = function () { return headerList(this, function (n, v) { return v; }); };
  Headers.prototype[Symbol.iterator] = Headers.prototype.entries;
  global.Headers = Headers;

  function Request(input, init) {
    init = init || {};
    var from = input instanceof Request ? input : null;
    this.url = from ? from.url : absoluteUrl(input);
    this.method = String(init.method || (from ? from.method : 'GET')).toUpperCase();
    this.headers = new Headers(init.headers || (from ? from.headers : undefined));
    this._body = init.body !== undefined ? init.body : from ? from._body : null;
  }
  global.Request = Request;

  function Response(body, init) {
    init = init || {};
    this.status = init.status === undefined ? 200 : Number(init.status);
    this.statusText = init.statusText === undefined ? '' : String(init.statusText);
    this.ok = this.status >= 200 && this.status <= 299;
    this.headers = new Headers(init.headers);
    this.url = '';
    this.redirected = false;
    this._bytes = body === undefined || body === null ? new ArrayBuffer(0) : bytesOf(body).buffer;
  }
  Response.prototype.text = function () { return Promise.resolve(new TextDecoder().decode(this._bytes)); };
  Response.prototype.json = function () { return this.text().then(JSON.parse); };
  Response.prototype.arrayBuffer = function () { return Promise.resolve(this._bytes.slice(0)); };
  Response.prototype.blob = function () { return Promise.resolve(new Blob([this._bytes])); };
  global.Response = Response;

  global.fetch = function (input, init) {
    return new Promise(function (resolve, reject) {
      var request = new Request(input, init);
      var signal = init && init.signal;
      if (signal && signal.aborted) return reject(signal.reason);
      var xhr = new XMLHttpRequest();
      if (signal) {
        signal.addEventListener('abort', function () {
          xhr.abort();
          reject(signal.reason);
        });
      }
      xhr.open(request.method, request.url);
      request.headers.forEach(function (value, name) { xhr.setRequestHeader(name, value); });
      xhr.responseType = 'arraybuffer';
      xhr.onload = function () {
        var response = new Response(xhr.response, { status: xhr.status, statusText: xhr.statusText });
        response.url = xhr.responseURL;
        resolve(response);
      };
      xhr.onerror = function () {
        reject(new TypeError('Failed to fetch ' + request.url +
                            (xhr._code === undefined ? '' : ' (code ' + xhr._code + ')')));
      };
      xhr.send(request._body);
    });
  };
})(this);

// ---- the page -----------------------------------------------------------------
// The document, its elements and input, before WebGL makes canvases drawable.
evalJS(readTextAsset('scripts/runtimeDom.js'), 'scripts/runtimeDom.js');

// ---- layers loaded at first use ----------------------------------------------
// The start evaluates only what every page needs. Each layer below is
// evaluated the first time the page touches one of its globals or asks the
// document for an element the layer makes. Until then each of its globals
// is a configurable accessor of the window at the place the layer would
// have put it: `in`, hasOwnProperty and enumeration see it as before, and
// a read (typeof, instanceof, a call) loads the layer and answers the value
// it set. An assignment loads the layer first, so the page's value is the
// one that stays; so does a value the page gave the name some other way
// (a declaration) before the layer loaded. An error in a layer's file is
// reported under that file's name when it loads.
(function (global) {
  'use strict';

  var document = global.document;
  // The element makers of the loaded layers, each wrapping the ones loaded
  // before it, the document's own innermost. The page's own wrappers of
  // document.createElement stay outside them, and run once a call.
  var makers = document.createElement;
  var layersOfTag = Object.create(null);

  function restore(name, descriptor) {
    if (descriptor) Object.defineProperty(global, name, descriptor);
    else delete global[name];
  }
  function load(layer) {
    if (layer.loaded) return;
    layer.loaded = true;
    layer.needs.forEach(load);
    var pageValues = [];
    layer.names.forEach(function (name, i) {
      var now = Object.getOwnPropertyDescriptor(global, name);
      if (!now || now.get !== layer.getters[i]) return pageValues.push([name, now]);
      // A placeholder keeps the name's place in the window's enumeration.
      Object.defineProperty(global, name, layer.before[i] ||
                            { value: undefined, writable: true, enumerable: now.enumerable, configurable: true });
    });
    var outer = document.createElement;
    document.createElement = makers;
    layer.files.forEach(function (file) { evalJS(readTextAsset(file), file); });
    makers = document.createElement;
    document.createElement = outer;
    layer.names.forEach(function (name, i) {
      if (layer.before[i]) return;
      var now = Object.getOwnPropertyDescriptor(global, name);
      if (now && now.value === undefined && now.writable) delete global[name];
    });
    pageValues.forEach(function (kept) {
      try { restore(kept[0], kept[1]); } catch (e) { }
    });
  }
  function lazyLayer(files, options) {
    var layer = { files: files, needs: options.needs || [], names: [], loaded: false, before: [], getters: [] };
    (options.tags || []).forEach(function (tag) { layersOfTag[tag] = layer; });
    return layer;
  }
  function lazyGlobals(layer, names) {
    names.forEach(function (name) {
      var before = Object.getOwnPropertyDescriptor(global, name);
      var getter = function () { load(layer); return global[name]; };
      layer.names.push(name);
      layer.before.push(before);
      layer.getters.push(getter);
      Object.defineProperty(global, name, {
        configurable: true, enumerable: before ? before.enumerable : name.charAt(0) !== '_',
        get: getter,
        set: function (value) { load(layer); global[name] = value; }
      });
    });
  }

  document.createElement = function (tag) {
    var layer = layersOfTag[String(tag).toLowerCase()];
    if (layer) load(layer);
    return makers.apply(this, arguments);
  };

  // WebGL and the 2D context share the canvas element: the 2D layer's
  // getContext wraps the WebGL layer's.
  var canvas = lazyLayer(['scripts/runtimeWebGL.js', 'scripts/runtimeCanvas2D.js'], { tags: ['canvas'] });
  // The image element over "morixImage".
  var image = lazyLayer(['scripts/runtimeImage.js'], { tags: ['img'] });
  // WebSocket and DOMParser over "MorixWebSocket" and "_DOMParser".
  var network = lazyLayer(['scripts/runtimeNetwork.js'], {});
  // The audio element over "MorixAudio"; the video element over
  // "MorixVideo" shares its media helpers.
  var audio = lazyLayer(['scripts/runtimeAudio.js'], { tags: ['audio'] });
  var video = lazyLayer(['scripts/runtimeVideo.js'], { tags: ['video'], needs: [audio] });
  // localStorage and sessionStorage.
  var storage = lazyLayer(['scripts/runtimeStorage.js'], {});
  // In the order the layers, evaluated one after the other, would add them.
  lazyGlobals(canvas, [
    'WebGLObject', 'WebGLBuffer', 'WebGLTexture', 'WebGLFramebuffer', 'WebGLRenderbuffer', 'WebGLShader',
    'WebGLProgram', 'WebGLVertexArrayObjectOES', 'WebGLUniformLocation', 'WebGLActiveInfo',
    'WebGLShaderPrecisionFormat', 'WebGLContextEvent', 'WebGLRenderingContext'
  ]);
  lazyGlobals(image, ['Image']);
  lazyGlobals(network, ['WebSocket', 'DOMParser']);
  lazyGlobals(canvas, ['ImageData', 'CanvasRenderingContext2D', 'CanvasGradient']);
  lazyGlobals(audio, ['HTMLAudioElement', 'Audio', '_morixMedia']);
  lazyGlobals(video, ['HTMLVideoElement']);
  lazyGlobals(storage, ['Storage', 'localStorage', 'sessionStorage']);
})(this);
