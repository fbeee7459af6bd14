// The page's window: its events, console, timers and animation frames,
// screen, media queries, location and navigator. Timers run from the frame
// handler, animation frames from the draw handler, so both follow the
// engine's frame loop in either thread mode.
(function (global) {
  'use strict';

  var window = global;
  // The page's own "URL" (a common name for its server's address) must not
  // be the one this layer parses with.
  var URL = global.URL;
  global.window = window;
  global.self = window;
  global.globalThis = window;

  // ---- events -----------------------------------------------------------
  // Listeners run in the order they were added, the on<type> handler among
  // them where it was set: before the listeners added while it was there,
  // else after all.
  // A listener's exception is reported at once as an uncaught error is
  // (morix.onerror, the window's "error" event, the engine's alert) and
  // never stops what follows: the other listeners, the bubbling along
  // _eventParent(), and the caller's next event.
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
    Object.defineProperty(this, 'isTrusted', { value: false, enumerable: true, configurable: true });
  }
  // Events the player made (keys, the mouse, touches) are trusted.
  function trusted(event) {
    Object.defineProperty(event, 'isTrusted', { value: true, enumerable: true, configurable: false });
    return event;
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
    for (var i = 0; i < list.length; i++) if (!list[i].handler && list[i].fn === listener) return;
    if (typeof this['on' + type] === 'function' && !list.some(function (e) { return e.handler; }))
      list.push({ handler: true });
    list.push({ fn: listener, once: !!(options && options.once) });
  };
  EventTarget.prototype.removeEventListener = function (type, listener) {
    var list = this._listeners[type];
    if (!list) return;
    for (var i = 0; i < list.length; i++) {
      if (!list[i].handler && list[i].fn === listener) { list[i].removed = true; list.splice(i, 1); return; }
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
  // An exception thrown while one is being reported (by an error
  // listener) is reported without the page's hooks, so it cannot loop.
  var reportNative = global._reportException, reporting = 0;
  function reportListenerError(e) {
    reporting++;
    try {
      reportNative(e, reporting === 1);
    } finally {
      reporting--;
    }
  }
  EventTarget.prototype._invoke = function (event) {
    event.currentTarget = this;
    var list = (this._listeners[event.type] || []).slice(), handlerPlaced = false;
    for (var i = 0; i < list.length && event._stopped < 2; i++) {
      var entry = list[i];
      if (entry.removed) continue;
      if (entry.handler) {
        handlerPlaced = true;
        this._invokeHandler(event);
        continue;
      }
      if (entry.once) this.removeEventListener(event.type, entry.fn);
      try {
        if (typeof entry.fn === 'function') entry.fn.call(this, event);
        else entry.fn.handleEvent(event);
      } catch (e) {
        reportListenerError(e);
      }
    }
    if (!handlerPlaced) this._invokeHandler(event);
    return null;
  };
  EventTarget.prototype._invokeHandler = function (event) {
    var handler = this['on' + event.type];
    if (typeof handler !== 'function' || event._stopped >= 2) return null;
    try {
      callHandler(this, handler, event);
    } catch (e) {
      reportListenerError(e);
    }
    return null;
  };
  EventTarget.prototype.dispatchEvent = function (event) {
    event.target = this;
    event._stopped = 0;
    for (var at = this; at; at = event.bubbles ? at._eventParent() : null) {
      event.eventPhase = at === this ? 2 : 3;
      at._invoke(event);
      if (event._stopped) break;
    }
    event.currentTarget = null;
    event.eventPhase = 0;
    return !event.defaultPrevented;
  };
  global.EventTarget = EventTarget;

  window._listeners = Object.create(null);
  ['addEventListener', 'removeEventListener', 'dispatchEvent', '_invoke', '_invokeHandler', '_eventParent'].forEach(function (name) {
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
    setTimeout(function () { signal._abort(abortError('TimeoutError', 'signal timed out')); }, ms);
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
      console.warn("Timer '" + key + "' does not exist");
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
  var console = global.console = {
    log: logLine, info: logLine, debug: logLine,
    warn: writer(2, 'warning: '), error: writer(1, 'error: '),
    assert: function (ok) { if (!ok) console.error('assertion failed'); },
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
  var performance = global.performance = { timeOrigin: timeOrigin, now: function () { return tmGetCurms() - timeOrigin; } };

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
  // Kept here too: the page may replace the global one.
  var setTimeout = global.setTimeout = function (fn, delay) {
    return addTimer(fn, delay, Array.prototype.slice.call(arguments, 2), false);
  };
  global.setInterval = function (fn, delay) {
    return addTimer(fn, delay, Array.prototype.slice.call(arguments, 2), true);
  };
  global.clearTimeout = global.clearInterval = function (id) { delete timers[id]; };

  // What ends the game's start, at the latest before a timer set with a
  // delay runs: such a timer never counts as part of the start, however
  // soon its frame comes.
  var startEnd = null;
  Object.defineProperty(global, '_morixStartEndsBeforeDelays', { value: function (fn) { startEnd = fn; } });
  function endStartBefore(timer) {
    if (!startEnd || !(timer.delay > 0)) return;
    var end = startEnd;
    startEnd = null;
    end();
  }
  function runTimers() {
    var now = performance.now();
    var due = [];
    for (var id in timers) if (timers[id].due <= now) due.push(Number(id));
    due.sort(function (a, b) { return timers[a].due - timers[b].due || a - b; });
    for (var i = 0; i < due.length; i++) {
      var timer = timers[due[i]];
      if (!timer) continue;
      if (timer.repeat) timer.due = now + Math.max(timer.delay, 1);
      else delete timers[due[i]];
      endStartBefore(timer);
      try {
        timer.fn.apply(window, timer.args);
      } catch (e) {
        reportListenerError(e);
      }
    }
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
  // Each callback's error is reported as it happens, as a browser's console
  // shows each, and stops none of the others.
  function runAnimationFrames() {
    var callbacks = frameCallbacks;
    frameCallbacks = [];
    var now = performance.now();
    for (var i = 0; i < callbacks.length; i++) {
      try {
        callbacks[i].fn(now);
      } catch (e) {
        reportListenerError(e);
      }
    }
    // Layers that show what the frame drew (a 2D canvas on the screen) run
    // after the page's callbacks, in the same frame.
    for (i = 0; i < frameEnds.length; i++) {
      try {
        frameEnds[i]();
      } catch (e) {
        reportListenerError(e);
      }
    }
  }
  var frameEnds = [];
  Object.defineProperty(global, '_morixAtFrameEnd', { value: function (fn) { frameEnds.push(fn); } });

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
    for (var i = 0; i < beforeRest.length; i++) if (beforeRest[i]()) return;
    resting = askRest(wait, drawPage);
  }
  // Layers with work for an idle page: each is asked before the frames
  // rest, and one answering true keeps them going one more turn.
  var beforeRest = [];
  Object.defineProperty(global, '_morixBeforeRest', { value: function (fn) { beforeRest.push(fn); } });
  // The engine's full collection, kept before a page can name its own gc.
  Object.defineProperty(global, '_morixCollect', { value: global.gc });
  function endRest() {
    if (!resting) return;
    resting = false;
    askWake();
  }
  // A hidden page's animation frames wait for it to be shown; its timers
  // go on.
  function drawPage(time) {
    resting = false;
    drawTurns++;
    if (!(global.document && global.document.hidden)) runAnimationFrames();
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
  // The engine's screen is in device pixels; the page's are the screen's
  // points (device pixels over the screen scale, the host's retina value),
  // as a browser's on a high-density screen.
  var screenScale = (function () {
    try {
      var scale = Number(JSON.parse(morixConfig.getDeviceInfo()).retinavalue);
      return scale >= 1 ? scale : 1;
    } catch (e) {
      return 1;
    }
  })();
  function pagePixels(device) { return Math.round(device / screenScale); }
  Object.defineProperty(global, 'innerWidth', { get: function () { return pagePixels(getInnerWidth()); } });
  Object.defineProperty(global, 'innerHeight', { get: function () { return pagePixels(getInnerHeight()); } });
  Object.defineProperty(global, 'devicePixelRatio', {
    get: function () { return getDevicePixelRatio() * screenScale; }
  });
  global.screen = {};
  Object.defineProperty(global.screen, 'width', { get: function () { return innerWidth; } });
  Object.defineProperty(global.screen, 'height', { get: function () { return innerHeight; } });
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
  // In their own file of the bundle, loaded at the page's first use.
  function absoluteUrl(url) {
    url = String(url);
    try { return new URL(url, location.href).href; } catch (e) { return url; }
  }

  // Runs each step even when an earlier one throws; each exception is
  // reported as it comes.
  function inTurn(steps) {
    for (var i = 0; i < steps.length; i++) {
      try {
        steps[i]();
      } catch (e) {
        reportListenerError(e);
      }
    }
  }
  Object.defineProperty(EventTarget, '_inTurn', { value: inTurn });
  Object.defineProperty(EventTarget, '_trusted', { value: trusted });
  // What the request layer shares with this one.
  Object.defineProperty(EventTarget, '_page', {
    value: { location: location, absoluteUrl: absoluteUrl, makeEvent: makeEvent }
  });
  global._morixLayers.members('request', global, [
    'XMLHttpRequest', 'Blob', '_morixObjectUrl', '_morixBlobHolding', 'Headers', 'Request', 'Response', 'fetch'
  ]);
  global._morixLayers.members('request', global.URL, ['createObjectURL', 'revokeObjectURL']);
})(this);
