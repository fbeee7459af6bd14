// The page a game sees: the document with its html and body elements, the
// element classes engines test with instanceof, the page's load and
// visibility events, and input delivered to the canvas as a browser does.
// It is the surface engines use, not a DOM: elements keep their children
// and a few attributes, and every element's box is the screen.
(function (global) {
  'use strict';

  var window = global;
  // Taken before the page runs, which may replace the global one.
  var setTimeout = global.setTimeout;
  var EventTarget = global.EventTarget;
  var Event = global.Event;
  var inTurn = EventTarget._inTurn;
  var trusted = EventTarget._trusted;
  var HTML_NS = 'http://www.w3.org/1999/xhtml';

  function domError(name, message) {
    var error = new Error(message);
    error.name = name;
    return error;
  }
  function inherit(Child, Parent) {
    Child.prototype = Object.create(Parent.prototype);
    Child.prototype.constructor = Child;
  }
  function screenBox() {
    var width = global.innerWidth, height = global.innerHeight;
    return { x: 0, y: 0, left: 0, top: 0, right: width, bottom: height, width: width, height: height };
  }

  // ---- input event classes ---------------------------------------------------
  function assign(event, defaults, init) {
    Object.keys(defaults).forEach(function (key) {
      event[key] = init && init[key] !== undefined ? init[key] : defaults[key];
    });
  }
  var MOUSE_FIELDS = {
    screenX: 0, screenY: 0, clientX: 0, clientY: 0, movementX: 0, movementY: 0, button: 0,
    buttons: 0, detail: 0, ctrlKey: false, shiftKey: false, altKey: false, metaKey: false,
    relatedTarget: null
  };
  var POINTER_FIELDS = {
    pointerId: 0, pointerType: '', isPrimary: false, width: 1, height: 1, pressure: 0,
    tangentialPressure: 0, tiltX: 0, tiltY: 0, twist: 0
  };
  var TOUCH_EVENT_FIELDS = {
    touches: [], targetTouches: [], changedTouches: [], ctrlKey: false, shiftKey: false,
    altKey: false, metaKey: false
  };
  var TOUCH_FIELDS = {
    identifier: 0, target: null, clientX: 0, clientY: 0, screenX: 0, screenY: 0, radiusX: 1,
    radiusY: 1, rotationAngle: 0, force: 1
  };

  var KEYBOARD_FIELDS = {
    key: '', code: '', location: 0, repeat: false, isComposing: false, keyCode: 0, charCode: 0,
    which: 0, detail: 0, ctrlKey: false, shiftKey: false, altKey: false, metaKey: false
  };
  var MODIFIER_FIELDS = { Control: 'ctrlKey', Shift: 'shiftKey', Alt: 'altKey', Meta: 'metaKey' };
  function KeyboardEvent(type, init) {
    Event.call(this, type, init);
    assign(this, KEYBOARD_FIELDS, init);
  }
  inherit(KeyboardEvent, Event);
  KeyboardEvent.prototype.getModifierState = function (name) { return !!this[MODIFIER_FIELDS[name]]; };
  KeyboardEvent.DOM_KEY_LOCATION_STANDARD = 0;
  KeyboardEvent.DOM_KEY_LOCATION_LEFT = 1;
  KeyboardEvent.DOM_KEY_LOCATION_RIGHT = 2;
  KeyboardEvent.DOM_KEY_LOCATION_NUMPAD = 3;

  function MouseEvent(type, init) {
    Event.call(this, type, init);
    assign(this, MOUSE_FIELDS, init);
  }
  inherit(MouseEvent, Event);
  function boxLeft(event) { return event.target ? event.target.getBoundingClientRect().left : 0; }
  function boxTop(event) { return event.target ? event.target.getBoundingClientRect().top : 0; }
  Object.defineProperties(MouseEvent.prototype, {
    x: { get: function () { return this.clientX; } },
    y: { get: function () { return this.clientY; } },
    pageX: { get: function () { return this.clientX; } },
    pageY: { get: function () { return this.clientY; } },
    offsetX: { get: function () { return this.clientX - boxLeft(this); } },
    offsetY: { get: function () { return this.clientY - boxTop(this); } }
  });

  function PointerEvent(type, init) {
    MouseEvent.call(this, type, init);
    assign(this, POINTER_FIELDS, init);
  }
  inherit(PointerEvent, MouseEvent);

  function Touch(init) {
    assign(this, TOUCH_FIELDS, init);
    this.pageX = this.clientX;
    this.pageY = this.clientY;
  }

  function TouchEvent(type, init) {
    Event.call(this, type, init);
    assign(this, TOUCH_EVENT_FIELDS, init);
  }
  inherit(TouchEvent, Event);

  // ---- elements ------------------------------------------------------------------
  function HTMLElement(tag) {
    EventTarget.call(this);
    this.tagName = this.nodeName = String(tag).toUpperCase();
    this.nodeType = 1;
    this.id = '';
    this.className = '';
    this.style = {};
    this.childNodes = [];
    this.parentNode = null;
    this._attributes = Object.create(null);
  }
  inherit(HTMLElement, EventTarget);
  var E = HTMLElement.prototype;
  // Every element takes the screen's box; writes of the sizes are ignored.
  function screenSide(side) {
    return { get: function () { return screenBox()[side]; }, set: function () {} };
  }
  Object.defineProperties(E, {
    children: { get: function () { return this.childNodes; } },
    parentElement: {
      get: function () { return this.parentNode instanceof HTMLElement ? this.parentNode : null; }
    },
    ownerDocument: { get: function () { return document; } },
    isConnected: { get: function () { return inDocument(this); } },
    clientWidth: screenSide('width'),
    clientHeight: screenSide('height'),
    offsetWidth: screenSide('width'),
    offsetHeight: screenSide('height')
  });
  E.ontouchstart = null;
  E._eventParent = function () { return this.parentNode || document; };
  E.getBoundingClientRect = screenBox;
  E.getRootNode = function () { return document; };
  E.focus = E.blur = function () {};
  // Input goes to the canvas whatever the capture.
  E.setPointerCapture = E.releasePointerCapture = function () {};
  E.hasPointerCapture = function () { return false; };

  function attributeField(name) {
    return name === 'id' ? 'id' : name === 'class' ? 'className' : null;
  }
  E.setAttribute = function (name, value) {
    name = String(name).toLowerCase();
    var field = attributeField(name);
    if (field) this[field] = String(value);
    else this._attributes[name] = String(value);
  };
  E.getAttribute = function (name) {
    name = String(name).toLowerCase();
    var field = attributeField(name);
    if (field) return this[field] || null;
    return name in this._attributes ? this._attributes[name] : null;
  };
  E.removeAttribute = function (name) {
    name = String(name).toLowerCase();
    var field = attributeField(name);
    if (field) this[field] = '';
    else delete this._attributes[name];
  };

  function detach(node) {
    var parent = node.parentNode;
    if (parent) {
      var at = parent.childNodes.indexOf(node);
      if (at >= 0) parent.childNodes.splice(at, 1);
    }
    node.parentNode = null;
    // Media elements pause once out of the document.
    if (parent && typeof node._onRemoved === 'function') node._onRemoved();
  }
  function insert(parent, node, before, what) {
    if (!(node instanceof HTMLElement))
      throw new TypeError("Failed to execute '" + what + "' on 'Node': parameter 1 is not of type 'Node'.");
    for (var up = parent; up; up = up.parentNode) {
      if (up === node)
        throw domError('HierarchyRequestError', "Failed to execute '" + what +
                       "' on 'Node': The new child element contains the parent.");
    }
    if (before && before.parentNode !== parent)
      throw domError('NotFoundError', "Failed to execute '" + what + "' on 'Node': The node " +
                     'before which the new node is to be inserted is not a child of this node.');
    if (node === before) return node;
    detach(node);
    var at = before ? parent.childNodes.indexOf(before) : parent.childNodes.length;
    parent.childNodes.splice(at, 0, node);
    node.parentNode = parent;
    if (inDocument(parent)) noteConnected(node);
    return node;
  }
  E.appendChild = function (node) { return insert(this, node, null, 'appendChild'); };
  E.insertBefore = function (node, before) { return insert(this, node, before || null, 'insertBefore'); };
  E.removeChild = function (node) {
    if (!node || node.parentNode !== this)
      throw domError('NotFoundError', "Failed to execute 'removeChild' on 'Node': The node to " +
                     'be removed is not a child of this node.');
    detach(node);
    return node;
  };
  E.remove = function () { detach(this); };
  E.replaceChild = function (node, old) {
    if (!old || old.parentNode !== this)
      throw domError('NotFoundError', "Failed to execute 'replaceChild' on 'Node': The node to " +
                     'be replaced is not a child of this node.');
    if (node === old) return old;
    insert(this, node, old, 'replaceChild');
    detach(old);
    return old;
  };
  // The nodes of append, prepend and replaceWith; text arguments are left
  // out, as the page keeps no text nodes.
  function nodeArguments(args) {
    return Array.prototype.filter.call(args, function (node) { return typeof node !== 'string'; });
  }
  E.append = function () {
    var parent = this;
    nodeArguments(arguments).forEach(function (node) { insert(parent, node, null, 'append'); });
  };
  E.prepend = function () {
    var parent = this, first = this.childNodes[0] || null;
    nodeArguments(arguments).forEach(function (node) {
      if (node !== first) insert(parent, node, first, 'prepend');
    });
  };
  E.replaceWith = function () {
    var parent = this.parentNode, self = this, kept = false;
    if (!(parent instanceof HTMLElement)) return;
    nodeArguments(arguments).forEach(function (node) {
      if (node === self) kept = true;
      else insert(parent, node, self, 'replaceWith');
    });
    if (!kept) detach(this);
  };

  // The first canvas made, the first that made a WebGL context and the
  // first 2D canvas that drew stand in for a page that never puts one into
  // the document. They are kept until the budget would refuse memory, then
  // only named: a canvas the page dropped goes then with its pixels and GL
  // memory, and the next one made stands in.
  var keepWeakly = global._morixKeepWeakly, weaklyKept = global._morixWeaklyKept, standIns = {};
  function standIn(slot, canvas) {
    if (weaklyKept(slot)) return;
    keepWeakly(slot, canvas);
    standIns[slot] = canvas;
  }
  function keptStandIn(slot) { return standIns[slot] || weaklyKept(slot); }
  Object.defineProperty(global, '_morixLetGoOfStandIns', { value: function () { standIns = {}; } });
  function HTMLCanvasElement() {
    HTMLElement.call(this, 'canvas');
    standIn('firstCanvas', this);
  }
  inherit(HTMLCanvasElement, HTMLElement);
  function HTMLImageElement() { HTMLElement.call(this, 'img'); }
  inherit(HTMLImageElement, HTMLElement);
  function HTMLVideoElement() { HTMLElement.call(this, 'video'); }
  inherit(HTMLVideoElement, HTMLElement);
  function HTMLAudioElement() { HTMLElement.call(this, 'audio'); }
  inherit(HTMLAudioElement, HTMLElement);
  var ELEMENT_CLASSES = {
    canvas: HTMLCanvasElement, img: HTMLImageElement, video: HTMLVideoElement, audio: HTMLAudioElement
  };

  // ---- the document ------------------------------------------------------------------
  var document = new EventTarget();
  document.nodeType = 9;
  document.nodeName = '#document';
  document.readyState = 'loading';
  document.hidden = false;
  document.visibilityState = 'visible';
  document.ontouchstart = null;
  document.location = global.location;
  document.URL = global.location.href;
  // With no <base> element, relative URLs resolve against the page's own.
  Object.defineProperty(document, 'baseURI', { enumerable: true, get: function () { return location.href; } });
  document._eventParent = function () { return window; };
  var html = new HTMLElement('html');
  var head = new HTMLElement('head');
  var body = new HTMLElement('body');
  document.documentElement = html;
  document.head = head;
  document.body = body;
  document.childNodes = [html];
  html.parentNode = document;
  html.appendChild(head);
  html.appendChild(body);

  document.createElement = function (tag) {
    var name = String(tag).toLowerCase();
    var Class = ELEMENT_CLASSES[name];
    return Class ? new Class() : new HTMLElement(name);
  };
  // Other namespaces (SVG, MathML) give plain elements; looked up late, so
  // that the canvas the WebGL layer makes comes out of both.
  document.createElementNS = function (namespace, name) {
    if (namespace === HTML_NS) return document.createElement(name);
    var element = new HTMLElement(name);
    element.tagName = element.nodeName = String(name);
    element.namespaceURI = namespace === null ? null : String(namespace);
    return element;
  };
  function findId(node, id) {
    for (var i = 0; i < node.childNodes.length; i++) {
      var child = node.childNodes[i];
      if (child.id === id) return child;
      var found = findId(child, id);
      if (found) return found;
    }
    return null;
  }
  document.getElementById = function (id) {
    id = String(id);
    return html.id === id ? html : findId(html, id);
  };

  // ---- canvases ----------------------------------------------------------------------
  // Each context kind comes from its own layer, loaded at the first
  // getContext of that kind. At the end of each frame the screen shows
  // every canvas of the document that has a context and is not hidden
  // (display, the hidden attribute, visibility, opacity 0, on it or a
  // parent), in document order (z-index first), each at its box and with
  // its opacity times its parents'. A page with no such canvas, and no
  // canvas it ever put into the document, is shown its first canvas that
  // made a WebGL context, else its first 2D canvas that drew.
  var layers = global._morixLayers;
  function inDocument(node) {
    for (; node; node = node.parentNode) if (node === document) return true;
    return false;
  }
  function noteConnected(node) {
    if (node.tagName === 'SCRIPT') runScriptElement(node);
    if (node._isCanvas) node._wasInDocument = true;
    for (var i = 0; i < node.childNodes.length; i++) noteConnected(node.childNodes[i]);
  }
  // A script element with a source runs its file once it is in the
  // document, as a browser's does: read as the page's other files are (a
  // served game's through its cache), run under its address, then "load";
  // a file that cannot be read is told and gives "error". The script's own
  // errors are reported as any script's.
  function runScriptElement(element) {
    var src = element.src || element.getAttribute('src');
    if (!src || element._scriptStarted || !inDocument(element)) return;
    element._scriptStarted = true;
    var url = EventTarget._page.absoluteUrl(src);
    var request = new global.XMLHttpRequest();
    request.open('GET', url);
    request.onload = function () {
      if (request.status >= 200 && request.status < 300 && typeof request.responseText === 'string') {
        evalJS(request.responseText, url);
        return element.dispatchEvent(new Event('load'));
      }
      scriptNotRead(element, url, 'HTTP ' + request.status);
    };
    request.onerror = function () { scriptNotRead(element, url, 'no answer'); };
    request.send();
  }
  function scriptNotRead(element, url, why) {
    console.error('script element: ' + url + ' could not be loaded (' + why + ')');
    element.dispatchEvent(new Event('error'));
  }
  // The contexts say when their canvas drew on its own pixels.
  Object.defineProperty(global, '_morixCanvasDrew', {
    value: function (canvas) {
      if (canvas && canvas._context2d && !canvas._context) standIn('first2DDrawn', canvas);
    }
  });

  // ---- styles ----
  // A style property as the page set it: on the style object, in its
  // cssText, or in the style attribute (the last one written wins there).
  function camel(name) { return name.replace(/-([a-z])/g, function (m, c) { return c.toUpperCase(); }); }
  function declared(text, name) {
    var found, re = /([a-zA-Z-]+)\s*:\s*([^;]*)/g, m;
    while ((m = re.exec(String(text)))) if (m[1].toLowerCase() === name) found = m[2];
    return found;
  }
  function styleOf(element, name) {
    var style = element.style || {}, value = style[camel(name)];
    if (value === undefined || value === null || value === '') value = declared(style.cssText || '', name);
    if ((value === undefined || value === '') && element._attributes) value = declared(element._attributes.style || '', name);
    return value === undefined || value === null ? '' : String(value).trim().toLowerCase();
  }
  function hiddenByIt(element) {
    if (element.hidden === true || element._attributes.hidden !== undefined) return true;
    if (styleOf(element, 'display') === 'none') return true;
    var opacity = styleOf(element, 'opacity');
    return opacity !== '' && Number(opacity) === 0;
  }
  function isHidden(element) {
    var visibility = '';
    for (var at = element; at instanceof HTMLElement; at = at.parentNode) {
      if (hiddenByIt(at)) return true;
      if (!visibility) visibility = styleOf(at, 'visibility');
    }
    return visibility === 'hidden' || visibility === 'collapse';
  }
  // A length in CSS pixels: px, a plain number, a percentage of along, vw
  // and vh; NaN for anything else.
  function cssLength(value, along) {
    var m = /^(-?[0-9.]+)(px|%|vw|vh)?$/.exec(value);
    if (!m) return NaN;
    var n = Number(m[1]);
    if (m[2] === '%') return n * along / 100;
    if (m[2] === 'vw') return n * global.innerWidth / 100;
    if (m[2] === 'vh') return n * global.innerHeight / 100;
    return n;
  }
  function cssOffset(element, name, along) {
    var value = cssLength(styleOf(element, name), along);
    return value === value ? value : 0;
  }
  // The canvas's box in CSS pixels. There is no CSS layout: the page flows
  // from the screen's top left, and an element is moved by its margins and,
  // when positioned, by its left and top, with its parents'. Its size is the
  // style's width and height, else its own size, as an unstyled canvas is;
  // on a high-density screen a canvas too large for the screen in points (a
  // page that sized it by devicePixelRatio and left its style alone) is
  // taken as sized in device pixels.
  function canvasBox(canvas) {
    var screen = screenBox(), scale = global.devicePixelRatio || 1;
    var width = canvas.width, height = canvas.height;
    if (scale !== 1 && !(width <= screen.width + 1 && height <= screen.height + 1)) {
      width /= scale;
      height /= scale;
    }
    var styledWidth = cssLength(styleOf(canvas, 'width'), screen.width);
    var styledHeight = cssLength(styleOf(canvas, 'height'), screen.height);
    if (styledWidth > 0) width = styledWidth;
    if (styledHeight > 0) height = styledHeight;
    var left = 0, top = 0;
    for (var at = canvas; at instanceof HTMLElement; at = at.parentNode) {
      left += cssOffset(at, 'margin-left', screen.width);
      top += cssOffset(at, 'margin-top', screen.width);
      if (/^(absolute|fixed|relative)$/.test(styleOf(at, 'position'))) {
        left += cssOffset(at, 'left', screen.width);
        top += cssOffset(at, 'top', screen.height);
      }
    }
    return { x: left, y: top, left: left, top: top, right: left + width, bottom: top + height,
             width: width, height: height };
  }
  // The canvas's opacity times its parents', each held to 0..1; one that
  // is no number counts as 1.
  function opacityOf(element) {
    var opacity = 1;
    for (var at = element; at instanceof HTMLElement; at = at.parentNode) {
      var m = /^([-+]?[0-9.]+(?:e[-+]?[0-9]+)?)(%?)$/.exec(styleOf(at, 'opacity'));
      var n = m ? Number(m[1]) / (m[2] ? 100 : 1) : NaN;
      if (n === n) opacity *= Math.min(1, Math.max(0, n));
    }
    return opacity;
  }
  // The nearest z-index set on the canvas or a parent; 0 where none is.
  function zIndex(element) {
    for (var at = element; at instanceof HTMLElement; at = at.parentNode) {
      var z = parseInt(styleOf(at, 'z-index'), 10);
      if (z === z) return z;
    }
    return 0;
  }
  // The canvases of the document the screen shows, bottom first.
  function shownCanvases() {
    var found = [];
    (function walk(node) {
      for (var i = 0; i < node.childNodes.length; i++) {
        var child = node.childNodes[i];
        if (hiddenByIt(child)) continue;
        if (child._isCanvas && (child._context || child._context2d) && !isHidden(child)) found.push(child);
        walk(child);
      }
    })(html);
    var order = found.map(function (canvas, at) { return { canvas: canvas, at: at, z: zIndex(canvas) }; });
    order.sort(function (a, b) { return a.z - b.z || a.at - b.at; });
    return order.map(function (one) { return one.canvas; });
  }
  // Else the stand-in, read anew each time.
  function shownNow() {
    if (shown.length) return shown;
    var canvas = keptStandIn('firstWebGLCanvas') || keptStandIn('first2DDrawn');
    return canvas && !canvas._wasInDocument ? [canvas] : [];
  }
  var shown = [];
  global._morixAtFrameEnd(function () {
    shown = shownCanvases();
    var showing = shownNow();
    if (!layers.loaded('webgl') && !showing.length) return;
    var contexts = [];
    showing.forEach(function (canvas) {
      var gl = canvas._context || layers.use('2d')._present(canvas);
      if (gl) contexts.push({ gl: gl, box: canvasBox(canvas), opacity: opacityOf(canvas) });
    });
    if (layers.loaded('webgl')) layers.use('webgl')._showLayers(contexts);
  });
  function sizeProperty(canvas, name, initial) {
    var value = initial;
    Object.defineProperty(canvas, name, {
      configurable: true, enumerable: true,
      get: function () { return value; },
      set: function (v) {
        value = Math.max(0, Number(v) >>> 0);
        if (canvas._context) canvas._context._resize(canvas.width, canvas.height);
      }
    });
  }
  function getContext(kind, options) {
    if (kind === '2d') {
      var make2D = layers.use('2d');
      return make2D ? make2D(this) : null;
    }
    kind = String(kind);
    if (kind !== 'webgl' && kind !== 'experimental-webgl') return null;
    if (!this._context) {
      this._context = layers.use('webgl')(this, options);
      standIn('firstWebGLCanvas', this);
    }
    return this._context;
  }
  // As in a browser, a canvas the page never sizes has a 300x150 drawing
  // buffer; clientWidth/clientHeight stay the screen's (there is no CSS),
  // so pages sizing it from them fill the screen.
  function makeCanvas(canvas) {
    canvas._isCanvas = true;
    sizeProperty(canvas, 'width', 300);
    sizeProperty(canvas, 'height', 150);
    canvas.clientWidth = global.innerWidth;
    canvas.clientHeight = global.innerHeight;
    canvas.getContext = getContext;
    canvas.getBoundingClientRect = function () { return canvasBox(canvas); };
    canvas._pixels = function () { return this._context2d ? this._context2d._pixels() : null; };
    canvas._readPixels = readCanvasPixels;
    canvas.toDataURL = toDataURL;
    canvas.toBlob = toBlob;
    return canvas;
  }
  // A canvas's w x h RGBA pixels, zeroed and charged to the memory budget;
  // null past the largest canvas browsers back (sides to 32,767 pixels,
  // 268,435,456 pixels in all) or past the budget.
  var kMaxCanvasSide = 32767, kMaxCanvasArea = 268435456;
  function canvasPixels(w, h) {
    if (!(w >= 0 && h >= 0) || w > kMaxCanvasSide || h > kMaxCanvasSide || w * h > kMaxCanvasArea) return null;
    var block = global._morixChargedBuffer(w * h * 4);
    if (!block) {
      global._morixLetGoOfStandIns();
      if (layers.loaded('webgl')) layers.use('webgl')._reclaim();
      block = global._morixChargedBuffer(w * h * 4);
    }
    return block ? new Uint8Array(block) : null;
  }
  Object.defineProperty(global, '_morixCanvasPixels', { value: canvasPixels });
  // The canvas as an image: straight RGBA rows from the top, blank when it
  // has no context yet, none (0x0) when it cannot have pixels.
  function readCanvasPixels() {
    if (this._context && typeof this._context._canvasPixels === 'function') return this._context._canvasPixels();
    var own = this._pixels();
    if (own) return own;
    var w = this.width | 0, h = this.height | 0, data = canvasPixels(w, h);
    return data ? { width: w, height: h, data: data } : { width: 0, height: 0, data: new Uint8Array(0) };
  }
  // PNG, or JPEG when asked for (quality from 0 to 1, 0.92 otherwise), with
  // what the encoder and the text take charged to the memory budget while
  // they are made; "data:," for a canvas with no pixels, or an export the
  // budget has no room for, as in a browser; toBlob gives null then.
  function exported(canvas, type, quality, encode) {
    var image = canvas._readPixels();
    if (!image.width || !image.height) return null;
    var jpeg = String(type).toLowerCase() === 'image/jpeg';
    if (!(typeof quality === 'number' && quality >= 0 && quality <= 1)) quality = 0.92;
    return encode(jpeg ? 'image/jpeg' : 'image/png', jpeg ? Math.max(quality, 0.01) : 0, image.data,
                  image.width, image.height);
  }
  function toDataURL(type, quality) {
    var url = exported(this, type, quality, global.morixToBase64);
    return url && url !== 'data:' ? url : 'data:,';
  }
  function toBlob(callback, type, quality) {
    if (typeof callback !== 'function') throw new TypeError("Failed to execute 'toBlob': the callback is not a function");
    var jpeg = String(type).toLowerCase() === 'image/jpeg';
    var bytes = exported(this, type, quality, global._morixEncodePixels);
    setTimeout(function () {
      callback(bytes ? global._morixBlobHolding(bytes, jpeg ? 'image/jpeg' : 'image/png') : null);
    }, 0);
  }
  var createElement = document.createElement;
  document.createElement = function (tag) {
    var element = createElement.apply(document, arguments);
    if (String(tag).toLowerCase() === 'canvas') makeCanvas(element);
    return element;
  };
  // ---- selectors -----------------------------------------------------------------------
  // Ids, tags, classes and their compounds, joined by descendant spaces or
  // listed with commas; other selectors match nothing and say so once.
  var unsupportedSelectors = Object.create(null);
  function compoundTest(text) {
    var parts = /^(\*|[A-Za-z][\w-]*)?((?:[#.][\w-]+)*)$/.exec(text);
    if (!parts) {
      if (!unsupportedSelectors[text]) console.warn('querySelector: only ids, tags and classes are matched, not ' + text);
      unsupportedSelectors[text] = true;
      return function () { return false; };
    }
    var tag = parts[1] && parts[1] !== '*' ? parts[1].toUpperCase() : null;
    var simple = parts[2].match(/[#.][\w-]+/g) || [];
    return function (element) {
      if (tag && element.tagName !== tag) return false;
      return simple.every(function (one) {
        var name = one.slice(1);
        if (one.charAt(0) === '#') return element.id === name;
        return (' ' + element.className + ' ').replace(/\s+/g, ' ').indexOf(' ' + name + ' ') >= 0;
      });
    };
  }
  function selectorTest(selector) {
    var chains = String(selector).split(',').map(function (one) {
      var text = one.trim();
      if (!text) throw domError('SyntaxError', "Failed to execute 'querySelector': '" + selector + "' is not a valid selector.");
      return text.split(/\s+/).map(compoundTest);
    });
    return function (element) {
      return chains.some(function (tests) {
        if (!tests[tests.length - 1](element)) return false;
        var at = element.parentNode;
        for (var i = tests.length - 2; i >= 0; i--) {
          while (at instanceof HTMLElement && !tests[i](at)) at = at.parentNode;
          if (!(at instanceof HTMLElement)) return false;
          at = at.parentNode;
        }
        return true;
      });
    };
  }
  function selectAll(root, selector, first) {
    var test = selectorTest(selector), found = [];
    (function walk(node) {
      for (var i = 0; i < node.childNodes.length && !(first && found.length); i++) {
        if (test(node.childNodes[i])) found.push(node.childNodes[i]);
        walk(node.childNodes[i]);
      }
    })(root);
    return found;
  }
  E.querySelectorAll = function (selector) { return selectAll(this, selector, false); };
  E.querySelector = function (selector) { return selectAll(this, selector, true)[0] || null; };
  document.querySelectorAll = function (selector) { return selectAll(document, selector, false); };
  document.querySelector = function (selector) { return selectAll(document, selector, true)[0] || null; };

  // ---- page load and visibility ---------------------------------------------------------
  // The loader calls _finishLoading once the game's first script has run:
  // "interactive" with DOMContentLoaded, then "complete" with window's load,
  // on the next turn as in a browser.
  function setReadyState(state) {
    document.readyState = state;
    document.dispatchEvent(new Event('readystatechange'));
  }
  var loadingFinished = false;
  Object.defineProperty(document, '_finishLoading', {
    value: function () {
      if (loadingFinished) return;
      loadingFinished = true;
      setTimeout(function () {
        inTurn([
          function () { setReadyState('interactive'); },
          function () { document.dispatchEvent(new Event('DOMContentLoaded', { bubbles: true })); },
          function () { setReadyState('complete'); },
          function () { window.dispatchEvent(new Event('load')); }
        ]);
      }, 0);
    }
  });

  function setHidden(hidden) {
    if (document.hidden === hidden) return;
    document.hidden = hidden;
    document.visibilityState = hidden ? 'hidden' : 'visible';
    document.dispatchEvent(new Event('visibilitychange', { bubbles: true }));
  }
  morix.setOnBlur(function () { setHidden(true); });
  morix.setOnFocus(function () { setHidden(false); });
  // The window's word in either thread mode: minimised ("hidden") or back
  // ("visible"), the focus lost ("blur") or gained ("focus").
  var windowFocused = true;
  Object.defineProperty(document, '_hostWindow', {
    value: function (what) {
      if (what === 'hidden' || what === 'visible') return setHidden(what === 'hidden');
      var focused = what === 'focus';
      if ((what !== 'blur' && !focused) || focused === windowFocused) return;
      windowFocused = focused;
      window.dispatchEvent(new Event(what));
    }
  });

  // ---- input ----------------------------------------------------------------------------
  // Input goes to the topmost shown canvas under the point (in CSS pixels)
  // that takes pointer events, else to the topmost shown canvas, else to
  // the last canvas in the page, else to the first canvas made (a game that
  // draws without adding it), else the body.
  function canvasAt(x, y) {
    var shown = shownNow();
    for (var i = shown.length - 1; i >= 0; i--) {
      var box = canvasBox(shown[i]);
      if (x >= box.left && x < box.right && y >= box.top && y < box.bottom &&
          styleOf(shown[i], 'pointer-events') !== 'none') return shown[i];
    }
    return null;
  }
  function inputTarget(x, y) {
    var found = x === undefined ? null : canvasAt(x, y);
    if (found) return found;
    var shown = shownNow();
    if (shown.length) return shown[shown.length - 1];
    (function walk(node) {
      for (var i = 0; i < node.childNodes.length; i++) {
        if (node.childNodes[i] instanceof HTMLCanvasElement) found = node.childNodes[i];
        walk(node.childNodes[i]);
      }
    })(html);
    return found || keptStandIn('firstCanvas') || body;
  }
  document.elementFromPoint = function (x, y) {
    x = Number(x); y = Number(y);
    if (!(x >= 0 && y >= 0 && x < global.innerWidth && y < global.innerHeight)) return null;
    return inputTarget(x, y);
  };
  document.elementsFromPoint = function (x, y) {
    var top = document.elementFromPoint(x, y);
    if (!top) return [];
    var list = [];
    for (var at = top; at instanceof HTMLElement; at = at.parentNode) list.push(at);
    return list;
  };
  // The engine's coordinates are screen pixels.
  function css(value) { return value / (global.devicePixelRatio || 1); }

  // The modifier keys held, as the window's keys (runtimeWindow.js) last
  // told them; mouse, wheel and touch events carry them.
  var held = { ctrlKey: false, shiftKey: false, altKey: false, metaKey: false };
  function withModifiers(init) {
    init.ctrlKey = held.ctrlKey; init.shiftKey = held.shiftKey;
    init.altKey = held.altKey; init.metaKey = held.metaKey;
    return init;
  }
  function mouseInit(x, y, button, buttons, moved) {
    return withModifiers({
      bubbles: true, cancelable: true, clientX: x, clientY: y, screenX: x, screenY: y,
      button: button, buttons: buttons, movementX: moved ? moved.x : 0, movementY: moved ? moved.y : 0
    });
  }
  // detail counts the clicks of a press, release or click: a press soon
  // after the last one and near it counts on, as a desktop's double and
  // triple clicks do.
  var CLICK_MS = 500, CLICK_SLOP = 4;
  var lastPress = null;
  function countPress(x, y) {
    var now = performance.now();
    var again = lastPress && now - lastPress.time <= CLICK_MS &&
                Math.abs(x - lastPress.x) <= CLICK_SLOP && Math.abs(y - lastPress.y) <= CLICK_SLOP;
    lastPress = { time: now, x: x, y: y, count: again ? lastPress.count + 1 : 1 };
    return lastPress.count;
  }
  function mouseEvent(type, x, y, button, buttons, moved, detail) {
    var init = mouseInit(x, y, button, buttons, moved);
    init.detail = type === 'mousemove' ? 0 : detail || 1;
    return trusted(new MouseEvent(type, init));
  }
  function pointerInit(id, type, primary, x, y, button, buttons, moved) {
    var init = mouseInit(x, y, button, buttons, moved);
    init.pointerId = id;
    init.pointerType = type;
    init.isPrimary = primary;
    init.pressure = buttons ? 0.5 : 0;
    return init;
  }

  // Touches, as a touch-screen browser gives them: for each change a
  // pointer event (pointerType "touch", pointerId 2 and up), then the touch
  // event. A tap of the first finger (lifted within TAP_SLOP of where it
  // went down) is followed, after its touchend, by the compatibility mouse
  // events mousemove, mousedown, mouseup and click, unless the page called
  // preventDefault on one of that finger's pointer or touch events. The
  // window's left button, also given as a finger for games that take
  // touches only, is left out here: it comes as the mouse below.
  var TOUCH_POINTER_BASE = 2;
  var TAP_SLOP = 10;
  var POINTER_OF = { touchstart: 'pointerdown', touchmove: 'pointermove', touchend: 'pointerup' };
  var touches = Object.create(null);
  var lead = null;

  function touchList() { return Object.keys(touches).map(function (id) { return touches[id]; }); }

  function touchType(action, name) {
    if (POINTER_OF[name]) return name;
    if (action === 0 || action === 5) return 'touchstart';
    return action === 2 ? 'touchmove' : 'touchend';
  }

  // A first finger down while others are still held: those ended unseen.
  function cancelHeld(target, steps) {
    touchList().forEach(function (touch) {
      var x = touch.clientX, y = touch.clientY;
      var pointer = trusted(new PointerEvent('pointercancel', pointerInit(
        touch.identifier + TOUCH_POINTER_BASE, 'touch', lead !== null && lead.id === touch.identifier,
        x, y, -1, 0)));
      var cancel = trusted(new TouchEvent('touchcancel', withModifiers({ bubbles: true, changedTouches: [touch] })));
      steps.push(function () { target.dispatchEvent(pointer); });
      steps.push(function () { target.dispatchEvent(cancel); });
    });
    touches = Object.create(null);
    lead = null;
  }

  function compatibilityMouse(target, first, x, y) {
    if (first.prevented || Math.abs(x - first.x) > TAP_SLOP || Math.abs(y - first.y) > TAP_SLOP) return;
    var count = countPress(x, y);
    target.dispatchEvent(mouseEvent('mousemove', x, y, 0, 0, null));
    target.dispatchEvent(mouseEvent('mousedown', x, y, 0, 1, null, count));
    target.dispatchEvent(mouseEvent('mouseup', x, y, 0, 0, null, count));
    target.dispatchEvent(mouseEvent('click', x, y, 0, 0, null, count));
    pointer.clicked(target, x, y, count);
  }

  function onTouch(action, id, name, x, y, fromMouse) {
    if (fromMouse === true) return;
    var type = touchType(action, name);
    var steps = [];
    x = css(x);
    y = css(y);
    // A finger's events all go where it went down.
    var before = touches[id];
    var target = before ? before.target : inputTarget(x, y);
    if (type === 'touchstart' && action === 0) cancelHeld(target, steps);
    before = touches[id];
    var moved = before ? { x: x - before.clientX, y: y - before.clientY } : null;
    var touch = new Touch({ identifier: id, target: target, clientX: x, clientY: y, screenX: x, screenY: y });
    if (type === 'touchend') delete touches[id];
    else touches[id] = touch;
    if (type === 'touchstart' && !lead) lead = { id: id, x: x, y: y, prevented: false };
    var first = lead !== null && lead.id === id ? lead : null;
    if (type === 'touchend' && first) lead = null;
    var pressed = type === 'touchend' ? 0 : 1;
    var pointer = trusted(new PointerEvent(POINTER_OF[type], pointerInit(
      id + TOUCH_POINTER_BASE, 'touch', first !== null, x, y, type === 'touchmove' ? -1 : 0, pressed, moved)));
    var list = touchList();
    var touchEvent = trusted(new TouchEvent(type, withModifiers({
      bubbles: true, cancelable: true, touches: list, targetTouches: list, changedTouches: [touch]
    })));
    steps.push(function () {
      if (!target.dispatchEvent(pointer) && first) first.prevented = true;
    });
    steps.push(function () {
      if (!target.dispatchEvent(touchEvent) && first) first.prevented = true;
    });
    if (first && type === 'touchend') steps.push(function () { compatibilityMouse(target, first, x, y); });
    inTurn(steps);
  }
  morix.setTouchEvtFunction(onTouch);

  // The window's mouse: ("mousedown" | "mouseup" | "mousemove", x, y) with
  // the button that changed (0 left, 1 middle, 2 right) and the buttons
  // held after it (1 left, 2 right, 4 middle), as a desktop browser gives
  // them: a pointer event (pointerType "mouse", pointerId 1), then the
  // mouse event; a release where the press went down is then a click for
  // the left button, an auxclick for the others.
  var MOUSE_TYPES = { mousedown: true, mouseup: true, mousemove: true };
  var mouse = null;
  var pressedOn = [];
  function ancestors(element) {
    var list = [];
    for (var at = element; at; at = at.parentNode) list.push(at);
    return list;
  }
  // A click goes to the nearest element that holds both the press and the
  // release, as a browser's does.
  function clickTarget(button, released) {
    var pressed = pressedOn[button];
    pressedOn[button] = null;
    if (!pressed) return null;
    var around = ancestors(pressed);
    for (var at = released; at; at = at.parentNode) if (around.indexOf(at) >= 0) return at;
    return null;
  }
  function mouseDetail(name, button, x, y) {
    if (name === 'mousemove') return 0;
    if (button !== 0) return 1;
    return name === 'mousedown' ? countPress(x, y) : lastPress ? lastPress.count : 1;
  }
  function onMouse(button, name, x, y, buttons) {
    if (!MOUSE_TYPES[name]) return;
    x = css(x);
    y = css(y);
    var target = inputTarget(x, y);
    var held = mouse ? mouse.buttons : 0;
    var moved = mouse ? { x: x - mouse.x, y: y - mouse.y } : null;
    mouse = { x: x, y: y, buttons: buttons };
    var pointerType = name === 'mousedown' && !held ? 'pointerdown'
                    : name === 'mouseup' && !buttons ? 'pointerup' : 'pointermove';
    var changed = name === 'mousemove' ? -1 : button;
    var detail = mouseDetail(name, button, x, y);
    var clicked = name === 'mouseup' ? clickTarget(button, target) : null;
    if (name === 'mousedown') pressedOn[button] = target;
    inTurn([
      function () {
        target.dispatchEvent(trusted(new PointerEvent(pointerType, pointerInit(1, 'mouse', true, x, y, changed, buttons, moved))));
      },
      function () {
        target.dispatchEvent(mouseEvent(name, x, y, Math.max(changed, 0), buttons, moved, detail));
      },
      function () {
        if (!clicked) return;
        clicked.dispatchEvent(mouseEvent(button ? 'auxclick' : 'click', x, y, button, buttons, null, detail));
        if (!button) pointer.clicked(clicked, x, y, detail);
      }
    ]);
  }
  morix.setMouseEvtFunction(onMouse);
  // What the window's keys, wheel and double clicks (runtimeWindow.js) share
  // with the touches and the mouse; clicked hears of each click.
  var pointer = {
    target: inputTarget, css: css, mouseEvent: mouseEvent, onMouse: onMouse, clicked: function () {},
    modifiers: held, withModifiers: withModifiers, trusted: trusted
  };
  Object.defineProperty(document, '_pointer', { value: pointer });

  // The window has no "ontouchstart", as on a desktop browser: an engine that
  // reads its presence as a touch phone waits for an audio unlock that only
  // Web Audio would give. Touch itself is told by the elements' handler and
  // the navigator's touch points.
  global.KeyboardEvent = KeyboardEvent;
  global.MouseEvent = MouseEvent;
  global.PointerEvent = PointerEvent;
  global.TouchEvent = TouchEvent;
  global.Touch = Touch;
  global.HTMLElement = HTMLElement;
  global.HTMLCanvasElement = HTMLCanvasElement;
  global.HTMLImageElement = HTMLImageElement;
  global.HTMLVideoElement = HTMLVideoElement;
  global.HTMLAudioElement = HTMLAudioElement;
  global.document = document;
})(this);
