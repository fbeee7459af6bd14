// What a desktop browser adds to the touches and the mouse of the page:
// the keyboard, the wheel, double clicks and the context menu, and the
// focused element the keys go to.
(function (global) {
  'use strict';

  var window = global;
  var primordials = global._morixPrimordials;
  var exec = primordials.RegExpPrototypeExec, test = primordials.RegExpPrototypeTest;
  var call = primordials.FunctionPrototypeCall;
  var sendEvent = global.EventTarget._dispatch;
  function dispatch(target, event) { return call(sendEvent, target, event); }
  var document = global.document;
  var pointer = document._pointer;
  var inTurn = global.EventTarget._inTurn;
  var MouseEvent = global.MouseEvent;
  var KeyboardEvent = global.KeyboardEvent;
  var HTMLElement = global.HTMLElement;

  // ---- focus -------------------------------------------------------------------
  // Keys go to the element last focused while it is in the page, else to
  // the body.
  var focused = null;
  function inPage(element) {
    for (var at = element; at; at = at.parentNode) if (at === document) return true;
    return false;
  }
  primordials.Put(HTMLElement.prototype, 'focus', function () { focused = this; });
  primordials.Put(HTMLElement.prototype, 'blur', function () { if (focused === this) focused = null; });
  primordials.DefineProperty(document, 'activeElement', {
    configurable: true, enumerable: true,
    get: function () { return focused && inPage(focused) ? focused : document.body; }
  });
  document.hasFocus = function () { return true; };

  // ---- keys ----------------------------------------------------------------------
  // The window's keys: ("keydown" | "keyup" <code> <key>, key code, flags),
  // the flags 1 shift, 2 control, 4 alt, 8 meta, 16 a held key's repeat.
  // A key down that types a character (or Enter) is followed by keypress
  // unless the page cancelled the key down or control, alt or meta is held.
  var SIDE_KEYS = /^(Shift|Control|Alt|Meta)(Left|Right)$/;
  function keyLocation(code) {
    var side = exec(SIDE_KEYS, code);
    if (side) return side[2] === 'Left' ? 1 : 2;
    return test(/^Numpad/, code) ? 3 : 0;
  }
  function typedCode(key) {
    if (key === 'Enter') return 13;
    var point = primordials.StringPrototypeCodePointAt(key, 0);
    return key.length === (point > 0xffff ? 2 : 1) ? point : 0;
  }
  function keyInit(key, code, keyCode, flags) {
    return {
      __proto__: null, bubbles: true, cancelable: true, key: key, code: code, location: keyLocation(code),
      repeat: (flags & 16) !== 0, keyCode: keyCode, which: keyCode, shiftKey: (flags & 1) !== 0,
      ctrlKey: (flags & 2) !== 0, altKey: (flags & 4) !== 0, metaKey: (flags & 8) !== 0
    };
  }
  // The modifiers held after a key: the flags say which were held before
  // it, the key itself may be one.
  var MODIFIER_OF = { __proto__: null, Shift: 'shiftKey', Control: 'ctrlKey', Alt: 'altKey', Meta: 'metaKey' };
  function noteModifiers(type, key, init) {
    var held = pointer.modifiers;
    primordials.ArrayPrototypeForEach(['shiftKey', 'ctrlKey', 'altKey', 'metaKey'], function (name) { held[name] = init[name]; });
    if (MODIFIER_OF[key]) held[MODIFIER_OF[key]] = type === 'keydown';
  }
  function onKey(name, keyCode, flags) {
    var parts = exec(/^(keydown|keyup) (\S+) ([\s\S]+)$/, String(name));
    if (!parts) return;
    var type = parts[1], code = parts[2], key = parts[3];
    var init = keyInit(key, code, keyCode | 0, flags | 0);
    noteModifiers(type, key, init);
    var target = document.activeElement;
    var kept = false;
    var typed = typedCode(key);
    inTurn([
      function () { kept = dispatch(target, pointer.trusted(new KeyboardEvent(type, init))); },
      function () {
        if (type !== 'keydown' || !kept || !typed || init.ctrlKey || init.altKey || init.metaKey) return;
        init.keyCode = init.which = init.charCode = typed;
        dispatch(target, pointer.trusted(new KeyboardEvent('keypress', init)));
      }
    ]);
  }
  morix.setKeyEvtFunction(onKey);

  // ---- the wheel -----------------------------------------------------------------
  function WheelEvent(type, init) {
    call(MouseEvent, this, type, init);
    primordials.Put(this, 'deltaX', init && init.deltaX || 0);
    primordials.Put(this, 'deltaY', init && init.deltaY || 0);
    primordials.Put(this, 'deltaZ', init && init.deltaZ || 0);
    primordials.Put(this, 'deltaMode', init && init.deltaMode || 0);
  }
  primordials.Extend(WheelEvent, MouseEvent);
  primordials.Put(WheelEvent, 'DOM_DELTA_PIXEL', 0);
  primordials.Put(WheelEvent, 'DOM_DELTA_LINE', 1);
  primordials.Put(WheelEvent, 'DOM_DELTA_PAGE', 2);
  global.WheelEvent = WheelEvent;

  // A turn of the wheel in pixels: wheel, then the older mousewheel (120 a
  // notch, up positive) unless the page cancelled the wheel.
  var NOTCH_PIXELS = 100, NOTCH_DELTA = 120;
  var buttonsHeld = 0;
  function onWheel(across, x, y, down) {
    var target = pointer.target(pointer.css(x), pointer.css(y));
    var init = pointer.withModifiers({
      bubbles: true, cancelable: true, clientX: pointer.css(x), clientY: pointer.css(y),
      screenX: pointer.css(x), screenY: pointer.css(y), buttons: buttonsHeld,
      deltaX: across, deltaY: down, deltaMode: 0
    });
    if (!dispatch(target, pointer.trusted(new WheelEvent('wheel', init)))) return;
    var legacy = pointer.trusted(new MouseEvent('mousewheel', init));
    primordials.Put(legacy, 'wheelDeltaX', -across * NOTCH_DELTA / NOTCH_PIXELS);
    primordials.Put(legacy, 'wheelDeltaY', -down * NOTCH_DELTA / NOTCH_PIXELS);
    primordials.Put(legacy, 'wheelDelta', legacy.wheelDeltaY);
    dispatch(target, legacy);
  }

  // ---- clicks --------------------------------------------------------------------
  // The second click of a run is a double click.
  pointer.clicked = function (target, x, y, count) {
    if (count === 2) dispatch(target, pointer.mouseEvent('dblclick', x, y, 0, 0, null, 2));
  };

  // The right button's press opens the context menu, as on this desktop.
  function contextMenu(x, y, buttons) {
    var menu = pointer.mouseEvent('contextmenu', pointer.css(x), pointer.css(y), 2, buttons, null);
    dispatch(pointer.target(pointer.css(x), pointer.css(y)), menu);
  }

  morix.setMouseEvtFunction(function (button, name, x, y, buttons) {
    if (pointer.cursorAt) pointer.cursorAt(pointer.target(pointer.css(x), pointer.css(y)));
    if (name === 'wheel') return onWheel(button, x, y, buttons);
    buttonsHeld = buttons;
    inTurn([
      function () { pointer.onMouse(button, name, x, y, buttons); },
      function () { if (name === 'mousedown' && button === 2) contextMenu(x, y, buttons); }
    ]);
  });
})(this);

