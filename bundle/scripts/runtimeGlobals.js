// The page's window: its events, console, timers and animation frames,
// screen, media queries, location and navigator. Timers run from the frame
// handler, animation frames from the draw handler, so both follow the
// engine's frame loop in either thread mode.
(function (global) {
  'use strict';

  var window = global;
  // The built-ins as they were before the page ran: what runs later for
  // the page (timers, frames, events, error reports) calls only these.
  var primordials = global._morixPrimordials;
  var defineProperty = primordials.DefineProperty, create = primordials.ObjectCreate;
  var push = primordials.ArrayPrototypePush, call = primordials.FunctionPrototypeCall;
  var apply = primordials.ReflectApply, substring = primordials.StringPrototypeSubstring;
  // The page's own "URL" (a common name for its server's address) must not
  // be the one this layer parses with.
  var URL = global.URL;
  global.window = window;
  global.self = window;
  global.globalThis = window;

  // ---- events -----------------------------------------------------------
  // Every event the runtime fires, and every one the page dispatches, goes
  // through dispatch below, as the DOM standard dispatches: the path runs
  // from the target up its _eventParent() chain (an element, its parents,
  // the document, the window); the capture listeners run from the window
  // down, then the target's own (its capture listeners first), then, for an
  // event that bubbles, the other listeners back up. stopPropagation ends
  // the path after the current target's listeners, stopImmediatePropagation
  // at once. A listener is one per type, callback and capture; "once" ones
  // are removed before they run, "passive" ones cannot cancel, one removed
  // while the event is dispatched does not run, one added does not run for
  // it. The on<type> handler is a bubble listener placed where it was set:
  // before the listeners added while it was there, else after all.
  // A listener's exception is reported at once as an uncaught error is
  // (morix.onerror, the window's "error" event, the engine's alert) and
  // never stops what follows: the other listeners, the rest of the path
  // and the caller's next event.
  // An event's fields are its own from the start, so that what the page
  // puts on Object.prototype (a setter of "type") never takes their writes.
  function own(object, name, value) {
    defineProperty(object, name, { value: value, writable: true, enumerable: true, configurable: true });
  }
  var NONE = 0, CAPTURING_PHASE = 1, AT_TARGET = 2, BUBBLING_PHASE = 3, put = primordials.Put;
  // The dispatch's own state of an event, out of the page's sight: the stop
  // (1 the path, 2 the listeners too), the path while it is dispatched,
  // whether a passive listener runs, whether it is being dispatched.
  function hiddenState(event) {
    if (primordials.ObjectPrototypeHasOwnProperty(event, '_stopped')) return;
    forEachHidden(function (name, initial) { defineProperty(event, name, { value: initial, writable: true }); });
  }
  function forEachHidden(fn) { fn('_stopped', 0); fn('_path', null); fn('_passive', false); fn('_dispatching', false); }
  function Event(type, init) {
    if (arguments.length < 1) throw new TypeError("Failed to construct 'Event': 1 argument required");
    own(this, 'type', String(type));
    own(this, 'bubbles', !!(init && init.bubbles));
    own(this, 'cancelable', !!(init && init.cancelable));
    own(this, 'composed', !!(init && init.composed));
    own(this, 'defaultPrevented', false);
    own(this, 'target', null);
    own(this, 'currentTarget', null);
    own(this, 'eventPhase', NONE);
    own(this, 'timeStamp', tmGetCurms() - timeOrigin);
    hiddenState(this);
    defineProperty(this, 'isTrusted', { value: false, enumerable: true, configurable: true });
  }
  defineProperty(Event, '_own', { value: own });
  // Events the player made (keys, the mouse, touches) are trusted.
  function trusted(event) {
    defineProperty(event, 'isTrusted', { value: true, enumerable: true, configurable: false });
    return event;
  }
  function method(fn) { return { value: fn, writable: true, enumerable: true, configurable: true }; }
  primordials.DefineProperties(Event.prototype, {
    preventDefault: method(function () { if (this.cancelable && !this._passive) this.defaultPrevented = true; }),
    stopPropagation: method(function () { this._stopped = this._stopped || 1; }),
    stopImmediatePropagation: method(function () { this._stopped = 2; }),
    composedPath: method(function () { return this._path ? primordials.ArrayPrototypeSlice(this._path) : []; }),
    initEvent: method(function (type, bubbles, cancelable) {
      if (this._dispatching) return;
      this.type = String(type);
      this.bubbles = !!bubbles;
      this.cancelable = !!cancelable;
    }),
    cancelBubble: {
      enumerable: true, configurable: true,
      get: function () { return this._stopped > 0; },
      set: function (on) { if (on) this.stopPropagation(); }
    },
    returnValue: {
      enumerable: true, configurable: true,
      get: function () { return !this.defaultPrevented; },
      set: function (value) { if (!value) this.preventDefault(); }
    },
    srcElement: { enumerable: true, configurable: true, get: function () { return this.target; } }
  });
  primordials.ArrayPrototypeForEach([['NONE', NONE], ['CAPTURING_PHASE', CAPTURING_PHASE], ['AT_TARGET', AT_TARGET],
                                     ['BUBBLING_PHASE', BUBBLING_PHASE]], function (pair) {
    defineProperty(Event, pair[0], { value: pair[1], enumerable: true });
    defineProperty(Event.prototype, pair[0], { value: pair[1], enumerable: true });
  });
  global.Event = Event;

  function makeEvent(type, fields) {
    var event = new Event(type, { __proto__: null, cancelable: true });
    primordials.ArrayPrototypeForEach(primordials.ObjectKeys(fields), function (k) { own(event, k, fields[k]); });
    return event;
  }

  // The options of addEventListener and removeEventListener: a boolean is
  // the capture flag. Touch and wheel listeners of the window, the document,
  // its html and body are passive unless the page says otherwise, as the
  // DOM standard has it.
  var PASSIVE_BY_DEFAULT = create(null);
  PASSIVE_BY_DEFAULT.touchstart = PASSIVE_BY_DEFAULT.touchmove = PASSIVE_BY_DEFAULT.wheel = PASSIVE_BY_DEFAULT.mousewheel = true;
  function capturing(options) { return typeof options === 'boolean' ? options : !!(options && options.capture); }
  function passiveByDefault(target, type) {
    if (!PASSIVE_BY_DEFAULT[type]) return false;
    return target === window || target.nodeType === 9 ||
           (target.nodeType === 1 && (target.tagName === 'HTML' || target.tagName === 'BODY'));
  }
  function listenersOf(target, type) {
    var all = target._listeners;
    return all ? all[type] : undefined;
  }
  function EventTarget() { own(this, '_listeners', create(null)); }
  primordials.Put(EventTarget.prototype, 'addEventListener', function (type, listener, options) {
    if (typeof listener !== 'function' && !(listener && typeof listener.handleEvent === 'function')) return;
    type = String(type);
    var capture = capturing(options), object = options !== null && typeof options === 'object';
    var signal = object ? options.signal : undefined;
    if (signal && signal.aborted) return;
    var list = this._listeners[type] || (this._listeners[type] = []);
    for (var i = 0; i < list.length; i++) if (!list[i].handler && list[i].fn === listener && list[i].capture === capture) return;
    // A handler the page made an own member keeps the place it had when the next listener came.
    if (memberHandler(this, type) && !handlerEntry(this, type)) push(list, listenerEntry(true, null, false, false, false));
    var passive = object && options.passive !== undefined ? !!options.passive : passiveByDefault(this, type);
    push(list, listenerEntry(false, listener, capture, object && !!options.once, passive));
    if (signal && typeof signal.addEventListener === 'function') {
      var target = this;
      call(addListener, signal, 'abort', function () { call(removeListener, target, type, listener, capture); });
    }
  });
  function listenerEntry(handler, fn, capture, once, passive) {
    var entry = create(null);
    entry.handler = handler; entry.fn = fn; entry.capture = capture; entry.once = once; entry.passive = passive;
    entry.removed = false;
    return entry;
  }
  primordials.Put(EventTarget.prototype, 'removeEventListener', function (type, listener, options) {
    var list = listenersOf(this, String(type)), capture = capturing(options);
    if (!list) return;
    for (var i = 0; i < list.length; i++) {
      var entry = list[i];
      if (!entry.handler && entry.fn === listener && entry.capture === capture) {
        entry.removed = true;
        primordials.ArrayPrototypeSplice(list, i, 1);
        return;
      }
    }
  });
  primordials.Put(EventTarget.prototype, '_eventParent', function () { return null; });
  // window.onerror takes the parts of the error, not the event, and a
  // true answer cancels the report.
  function callHandler(target, handler, event) {
    if (target === window && event.type === 'error' && primordials.ObjectPrototypeHasOwnProperty(event, 'lineno')) {
      if (call(handler, target, event.message, event.filename, event.lineno, event.colno, event.error) === true)
        event.preventDefault();
      return;
    }
    call(handler, target, event);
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
  function callListener(target, entry, event) {
    if (entry.once) call(removeListener, target, event.type, entry.fn, entry.capture);
    event._passive = entry.passive;
    try {
      if (typeof entry.fn === 'function') call(entry.fn, target, event);
      else entry.fn.handleEvent(event);
    } catch (e) {
      reportListenerError(e);
    } finally {
      event._passive = false;
    }
  }
  // Runs the listeners of one target for one pass: the capture listeners,
  // or the others with the on<type> handler; the runtime calls it, and its
  // handler's part, only through these references.
  function invoke(event, capture) {
    var list = primordials.ArrayPrototypeSlice(listenersOf(this, event.type) || []), handlerPlaced = false;
    for (var i = 0; i < list.length && event._stopped < 2; i++) {
      var entry = list[i];
      if (entry.removed || entry.capture !== !!capture) continue;
      if (entry.handler) {
        handlerPlaced = true;
        runHandler(this, entry.fn || memberHandler(this, event.type), event);
      } else {
        callListener(this, entry, event);
      }
    }
    if (!handlerPlaced && !capture) call(invokeHandler, this, event);
    return null;
  }
  function runHandler(target, handler, event) {
    if (typeof handler !== 'function' || event._stopped >= 2) return;
    try {
      callHandler(target, handler, event);
    } catch (e) {
      reportListenerError(e);
    }
  }
  // A handler the page made an own member, under a name no interface of
  // the runtime's has an accessor for, runs after the other listeners.
  function invokeHandler(event) {
    runHandler(this, memberHandler(this, event.type), event);
    return null;
  }

  // ---- event handlers ---------------------------------------------------------
  // An interface's on<type> members are accessors of its prototype (of the
  // window itself), as a browser's event handler attributes are: found
  // before anything a page puts on Object.prototype, and read by the runtime
  // from the target's listener list, never through the page's prototypes.
  // Setting a function keeps the handler's place in the list, or takes the
  // last place when it had none; setting anything else removes it.
  // A missing receiver (an assignment to a bare global name) is the window.
  function ownListeners(target) {
    if (target === undefined || target === null) target = window;
    return primordials.ObjectPrototypeHasOwnProperty(target, '_listeners') ? target._listeners : undefined;
  }
  function handlerEntry(target, type) {
    var all = ownListeners(target), list = all ? all[type] : undefined;
    for (var i = 0; list && i < list.length; i++) if (list[i].handler && !list[i].removed) return list[i];
    return null;
  }
  function setHandler(target, type, value) {
    var all = ownListeners(target), entry = handlerEntry(target, type);
    if (!all) return;
    if (typeof value !== 'function') {
      if (entry) removeEntry(all[type], entry);
    } else if (entry) {
      entry.fn = value;
    } else {
      push(all[type] || (all[type] = []), listenerEntry(true, value, false, false, false));
    }
  }
  function removeEntry(list, entry) {
    entry.removed = true;
    primordials.ArrayPrototypeSplice(list, primordials.ArrayPrototypeIndexOf(list, entry), 1);
  }
  function memberHandler(target, type) {
    if (target === undefined || target === null) return null;
    var member = primordials.ObjectGetOwnPropertyDescriptor(target, 'on' + type);
    return member && primordials.ObjectPrototypeHasOwnProperty(member, 'value') && typeof member.value === 'function'
      ? member.value : null;
  }
  // The handler that runs for type: the one set through an accessor, else
  // one the page made an own member.
  function handlerOf(target, type) {
    var entry = handlerEntry(target, type);
    return entry && entry.fn ? entry.fn : memberHandler(target, type);
  }
  // Defines owner's on<type> accessor for each of the types; afterSet, when
  // given, runs with the target after each set.
  function defineHandlers(owner, types, afterSet) {
    primordials.ArrayPrototypeForEach(types, function (type) {
      defineProperty(owner, 'on' + type, {
        enumerable: true, configurable: true,
        get: function () { var entry = handlerEntry(this, type); return entry && entry.fn ? entry.fn : null; },
        set: function (value) {
          setHandler(this, type, value);
          if (afterSet && ownListeners(this)) afterSet(this);
        }
      });
    });
  }
  // The handlers of every element, the document and the window; the
  // touches' are the elements' and the document's only, as on a desktop.
  var GLOBAL_HANDLERS = primordials.StringPrototypeSplit(
    'abort auxclick beforeinput blur cancel canplay canplaythrough change click close contextlost contextmenu ' +
    'contextrestored copy cut dblclick drag dragend dragenter dragleave dragover dragstart drop durationchange ' +
    'emptied ended error focus input invalid keydown keypress keyup load loadeddata loadedmetadata loadstart ' +
    'mousedown mouseenter mouseleave mousemove mouseout mouseover mouseup paste pause play playing progress ' +
    'ratechange reset resize scroll scrollend seeked seeking select stalled submit suspend timeupdate toggle ' +
    'volumechange waiting wheel pointerdown pointermove pointerup pointercancel pointerover pointerout ' +
    'pointerenter pointerleave gotpointercapture lostpointercapture animationstart animationiteration ' +
    'animationend animationcancel transitionrun transitionstart transitionend transitioncancel', ' ');
  var TOUCH_HANDLERS = ['touchstart', 'touchmove', 'touchend', 'touchcancel'];
  var WINDOW_HANDLERS = primordials.StringPrototypeSplit(
    'afterprint beforeprint beforeunload hashchange languagechange message messageerror offline online ' +
    'pagehide pageshow popstate rejectionhandled storage unhandledrejection unload', ' ');
  var DOCUMENT_HANDLERS = ['readystatechange', 'visibilitychange', 'fullscreenchange', 'fullscreenerror',
                           'pointerlockchange', 'pointerlockerror'];
  primordials.DefineProperty(EventTarget, '_handlers', {
    value: {
      define: defineHandlers, of: handlerOf,
      element: primordials.ArrayPrototypeConcat(GLOBAL_HANDLERS, TOUCH_HANDLERS),
      document: primordials.ArrayPrototypeConcat(GLOBAL_HANDLERS, TOUCH_HANDLERS, DOCUMENT_HANDLERS)
    }
  });
  primordials.Put(EventTarget.prototype, '_invoke', invoke);
  primordials.Put(EventTarget.prototype, '_invokeHandler', invokeHandler);
  // The target an event goes to next: none where the page took the way.
  function eventParent(at, event) {
    var parentOf = at._eventParent;
    return typeof parentOf === 'function' ? call(parentOf, at, event) : null;
  }
  function eventPath(target, event) {
    var path = [target];
    for (var at = eventParent(target, event); at && primordials.ArrayPrototypeIndexOf(path, at) < 0; at = eventParent(at, event))
      push(path, at);
    return path;
  }
  function invokeAt(at, event, phase, capture) {
    if (event._stopped) return;
    put(event, 'currentTarget', at);
    put(event, 'eventPhase', phase);
    call(invoke, at, event, capture);
  }
  function invalidState(message) {
    if (typeof DOMException === 'function') return new DOMException(message, 'InvalidStateError');
    return primordials.DomError('InvalidStateError', message);
  }
  primordials.Put(EventTarget.prototype, 'dispatchEvent', function (event) {
    if (event === null || typeof event !== 'object')
      throw new TypeError("Failed to execute 'dispatchEvent' on 'EventTarget': parameter 1 is not of type 'Event'.");
    hiddenState(event);
    if (event._dispatching)
      throw invalidState("Failed to execute 'dispatchEvent' on 'EventTarget': The event is already being dispatched.");
    var path = eventPath(this, event), last = path.length - 1, i;
    event._dispatching = true;
    event._path = path;
    put(event, 'target', this);
    try {
      for (i = last; i > 0; i--) invokeAt(path[i], event, CAPTURING_PHASE, true);
      invokeAt(this, event, AT_TARGET, true);
      invokeAt(this, event, AT_TARGET, false);
      for (i = 1; i <= last && event.bubbles; i++) invokeAt(path[i], event, BUBBLING_PHASE, false);
    } finally {
      put(event, 'currentTarget', null);
      put(event, 'eventPhase', NONE);
      event._path = null;
      event._stopped = 0;
      event._dispatching = false;
    }
    return !event.defaultPrevented;
  });
  global.EventTarget = EventTarget;
  // The runtime's own, whatever the page makes of the public names.
  var dispatch = EventTarget.prototype.dispatchEvent, addListener = EventTarget.prototype.addEventListener;
  var removeListener = EventTarget.prototype.removeEventListener;
  defineProperty(EventTarget.prototype, '_removeListener', { value: removeListener });

  primordials.Put(window, '_listeners', create(null));
  defineHandlers(window, primordials.ArrayPrototypeConcat(GLOBAL_HANDLERS, WINDOW_HANDLERS));
  ['addEventListener', 'removeEventListener', 'dispatchEvent', '_invoke', '_invokeHandler', '_eventParent'].forEach(function (name) {
    window[name] = windowMethod(name, EventTarget.prototype[name]);
  });
  // The window's methods work called bare, as a browser's do (a module's
  // addEventListener(...), or one taken off the window first): a missing
  // receiver, or the global one, is the window.
  function windowMethod(name, method) {
    var bound = function () { return apply(method, this === undefined || this === null ? window : this, arguments); };
    defineProperty(bound, 'name', { value: name });
    return bound;
  }

  function CustomEvent(type, init) {
    call(Event, this, type, init);
    own(this, 'detail', init && init.detail !== undefined ? init.detail : null);
  }
  primordials.Extend(CustomEvent, Event);
  primordials.Put(CustomEvent.prototype, 'initCustomEvent', function (type, bubbles, cancelable, detail) {
    this.type = String(type);
    this.bubbles = !!bubbles;
    this.cancelable = !!cancelable;
    this.detail = detail === undefined ? null : detail;
  });
  global.CustomEvent = CustomEvent;

  // ---- error events -------------------------------------------------------------
  // What a listener of the window's "error" and "unhandledrejection" gets.
  function initFields(event, init, defaults) {
    primordials.ArrayPrototypeForEach(primordials.ObjectKeys(defaults), function (key) {
      own(event, key, init && init[key] !== undefined ? init[key] : defaults[key]);
    });
  }
  function ErrorEvent(type, init) {
    call(Event, this, type, init);
    initFields(this, init, { message: '', filename: '', lineno: 0, colno: 0, error: undefined });
  }
  primordials.Extend(ErrorEvent, Event);
  global.ErrorEvent = ErrorEvent;
  function PromiseRejectionEvent(type, init) {
    call(Event, this, type, init);
    initFields(this, init, { promise: undefined, reason: undefined });
  }
  primordials.Extend(PromiseRejectionEvent, Event);
  global.PromiseRejectionEvent = PromiseRejectionEvent;

  // ---- aborting -------------------------------------------------------------
  function abortError(name, message) {
    return primordials.DomError(name, message, name === 'AbortError' ? 20 : 23);
  }
  function AbortSignal() {
    call(EventTarget, this);
    primordials.Put(this, 'aborted', false);
    primordials.Put(this, 'reason', undefined);
  }
  primordials.Extend(AbortSignal, EventTarget);
  defineHandlers(AbortSignal.prototype, ['abort']);
  primordials.Put(AbortSignal.prototype, 'throwIfAborted', function () { if (this.aborted) throw this.reason; });
  primordials.Put(AbortSignal.prototype, '_abort', function (reason) {
    if (this.aborted) return;
    this.aborted = true;
    this.reason = reason === undefined ? abortError('AbortError', 'signal is aborted without reason') : reason;
    call(dispatch, this, new Event('abort'));
  });
  primordials.Put(AbortSignal, 'abort', function (reason) {
    var signal = new AbortSignal();
    signal._abort(reason);
    return signal;
  });
  primordials.Put(AbortSignal, 'timeout', function (ms) {
    var signal = new AbortSignal();
    setTimeout(function () { signal._abort(abortError('TimeoutError', 'signal timed out')); }, ms);
    return signal;
  });
  function AbortController() { primordials.Put(this, 'signal', new AbortSignal()); }
  primordials.Put(AbortController.prototype, 'abort', function (reason) { this.signal._abort(reason); });
  global.AbortSignal = AbortSignal;
  global.AbortController = AbortController;

  // ---- console ------------------------------------------------------------
  function describe(value) {
    if (typeof value === 'string') return value;
    if (value instanceof Error) return value.stack ? value + '\n' + value.stack : String(value);
    try { return primordials.JSONStringify(value); } catch (e) { return String(value); }
  }
  // Groups indent what is written inside them, two spaces a level.
  var groupIndent = '';
  function writer(level, prefix) {
    return function () {
      var parts = [];
      for (var i = 0; i < arguments.length; i++) push(parts, describe(arguments[i]));
      _console.log(level, prefix + groupIndent + primordials.ArrayPrototypeJoin(parts, ' '));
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
    if (arguments.length) apply(logLine, null, arguments);
    groupIndent += '  ';
  }
  function tableRows(data) {
    if (data === null || typeof data !== 'object') return logLine(data);
    primordials.ArrayPrototypeForEach(primordials.ObjectKeys(data), function (key) {
      var row = data[key];
      logLine(key + ': ' + (row !== null && typeof row === 'object' ? primordials.ArrayPrototypeJoin(
        primordials.ArrayPrototypeMap(primordials.ObjectKeys(row), function (column) {
          return column + '=' + describe(row[column]);
        }), ', ') : describe(row)));
    });
  }
  var console = global.console = {
    log: logLine, info: logLine, debug: logLine,
    warn: writer(2, 'warning: '), error: writer(1, 'error: '),
    assert: function (ok) { if (!ok) console.error('assertion failed'); },
    group: openGroup, groupCollapsed: openGroup,
    groupEnd: function () { groupIndent = primordials.StringPrototypeSlice(groupIndent, 2); },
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
      for (var i = 0; i < arguments.length; i++) push(parts, describe(arguments[i]));
      logLine(primordials.ArrayPrototypeJoin(parts, ' ') + '\n' + (new Error().stack || ''));
    }
  };

  // ---- time -----------------------------------------------------------------
  var timeOrigin = tmGetCurms();
  // The page's clock; the runtime reads its own: the page may replace the
  // member.
  function now() { return tmGetCurms() - timeOrigin; }
  global.performance = { timeOrigin: timeOrigin, now: now };

  var timers = create(null);
  var nextTimerId = 1;
  function addTimer(fn, delay, args, repeat) {
    if (typeof fn !== 'function') {
      var code = String(fn);
      fn = function () { evalJS(code); };
    }
    delay = Number(delay) || 0;
    if (delay < 0) delay = 0;
    var id = nextTimerId++;
    timers[id] = { fn: fn, args: args, delay: delay, due: now() + delay, repeat: repeat,
                   start: startAsking && !(delay > 0) };
    endRest();
    return id;
  }
  // Kept here too: the page may replace the global one.
  var setTimeout = global.setTimeout = function (fn, delay) {
    return addTimer(fn, delay, primordials.ArrayPrototypeSlice(arguments, 2), false);
  };
  global.setInterval = function (fn, delay) {
    return addTimer(fn, delay, primordials.ArrayPrototypeSlice(arguments, 2), true);
  };
  global.clearTimeout = global.clearInterval = function (id) { delete timers[id]; };

  // The game's start: its script, its DOMContentLoaded and load handlers,
  // and the animation frames and timers without a delay that these asked
  // for while they ran (not those that they ask for in turn), each with the
  // promise callbacks it ran. What a request's answer, input or a later
  // frame or timer runs is never part of it, however soon it comes, and
  // neither is a deferral of the browser layer's own (_morixLater). The
  // turns that run a part of the start run nothing else: a frame or timer
  // due beside them waits for the next turn, so the same game always has
  // the same start.
  var startAsking = false;
  defineProperty(global, '_morixStartAsking', { value: function (on) { startAsking = !!on; } });
  // A task of the start itself (the page's load events), whatever turn
  // queues it: it runs in a start turn, and what it asks for without a
  // delay is part of the start too.
  defineProperty(global, '_morixStartTask', {
    value: function (fn) {
      var was = startAsking;
      startAsking = true;
      addTimer(function () {
        startAsking = true;
        try {
          fn();
        } finally {
          startAsking = false;
        }
      }, 0, [], false);
      startAsking = was;
    }
  });
  defineProperty(global, '_morixLater', {
    value: function (fn) {
      var was = startAsking;
      startAsking = false;
      addTimer(fn, 0, [], false);
      startAsking = was;
    }
  });
  // Of the callbacks due now, the start's alone while any of them is due;
  // their turn is one of the start's.
  function dueNow(due, isStart) {
    var start = primordials.ArrayPrototypeFilter(due, isStart);
    if (!start.length) return due;
    morix._startTurn();
    return start;
  }
  function runTimers() {
    var time = now();
    var due = [];
    for (var id in timers) if (timers[id].due <= time) push(due, Number(id));
    due = dueNow(due, function (id) { return timers[id].start; });
    primordials.ArrayPrototypeSort(due, function (a, b) { return timers[a].due - timers[b].due || a - b; });
    for (var i = 0; i < due.length; i++) {
      var timer = timers[due[i]];
      if (!timer) continue;
      if (timer.repeat) timer.due = time + primordials.MathMax(timer.delay, 1);
      else delete timers[due[i]];
      timer.start = false;
      try {
        apply(timer.fn, window, timer.args);
      } catch (e) {
        reportListenerError(e);
      }
    }
  }

  var frameCallbacks = [];
  var nextFrameId = 1;
  global.requestAnimationFrame = function (fn) {
    if (typeof fn !== 'function')
      throw new TypeError("Failed to execute 'requestAnimationFrame' on 'Window': The callback provided as parameter 1 is not a function.");
    var id = nextFrameId++;
    push(frameCallbacks, { id: id, fn: fn, start: startAsking });
    endRest();
    return id;
  };
  global.cancelAnimationFrame = function (id) {
    for (var i = 0; i < frameCallbacks.length; i++) {
      if (frameCallbacks[i].id === id) { primordials.ArrayPrototypeSplice(frameCallbacks, i, 1); return; }
    }
  };
  // Each callback's error is reported as it happens, as a browser's console
  // shows each, and stops none of the others.
  function runAnimationFrames() {
    var callbacks = dueNow(frameCallbacks, function (callback) { return callback.start; });
    frameCallbacks = callbacks === frameCallbacks ? [] : primordials.ArrayPrototypeFilter(frameCallbacks, function (callback) {
      return !callback.start;
    });
    var time = now();
    for (var i = 0; i < callbacks.length; i++) {
      try {
        callbacks[i].fn(time);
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
  defineProperty(global, '_morixAtFrameEnd', { value: function (fn) { push(frameEnds, fn); } });

  // A page that asks for no animation frame and has no timer due lets the
  // engine's frames rest until its next timer; asking for either (from a
  // promise, an event or a request's answer too) ends the rest. A game that
  // set its own draw handler keeps every frame.
  var resting = false, drawTurns = 0, askRest = global.restFrames, askWake = global.wakeFrames;
  function restUntilNeeded() {
    if (frameCallbacks.length) return;
    var wait = -1, time = now();
    for (var id in timers) {
      var left = timers[id].due - time;
      if (left <= 0) return;
      if (wait < 0 || left < wait) wait = left;
    }
    for (var i = 0; i < beforeRest.length; i++) if (beforeRest[i]()) return;
    resting = askRest(wait, drawPage);
  }
  // Layers with work for an idle page: each is asked before the frames
  // rest, and one answering true keeps them going one more turn.
  var beforeRest = [];
  defineProperty(global, '_morixBeforeRest', { value: function (fn) { push(beforeRest, fn); } });
  // The engine's full collection, kept before a page can name its own gc.
  defineProperty(global, '_morixCollect', { value: global.gc });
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
  defineProperty(global, '_drawTurns', { get: function () { return drawTurns; } });
  morix.setOnDraw(drawPage);
  morix.setOnFrame(function () {
    runTimers();
    restUntilNeeded();
  });
  // The engine's report of an uncaught error: texts URL-encoded, the
  // source "undefined" when the error carries none, then the error itself.
  morix.onerror = function (message, source, line, column, again, error) {
    source = decodeTemp(source);
    call(dispatch, window, new ErrorEvent('error', {
      __proto__: null, cancelable: true, message: decodeTemp(message), filename: source === 'undefined' ? '' : source,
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
  var round = primordials.MathRound;
  function pagePixels(device) { return round(device / screenScale); }
  // The screen's measures in page pixels, read by the runtime through these;
  // on the window they are configurable, as a browser's are, so that a
  // page's own top-level names of theirs shadow them.
  function pageWidth() { return pagePixels(getInnerWidth()); }
  function pageHeight() { return pagePixels(getInnerHeight()); }
  function pixelRatio() { return getDevicePixelRatio() * screenScale; }
  function windowMeasure(name, read) {
    primordials.DefineProperty(global, name, { configurable: true, enumerable: true, get: read });
  }
  windowMeasure('innerWidth', pageWidth);
  windowMeasure('innerHeight', pageHeight);
  windowMeasure('devicePixelRatio', pixelRatio);
  global.screen = {};
  primordials.DefineProperty(global.screen, 'width', { get: pageWidth });
  primordials.DefineProperty(global.screen, 'height', { get: pageHeight });
  morix.setOnResize(function (width, height) {
    call(dispatch, window, makeEvent('resize', { width: width, height: height }));
  });

  // ---- media queries ----------------------------------------------------------
  // The features a game asks about, of the screen as it is; a list that
  // changes its answer on a resize tells its listeners.
  var exec = primordials.RegExpPrototypeExec;
  function matches(pattern, text) { return exec(pattern, text) !== null; }
  function mediaFeature(feature) {
    var match = exec(/^\(\s*([a-z-]+)\s*(?::\s*([^)]+?)\s*)?\)$/, feature);
    if (!match) return matches(/^(only\s+)?(all|screen)$/, feature);
    var name = match[1], value = match[2], width = pageWidth(), height = pageHeight();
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
        return pixelRatio() >= (matches(/dpi$/, value) ? number / 96 : number);
      case '-webkit-max-device-pixel-ratio': case 'max-resolution':
        return pixelRatio() <= (matches(/dpi$/, value) ? number / 96 : number);
      case 'pointer': case 'any-pointer': return value === 'coarse';
      case 'hover': case 'any-hover': return value === 'none';
      case 'prefers-color-scheme': return value === 'light';
      case 'prefers-reduced-motion': return value === 'no-preference';
      default: return false;
    }
  }
  function mediaMatches(query) {
    var split = primordials.StringPrototypeSplit, trim = primordials.StringPrototypeTrim;
    return primordials.ArrayPrototypeSome(split(query, ','), function (part) {
      var terms = primordials.StringPrototypeToLowerCase(trim(part)), negate = matches(/^not\s+/, terms);
      terms = primordials.StringPrototypeReplace(terms, /^not\s+/, '');
      var all = primordials.ArrayPrototypeEvery(split(terms, /\s+and\s+/), function (term) { return mediaFeature(trim(term)); });
      return negate ? !all : all;
    });
  }
  // Only lists with listeners are kept: games ask anew every frame.
  var mediaLists = [];
  function MediaQueryList(query) {
    call(EventTarget, this);
    primordials.Put(this, 'media', query);
    primordials.Put(this, '_matched', mediaMatches(query));
  }
  primordials.Extend(MediaQueryList, EventTarget);
  primordials.Put(MediaQueryList.prototype, '_watch', function () {
    if (primordials.ArrayPrototypeIndexOf(mediaLists, this) < 0) push(mediaLists, this);
  });
  primordials.DefineProperties(MediaQueryList.prototype, {
    matches: { get: function () { return mediaMatches(this.media); } }
  });
  defineHandlers(MediaQueryList.prototype, ['change'], function (list) { list._watch(); });
  primordials.Put(MediaQueryList.prototype, 'addEventListener', function (type, fn, options) {
    call(addListener, this, type, fn, options);
    this._watch();
  });
  primordials.Put(MediaQueryList.prototype, 'addListener', function (fn) { call(MediaQueryList.prototype.addEventListener, this, 'change', fn); });
  primordials.Put(MediaQueryList.prototype, 'removeListener', function (fn) { call(removeListener, this, 'change', fn); });
  global.MediaQueryList = MediaQueryList;
  global.matchMedia = function (query) { return new MediaQueryList(String(query)); };
  window.addEventListener('resize', function () {
    primordials.ArrayPrototypeForEach(mediaLists, function (list) {
      var matched = mediaMatches(list.media);
      if (matched === list._matched) return;
      primordials.Put(list, '_matched', matched);
      call(dispatch, list, makeEvent('change', { matches: matched, media: list.media }));
    });
  });

  // ---- location and navigator ------------------------------------------------
  function parseUrl(href) {
    var url = null;
    try { url = new URL(href); } catch (e) { }
    var location = { href: href || '', origin: url ? url.origin : '' };
    primordials.ArrayPrototypeForEach(['protocol', 'host', 'hostname', 'port', 'pathname', 'search', 'hash'], function (name) {
      primordials.Put(location, name, url ? url[name] : '');
    });
    if (url) location.href = url.href;
    return location;
  }
  // A served address whose last segment names no script and no web page
  // (an index.html, whose folder's game starts) is the folder it names,
  // with its slash, as a browser has it after the server's redirect: the
  // page's relative addresses resolve inside that folder. The query and
  // fragment stay.
  function pageAddress(href) {
    if (!matches(/^https?:\/\/[^\/]+\/./i, href)) return href;
    var cut = primordials.StringPrototypeSearch(href, /[?#]/);
    var path = cut < 0 ? href : substring(href, 0, cut);
    var last = substring(path, primordials.StringPrototypeLastIndexOf(path, '/') + 1);
    if (!last || matches(/\.js$/i, last) || matches(/\.html?$/i, last)) return href;
    console.log('page: ' + path + ' names no script; the page is the folder ' + path + '/');
    morix.setHref(path + '/' + substring(href, path.length));
    return morix.presetUrl;
  }
  var location = parseUrl(pageAddress(morix.presetUrl));
  function withoutHash(href) { return primordials.StringPrototypeReplace(href, /#.*$/, ''); }
  // Every form a browser takes (query- or fragment-only, scheme- or
  // path-relative) is resolved against this page before the engine sees it.
  // A new fragment on the same page moves within it, without a reload.
  function navigate(url, entersHistory) {
    var target = absoluteUrl(url);
    var samePage = withoutHash(target) === withoutHash(location.href) && matches(/#/, target);
    morix.setHref(target);
    if (entersHistory) history._push(morix.presetUrl);
    if (!samePage) return reloadJS();
    var old = location.href, moved = parseUrl(target);
    primordials.Put(location, '_href', moved.href);
    location.hash = moved.hash;
    if (old !== moved.href)
      call(dispatch, window, makeEvent('hashchange', { oldURL: old, newURL: moved.href }));
  }
  primordials.DefineProperty(location, '_href', { value: location.href, writable: true });
  delete location.href;
  primordials.DefineProperty(location, 'href', {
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

  // ---- the window as a browser's ------------------------------------------------
  // Of a class of its own for instanceof (the engine's global object keeps
  // its prototype), the top of its page as one in no frame, never scrolled;
  // focus and blur change nothing, the window's focus being the player's.
  function Window() { throw new TypeError('Illegal constructor'); }
  primordials.Extend(Window, EventTarget);
  primordials.DefineProperty(Window, Symbol.hasInstance, { value: function (value) { return value === window; } });
  global.Window = Window;
  global.top = global.parent = global.frames = window;
  global.scrollX = global.scrollY = global.pageXOffset = global.pageYOffset = 0;
  global.focus = global.blur = function () {};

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
  primordials.DefineProperty(EventTarget, '_inTurn', { value: inTurn });
  primordials.DefineProperty(EventTarget, '_trusted', { value: trusted });
  primordials.DefineProperty(EventTarget, '_now', { value: now });
  primordials.DefineProperty(EventTarget, '_dispatch', { value: dispatch });
  // The runtime's Event, for the layers loaded after the page may have replaced the global one.
  primordials.DefineProperty(EventTarget, '_newEvent', { value: function (type, init) { return new Event(type, init); } });
  primordials.DefineProperty(EventTarget, '_listen', { value: addListener });
  // What the request layer shares with this one.
  primordials.DefineProperty(EventTarget, '_page', {
    value: { location: location, absoluteUrl: absoluteUrl, makeEvent: makeEvent }
  });
  global._morixLayers.members('request', global, [
    'XMLHttpRequest', 'Blob', '_morixObjectUrl', '_morixBlobHolding', '_morixTextMade', 'Headers', 'Request', 'Response',
    'fetch'
  ]);
  global._morixLayers.members('request', global.URL, ['createObjectURL', 'revokeObjectURL']);
})(this);