// ---- the window's title, full screen and cursor ------------------------------------
(function (global) {
  'use strict';

  var primordials = global._morixPrimordials;
  var trim = primordials.StringPrototypeTrim;
  var document = global.document;
  var HTMLElement = global.HTMLElement;
  var Event = global.Event;
  var sendEvent = global.EventTarget._dispatch;
  function tellWindow(method, value) {
    morix.callMethod(-1, false, 'MorixPage', method, primordials.JSONText([value]));
  }

  // The window's title follows the page's; an empty one is the program's.
  var title = '';
  primordials.DefineProperty(document, 'title', {
    configurable: true, enumerable: true,
    get: function () { return title; },
    set: function (value) {
      value = trim(primordials.StringPrototypeReplace(String(value), /\s+/g, ' '));
      if (value === title) return;
      title = value;
      tellWindow('title:', value);
    }
  });

  // Full screen is the window's: the page asks, the window's change answers
  // with fullscreenchange at the element that asked (at the document when
  // the player turned it with F11).
  var fullscreen = null, asking = null;
  function ask(element, on) {
    asking = element;
    tellWindow('fullscreen:', on);
    return primordials.PromiseResolve();
  }
  primordials.Put(HTMLElement.prototype, 'requestFullscreen', function () { return ask(this, true); });
  primordials.Put(HTMLElement.prototype, 'webkitRequestFullscreen', HTMLElement.prototype.requestFullscreen);
  document.exitFullscreen = function () { return ask(fullscreen, false); };
  document.webkitExitFullscreen = document.exitFullscreen;
  document.fullscreenEnabled = document.webkitFullscreenEnabled = true;
  function fullscreenElement() { return fullscreen; }
  primordials.DefineProperty(document, 'fullscreenElement', { configurable: true, get: fullscreenElement });
  primordials.DefineProperty(document, 'webkitFullscreenElement', { configurable: true, get: fullscreenElement });
  primordials.DefineProperty(document, 'fullscreen', { configurable: true, get: function () { return !!fullscreen; } });
  primordials.DefineProperty(document, '_hostScreen', {
    value: function (on) {
      var changed = fullscreen || asking || document.documentElement || document;
      fullscreen = on ? (asking || document.documentElement || document.body) : null;
      asking = null;
      primordials.FunctionPrototypeCall(sendEvent, changed, new Event('fullscreenchange', { __proto__: null, bubbles: true }));
    }
  });

  // The pointer over the game takes the cursor of the element under it,
  // which inherits its parents', looked at as the mouse moves.
  var cursor = 'auto';
  document._pointer.cursorAt = function (target) {
    var wanted = global._morixLayout.inherited(target, 'cursor', 'auto');
    wanted = primordials.ArrayPrototypePop(primordials.StringPrototypeSplit(trim(String(wanted)), /[\s,]+/));
    if (wanted === cursor) return;
    cursor = wanted;
    tellWindow('cursor:', wanted);
  };

  // ---- the window stays extensible -----------------------------------------------
  // A browser's window refuses to be made non-extensible: Object's
  // preventExtensions, seal and freeze of it throw and
  // Reflect.preventExtensions answers false, and it keeps every member as it
  // was. So the names the runtime gives it later, the layers loaded at first
  // use and the callbacks of the engine, always find their place.
  function refusingTheWindow(owner, name, refusal) {
    var original = owner[name];
    var made = { [name](target) {
      return target === window ? refusal() : primordials.ReflectApply(original, owner, arguments);
    } }[name];
    primordials.DefineProperty(owner, name, { value: made, writable: true, configurable: true });
  }
  function cannotLock() { throw new TypeError('The window cannot be made non-extensible'); }
  var ObjectMade = primordials.Object, ReflectMade = global.Reflect;
  refusingTheWindow(ObjectMade, 'preventExtensions', cannotLock);
  refusingTheWindow(ObjectMade, 'seal', cannotLock);
  refusingTheWindow(ObjectMade, 'freeze', cannotLock);
  refusingTheWindow(ReflectMade, 'preventExtensions', function () { return false; });
})(this);
