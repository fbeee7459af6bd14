// The page a game sees: the document with its html and body elements, the
// element classes engines test with instanceof, the page's load and
// visibility events, and input delivered to the canvas as a browser does.
// It is the surface engines use, not a DOM: elements keep their children
// and a few attributes, and their boxes come from the layout.
(function (global) {
  'use strict';

  var window = global;
  // Taken before the page runs, which may replace the global one.
  var setTimeout = global.setTimeout;
  var EventTarget = global.EventTarget;
  // The built-ins as they were before the page ran, and the runtime's own
  // dispatch, whatever the page does to EventTarget.prototype.
  var primordials = global._morixPrimordials;
  function dispatch(target, event) { return primordials.FunctionPrototypeCall(EventTarget._dispatch, target, event); }
  var push = primordials.ArrayPrototypePush, forEach = primordials.ArrayPrototypeForEach;
  var indexOf = primordials.ArrayPrototypeIndexOf, splice = primordials.ArrayPrototypeSplice;
  var filter = primordials.ArrayPrototypeFilter, map = primordials.ArrayPrototypeMap;
  var some = primordials.ArrayPrototypeSome, every = primordials.ArrayPrototypeEvery;
  var join = primordials.ArrayPrototypeJoin, concat = primordials.ArrayPrototypeConcat;
  var shift = primordials.ArrayPrototypeShift, sliceText = primordials.StringPrototypeSlice;
  var charAt = primordials.StringPrototypeCharAt, replace = primordials.StringPrototypeReplace;
  var split = primordials.StringPrototypeSplit, trim = primordials.StringPrototypeTrim;
  var lower = primordials.StringPrototypeToLowerCase, upper = primordials.StringPrototypeToUpperCase;
  var textIndexOf = primordials.StringPrototypeIndexOf, exec = primordials.RegExpPrototypeExec;
  var create = primordials.ObjectCreate, keys = primordials.ObjectKeys, hasOwn = primordials.ObjectPrototypeHasOwnProperty;
  var defineProperty = primordials.DefineProperty, defineProperties = primordials.DefineProperties;
  var max = primordials.MathMax, abs = primordials.MathAbs, round = primordials.MathRound;
  var clock = EventTarget._now;
  var Event = global.Event;
  var inTurn = EventTarget._inTurn;
  var trusted = EventTarget._trusted;
  var HTML_NS = 'http://www.w3.org/1999/xhtml';
  var layout = global._morixLayout, matches = layout.matches, table = layout.table;

  function domError(name, message) {
    return primordials.DomError(name, message);
  }
  function inherit(Child, Parent) {
    primordials.Extend(Child, Parent);
  }

  // ---- input event classes ---------------------------------------------------
  var own = Event._own;
  function assign(event, defaults, init) {
    forEach(keys(defaults), function (key) { own(event, key, init && init[key] !== undefined ? init[key] : defaults[key]); });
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
  var MODIFIER_FIELDS = table({ Control: 'ctrlKey', Shift: 'shiftKey', Alt: 'altKey', Meta: 'metaKey' });
  function KeyboardEvent(type, init) {
    primordials.FunctionPrototypeCall(Event, this, type, init);
    assign(this, KEYBOARD_FIELDS, init);
  }
  inherit(KeyboardEvent, Event);
  primordials.Put(KeyboardEvent.prototype, 'getModifierState', function (name) { return !!this[MODIFIER_FIELDS[name]]; });
  primordials.Put(KeyboardEvent, 'DOM_KEY_LOCATION_STANDARD', 0);
  primordials.Put(KeyboardEvent, 'DOM_KEY_LOCATION_LEFT', 1);
  primordials.Put(KeyboardEvent, 'DOM_KEY_LOCATION_RIGHT', 2);
  primordials.Put(KeyboardEvent, 'DOM_KEY_LOCATION_NUMPAD', 3);

  function MouseEvent(type, init) {
    primordials.FunctionPrototypeCall(Event, this, type, init);
    assign(this, MOUSE_FIELDS, init);
  }
  inherit(MouseEvent, Event);
  function boxLeft(event) { return event.target ? event.target.getBoundingClientRect().left : 0; }
  function boxTop(event) { return event.target ? event.target.getBoundingClientRect().top : 0; }
  defineProperties(MouseEvent.prototype, {
    x: { get: function () { return this.clientX; } },
    y: { get: function () { return this.clientY; } },
    pageX: { get: function () { return this.clientX; } },
    pageY: { get: function () { return this.clientY; } },
    offsetX: { get: function () { return this.clientX - boxLeft(this); } },
    offsetY: { get: function () { return this.clientY - boxTop(this); } }
  });

  function PointerEvent(type, init) {
    primordials.FunctionPrototypeCall(MouseEvent, this, type, init);
    assign(this, POINTER_FIELDS, init);
  }
  inherit(PointerEvent, MouseEvent);

  function Touch(init) {
    assign(this, TOUCH_FIELDS, init);
    own(this, 'pageX', this.clientX);
    own(this, 'pageY', this.clientY);
  }

  function TouchEvent(type, init) {
    primordials.FunctionPrototypeCall(Event, this, type, init);
    assign(this, TOUCH_EVENT_FIELDS, init);
  }
  inherit(TouchEvent, Event);

  // ---- elements ------------------------------------------------------------------
  function HTMLElement(tag) {
    primordials.FunctionPrototypeCall(EventTarget, this);
    own(this, 'tagName', upper(String(tag)));
    own(this, 'nodeName', this.tagName);
    own(this, 'nodeType', 1);
    own(this, 'id', '');
    own(this, 'className', '');
    defineProperty(this, '_style', { value: layout.makeStyle() });
    own(this, 'childNodes', []);
    own(this, 'parentNode', null);
    own(this, '_attributes', create(null));
  }
  inherit(HTMLElement, EventTarget);
  var E = HTMLElement.prototype;
  defineProperties(E, {
    children: { get: function () { return this.childNodes; } },
    parentElement: {
      get: function () { return this.parentNode instanceof HTMLElement ? this.parentNode : null; }
    },
    ownerDocument: { get: function () { return document; } },
    isConnected: { get: function () { return inDocument(this); } }
  });
  EventTarget._handlers.define(E, EventTarget._handlers.element);
  // A style written whole goes to its text, as a browser's does; the
  // declaration stays the element's own.
  defineProperty(E, 'style', {
    configurable: true, enumerable: true,
    get: function () { return this._style; },
    set: function (text) { if (this._style) this._style.cssText = text; }
  });
  // hidden reflects the attribute.
  defineProperty(E, 'hidden', {
    configurable: true, enumerable: true,
    get: function () { return hasOwn(this._attributes, 'hidden'); },
    set: function (on) {
      if (on) this._attributes.hidden = '';
      else delete this._attributes.hidden;
      layout.changed();
    }
  });
  primordials.Put(E, '_eventParent', function () { return this.parentNode || document; });
  primordials.Put(E, 'getRootNode', function () { return document; });
  primordials.Put(E, 'focus', function () {});
  primordials.Put(E, 'blur', E.focus);

  function attributeField(name) {
    return name === 'id' ? 'id' : name === 'class' ? 'className' : null;
  }
  primordials.Put(E, 'setAttribute', function (name, value) {
    name = lower(String(name));
    var field = attributeField(name);
    if (field) this[field] = String(value);
    else this._attributes[name] = String(value);
    layout.changed();
    if (name === 'style' && this.style instanceof layout.Style) this.style.cssText = String(value);
  });
  primordials.Put(E, 'getAttribute', function (name) {
    name = lower(String(name));
    var field = attributeField(name);
    if (field) return this[field] || null;
    return name in this._attributes ? this._attributes[name] : null;
  });
  primordials.Put(E, 'removeAttribute', function (name) {
    name = lower(String(name));
    var field = attributeField(name);
    if (field) this[field] = '';
    else delete this._attributes[name];
    layout.changed();
    if (name === 'style' && this.style instanceof layout.Style) this.style.cssText = '';
  });

  function detach(node) {
    var parent = node.parentNode;
    if (parent) {
      var at = indexOf(parent.childNodes, node);
      if (at >= 0) splice(parent.childNodes, at, 1);
    }
    node.parentNode = null;
    layout.changed();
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
    var at = before ? indexOf(parent.childNodes, before) : parent.childNodes.length;
    splice(parent.childNodes, at, 0, node);
    node.parentNode = parent;
    layout.changed();
    if (inDocument(parent)) noteConnected(node);
    return node;
  }
  primordials.Put(E, 'appendChild', function (node) { return insert(this, node, null, 'appendChild'); });
  primordials.Put(E, 'insertBefore', function (node, before) { return insert(this, node, before || null, 'insertBefore'); });
  primordials.Put(E, 'removeChild', function (node) {
    if (!node || node.parentNode !== this)
      throw domError('NotFoundError', "Failed to execute 'removeChild' on 'Node': The node to " +
                     'be removed is not a child of this node.');
    detach(node);
    return node;
  });
  primordials.Put(E, 'remove', function () { detach(this); });
  primordials.Put(E, 'replaceChild', function (node, old) {
    if (!old || old.parentNode !== this)
      throw domError('NotFoundError', "Failed to execute 'replaceChild' on 'Node': The node to " +
                     'be replaced is not a child of this node.');
    if (node === old) return old;
    insert(this, node, old, 'replaceChild');
    detach(old);
    return old;
  });
  // The nodes of append, prepend and replaceWith; text arguments are left
  // out, as the page keeps no text nodes.
  function nodeArguments(args) {
    return filter(args, function (node) { return typeof node !== 'string'; });
  }
  primordials.Put(E, 'append', function () {
    var parent = this;
    forEach(nodeArguments(arguments), function (node) { insert(parent, node, null, 'append'); });
  });
  primordials.Put(E, 'prepend', function () {
    var parent = this, first = this.childNodes[0] || null;
    forEach(nodeArguments(arguments), function (node) {
      if (node !== first) insert(parent, node, first, 'prepend');
    });
  });
  primordials.Put(E, 'replaceWith', function () {
    var parent = this.parentNode, self = this, kept = false;
    if (!(parent instanceof HTMLElement)) return;
    forEach(nodeArguments(arguments), function (node) {
      if (node === self) kept = true;
      else insert(parent, node, self, 'replaceWith');
    });
    if (!kept) detach(this);
  });

  // The first canvas made, the first that made a WebGL context and the
  // first 2D canvas that drew stand in for a page that never puts one into
  // the document. They are kept until the budget would refuse memory, then
  // only named: a canvas the page dropped goes then with its pixels and GL
  // memory, and the next one made stands in.
  var keepWeakly = global._morixKeepWeakly, weaklyKept = global._morixWeaklyKept, standIns = create(null);
  function standIn(slot, canvas) {
    if (weaklyKept(slot)) return;
    keepWeakly(slot, canvas);
    standIns[slot] = canvas;
  }
  function keptStandIn(slot) { return standIns[slot] || weaklyKept(slot); }
  defineProperty(global, '_morixLetGoOfStandIns', { value: function () { standIns = create(null); } });
  function HTMLCanvasElement() {
    primordials.FunctionPrototypeCall(HTMLElement, this, 'canvas');
    standIn('firstCanvas', this);
  }
  inherit(HTMLCanvasElement, HTMLElement);
  function HTMLImageElement() { primordials.FunctionPrototypeCall(HTMLElement, this, 'img'); }
  inherit(HTMLImageElement, HTMLElement);
  function HTMLVideoElement() { primordials.FunctionPrototypeCall(HTMLElement, this, 'video'); }
  inherit(HTMLVideoElement, HTMLElement);
  function HTMLAudioElement() { primordials.FunctionPrototypeCall(HTMLElement, this, 'audio'); }
  inherit(HTMLAudioElement, HTMLElement);
  // A script element a script made is async until the page says otherwise
  // (async = false), as a browser's is: only then does it keep its place
  // in the order of the scripts added.
  function HTMLScriptElement() {
    primordials.FunctionPrototypeCall(HTMLElement, this, 'script');
    primordials.Put(this, '_forceAsync', true);
  }
  inherit(HTMLScriptElement, HTMLElement);
  primordials.DefineProperty(HTMLScriptElement.prototype, 'async', {
    get: function () { return this._forceAsync || 'async' in this._attributes; },
    set: function (on) {
      primordials.Put(this, '_forceAsync', false);
      if (on) this.setAttribute('async', '');
      else this.removeAttribute('async');
    }
  });
  var ELEMENT_CLASSES = table({
    canvas: HTMLCanvasElement, img: HTMLImageElement, video: HTMLVideoElement, audio: HTMLAudioElement,
    script: HTMLScriptElement
  });

  // ---- the document ------------------------------------------------------------------
  var document = new EventTarget();
  document.nodeType = 9;
  document.nodeName = '#document';
  // The members the runtime changes while the page runs are accessors over
  // its own state, as a browser's are: a page that froze the document
  // leaves them answering.
  var pageHidden = false;
  defineProperty(document, 'hidden', { enumerable: true, configurable: true, get: function () { return pageHidden; } });
  defineProperty(document, 'visibilityState', {
    enumerable: true, configurable: true, get: function () { return pageHidden ? 'hidden' : 'visible'; }
  });
  document.location = global.location;
  document.URL = global.location.href;
  // With no <base> element, relative URLs resolve against the page's own.
  defineProperty(document, 'baseURI', { enumerable: true, get: function () { return location.href; } });
  // A load event of an element (an image, a script) stops at the document,
  // so that the window's load listeners hear only the page's own.
  primordials.Put(document, '_eventParent', function (event) { return event && event.type === 'load' ? null : window; });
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
    var name = lower(String(tag));
    var Class = ELEMENT_CLASSES[name];
    return Class ? new Class() : new HTMLElement(name);
  };
  // Other namespaces (SVG, MathML) give plain elements; looked up late, so
  // that the canvas the WebGL layer makes comes out of both.
  document.createElementNS = function (namespace, name) {
    if (namespace === HTML_NS) return document.createElement(name);
    var element = new HTMLElement(name);
    primordials.Put(element, 'tagName', String(name));
    primordials.Put(element, 'nodeName', element.tagName);
    primordials.Put(element, 'namespaceURI', namespace === null ? null : String(namespace));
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
  // parent), in document order (z-index first), each at its box, an
  // element of opacity below 1 composited with its canvases as one
  // picture (runtimeLayout.js opacityGroups). A page with no such canvas, and no
  // canvas it ever put into the document, is shown its first canvas that
  // made a WebGL context, else its first 2D canvas that drew.
  var layers = global._morixLayers, putCanvasInDocument = false;
  function inDocument(node) {
    for (; node; node = node.parentNode) if (node === document) return true;
    return false;
  }
  function noteConnected(node) {
    if (node.tagName === 'SCRIPT') runScriptElement(node);
    if (node._isCanvas) node._wasInDocument = putCanvasInDocument = true;
    for (var i = 0; i < node.childNodes.length; i++) noteConnected(node.childNodes[i]);
  }
  // A script element with a source runs its file once it is in the
  // document, as a browser's does: read as the page's other files are (a
  // served game's through its cache), run under its address, then "load";
  // a file that cannot be read is told and gives "error". The script's own
  // errors are reported as any script's.
  // One that is not async joins the scripts that run in the order they
  // were added, as soon as each and all before it have their files; the
  // others run as their files arrive.
  var inOrder = [];
  function runScriptElement(element) {
    var src = element.src || element.getAttribute('src');
    if (!src || element._scriptStarted || !inDocument(element)) return;
    primordials.Put(element, '_scriptStarted', true);
    var url = EventTarget._page.absoluteUrl(src);
    var place = element.async === false ? { run: null } : null;
    if (place) push(inOrder, place);
    // Inserted before the page's load event, it delays it until it has run
    // or failed, its own "load" or "error" fired.
    var loadEventWaits = EventTarget._delayLoadEvent();
    function ready(run) {
      var ran = function () {
        try {
          run();
        } finally {
          loadEventWaits();
        }
      };
      if (!place) return ran();
      place.run = ran;
      while (inOrder.length && inOrder[0].run) shift(inOrder).run();
    }
    var Request = layers.use('request'), request = new Request();
    request.open('GET', url);
    request.onload = function () {
      if (request.status >= 200 && request.status < 300 && typeof request.responseText === 'string') {
        var text = request.responseText;
        return ready(function () {
          runAsCurrentScript(element, function () { evalJS(text, url); });
          dispatch(element, new Event('load'));
        });
      }
      ready(function () { scriptNotRead(element, url, 'HTTP ' + request.status); });
    };
    request.onerror = function () { ready(function () { scriptNotRead(element, url, 'no answer'); }); };
    request.send();
  }
  function scriptNotRead(element, url, why) {
    console.error('script element: ' + url + ' could not be loaded (' + why + ')');
    dispatch(element, new Event('error'));
  }
  // The contexts say when their canvas drew on its own pixels.
  defineProperty(global, '_morixCanvasDrew', {
    value: function (canvas) {
      if (canvas && canvas._context2d && !canvas._context) standIn('first2DDrawn', canvas);
    }
  });

  // ---- boxes ----
  // Boxes, paint order and hits come from the layout (runtimeLayout.js):
  // one pass, kept until the document, a style, a canvas's size or the
  // viewport changes; every write of those here marks the change.
  function styleOf(element, name) { return layout.styleOf(element, name); }
  function camel(name) { return layout.camel(name); }
  // The canvas's border box in CSS pixels; an empty one at the top left
  // when it has none (display none, on it or a parent).
  function boxOf(pass, canvas) {
    var own = pass.record(canvas);
    return own ? own.border : { x: 0, y: 0, left: 0, top: 0, right: 0, bottom: 0, width: 0, height: 0 };
  }
  function canvasBox(canvas) { return boxOf(layout.pass(html), canvas); }
  // The canvases the screen shows, bottom first: those in the document
  // that have a context, are visible and not wholly transparent, in paint
  // order.
  function shownCanvases(pass) {
    return filter(pass.paintOrder(), function (element) {
      return element._isCanvas && (element._context || element._context2d) && layout.isVisible(element) &&
             layout.opacityOf(element) > 0;
    });
  }
  // Else the stand-in, read anew each time.
  function shownNow(pass) {
    var shown = shownCanvases(pass || layout.pass(html));
    if (shown.length) return shown;
    var canvas = keptStandIn('firstWebGLCanvas') || keptStandIn('first2DDrawn');
    return canvas && !canvas._wasInDocument ? [canvas] : [];
  }
  global._morixAtFrameEnd(function () {
    var pass = layout.pass(html), showing = shownNow(pass);
    if (!layers.loaded('webgl') && !showing.length) return;
    var contexts = [];
    forEach(showing, function (canvas) {
      var gl = canvas._context || layers.use('2d')._present(canvas);
      var own = pass.record(canvas);
      if (gl && own) push(contexts, { canvas: canvas, gl: gl, box: own.content });
    });
    if (layers.loaded('webgl')) layers.use('webgl')._showLayers(layout.opacityGroups(contexts));
  });
  // The one accessor of a canvas's size, whatever context it has: an
  // unsigned long as HTML reflects one, a value past 2^31 - 1 (a negative
  // one among them) giving the default.
  function sizeProperty(canvas, name, initial) {
    var value = initial;
    defineProperty(canvas, name, {
      configurable: true, enumerable: true,
      get: function () { return value; },
      set: function (v) {
        var size = Number(v) >>> 0;
        value = size > 2147483647 ? initial : size;
        layout.changed();
        if (canvas._context) canvas._context._resize(canvas.width, canvas.height);
        if (hasOwn(canvas, '_context2d')) canvas._context2d._reset();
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
      primordials.Put(this, '_context', layers.use('webgl')(this, options));
      standIn('firstWebGLCanvas', this);
    }
    return this._context;
  }
  // Every element in the document measures its boxes from the layout, as
  // in a browser: none (zero, and a rect at the top left) while it has no
  // box. The root's client size is the viewport's. A canvas outside the
  // document (a game that draws without adding it) measures the screen,
  // which it stands in for, and its rect is its own size at the top left;
  // any other element outside the document measures nothing.
  var NO_BOX = { x: 0, y: 0, left: 0, top: 0, right: 0, bottom: 0, width: 0, height: 0 };
  function recordOf(element) { return inDocument(element) ? layout.pass(html).record(element) : null; }
  function copyRect(box) {
    return { x: box.x, y: box.y, left: box.left, top: box.top, right: box.right, bottom: box.bottom,
             width: box.width, height: box.height };
  }
  function measured(measure, screenSide, rootSide) {
    return {
      configurable: true, enumerable: true,
      get: function () {
        if (rootSide && this === html) return round(global[rootSide]);
        if (!inDocument(this)) return screenSide && this._isCanvas ? round(global[screenSide]) : 0;
        var own = layout.pass(html).record(this);
        return own ? round(measure(own, this)) : 0;
      },
      set: function () {}
    };
  }
  function offsetParentOf(element) {
    for (var at = element.parentNode; at instanceof HTMLElement; at = at.parentNode)
      if (at === body || !matches(/^(|static)$/, styleOf(at, 'position'))) return at;
    return null;
  }
  // From the padding box of the offset parent, or from the page's top left
  // when that is the body.
  function offset(side) {
    return measured(function (own, element) {
      var parent = offsetParentOf(element), from = parent && parent !== body && layout.pass(html).record(parent);
      return own.border[side] - (from ? from.padding[side] : 0);
    });
  }
  defineProperties(E, {
    clientWidth: measured(function (own) { return own.padding.width; }, 'innerWidth', 'innerWidth'),
    clientHeight: measured(function (own) { return own.padding.height; }, 'innerHeight', 'innerHeight'),
    clientLeft: measured(function (own) { return own.padding.left - own.border.left; }),
    clientTop: measured(function (own) { return own.padding.top - own.border.top; }),
    offsetWidth: measured(function (own) { return own.border.width; }, 'innerWidth'),
    offsetHeight: measured(function (own) { return own.border.height; }, 'innerHeight'),
    offsetLeft: offset('left'),
    offsetTop: offset('top'),
    offsetParent: {
      configurable: true, enumerable: true,
      get: function () { return recordOf(this) ? offsetParentOf(this) : null; }
    }
  });
  primordials.Put(E, 'getBoundingClientRect', function () {
    if (this._isCanvas && !inDocument(this)) return copyRect(canvasBox(this));
    var own = recordOf(this);
    return copyRect(own ? own.border : NO_BOX);
  });
  function makeCanvas(canvas) {
    primordials.Put(canvas, '_isCanvas', true);
    sizeProperty(canvas, 'width', 300);
    sizeProperty(canvas, 'height', 150);
    canvas.getContext = getContext;
    primordials.Put(canvas, '_pixels', function () { return this._context2d ? this._context2d._pixels() : null; });
    primordials.Put(canvas, '_readPixels', readCanvasPixels);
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
  defineProperty(global, '_morixCanvasPixels', { value: canvasPixels });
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
    var jpeg = lower(String(type)) === 'image/jpeg';
    if (!(typeof quality === 'number' && quality >= 0 && quality <= 1)) quality = 0.92;
    return encode(jpeg ? 'image/jpeg' : 'image/png', jpeg ? max(quality, 0.01) : 0, image.data,
                  image.width, image.height);
  }
  // The engine's encoder as it was before the page ran.
  var toBase64 = global.morixToBase64;
  function toDataURL(type, quality) {
    var url = exported(this, type, quality, toBase64);
    return url && url !== 'data:' ? url : 'data:,';
  }
  function toBlob(callback, type, quality) {
    if (typeof callback !== 'function') throw new TypeError("Failed to execute 'toBlob': the callback is not a function");
    var jpeg = lower(String(type)) === 'image/jpeg';
    var bytes = exported(this, type, quality, global._morixEncodePixels);
    setTimeout(function () {
      callback(bytes ? global._morixBlobHolding(bytes, jpeg ? 'image/jpeg' : 'image/png') : null);
    }, 0);
  }
  var createElement = document.createElement;
  document.createElement = function (tag) {
    var element = primordials.ReflectApply(createElement, document, arguments);
    if (lower(String(tag)) === 'canvas') makeCanvas(element);
    return element;
  };
  // ---- selectors -----------------------------------------------------------------------
  // Ids, tags, classes and their compounds, joined by descendant spaces or
  // listed with commas; other selectors match nothing and say so once.
  var unsupportedSelectors = create(null);
  function compoundTest(text) {
    var parts = exec(/^(\*|[A-Za-z][\w-]*)?((?:[#.][\w-]+)*)$/, text);
    if (!parts) {
      if (!unsupportedSelectors[text]) console.warn('querySelector: only ids, tags and classes are matched, not ' + text);
      unsupportedSelectors[text] = true;
      return function () { return false; };
    }
    var tag = parts[1] && parts[1] !== '*' ? upper(parts[1]) : null;
    var simple = [], one, re = /[#.][\w-]+/g;
    while ((one = exec(re, parts[2]))) push(simple, one[0]);
    return function (element) {
      if (tag && element.tagName !== tag) return false;
      return every(simple, function (one) {
        var name = sliceText(one, 1);
        if (charAt(one, 0) === '#') return element.id === name;
        return textIndexOf(replace(' ' + element.className + ' ', /\s+/g, ' '), ' ' + name + ' ') >= 0;
      });
    };
  }
  function selectorTest(selector) {
    var chains = map(split(String(selector), ','), function (one) {
      var text = trim(one);
      if (!text) throw domError('SyntaxError', "Failed to execute 'querySelector': '" + selector + "' is not a valid selector.");
      return map(split(text, /\s+/), compoundTest);
    });
    return function (element) {
      return some(chains, function (tests) {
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
        if (test(node.childNodes[i])) push(found, node.childNodes[i]);
        walk(node.childNodes[i]);
      }
    })(root);
    return found;
  }
  primordials.Put(E, 'querySelectorAll', function (selector) { return selectAll(this, selector, false); });
  primordials.Put(E, 'querySelector', function (selector) { return selectAll(this, selector, true)[0] || null; });
  document.querySelectorAll = function (selector) { return selectAll(document, selector, false); };
  document.querySelector = function (selector) { return selectAll(document, selector, true)[0] || null; };

  // ---- the node classes and the members engines touch first --------------------------
  // Node, Element and Document above the elements and the document, for
  // instanceof; contains, getElementsByTagName, classList, dataset, the
  // running script element and the style a browser computes.
  function illegalConstructor() { throw new TypeError('Illegal constructor'); }
  function Node() { illegalConstructor(); }
  inherit(Node, EventTarget);
  [['ELEMENT_NODE', 1], ['TEXT_NODE', 3], ['COMMENT_NODE', 8], ['DOCUMENT_NODE', 9],
   ['DOCUMENT_FRAGMENT_NODE', 11]].forEach(function (pair) { Node[pair[0]] = Node.prototype[pair[0]] = pair[1]; });
  function Element() { illegalConstructor(); }
  inherit(Element, Node);
  function Document() { illegalConstructor(); }
  inherit(Document, Node);
  primordials.ObjectSetPrototypeOf(HTMLElement.prototype, Element.prototype);
  primordials.ObjectSetPrototypeOf(document, Document.prototype);
  EventTarget._handlers.define(Document.prototype, EventTarget._handlers.document);

  primordials.Put(Node.prototype, 'contains', function (other) {
    for (var at = other; at; at = at.parentNode) if (at === this) return true;
    return false;
  });
  // The elements below root, in document order, whose tag is the name ("*": every one).
  function elementsByTagName(root, name) {
    var wanted = upper(String(name)), found = [];
    (function walk(node) {
      for (var i = 0; i < node.childNodes.length; i++) {
        var child = node.childNodes[i];
        if (wanted === '*' || upper(String(child.tagName)) === wanted) push(found, child);
        walk(child);
      }
    })(root);
    return found;
  }
  primordials.Put(Element.prototype, 'getElementsByTagName', function (name) { return elementsByTagName(this, name); });
  primordials.Put(Document.prototype, 'getElementsByTagName', function (name) { return elementsByTagName(this, name); });

  // classList: the class attribute as a list of tokens, read and written
  // through className.
  function classTokens(element) { return filter(split(String(element.className), /\s+/), Boolean); }
  function checkedToken(token, what) {
    token = String(token);
    if (token === '')
      throw domError('SyntaxError', "Failed to execute '" + what + "' on 'DOMTokenList': The token provided must not be empty.");
    if (matches(/\s/, token))
      throw domError('InvalidCharacterError', "Failed to execute '" + what + "' on 'DOMTokenList': The token provided ('" +
                     token + "') contains HTML space characters, which are not valid in tokens.");
    return token;
  }
  function ClassList(element) { defineProperty(this, '_element', { value: element }); }
  function changeClasses(list, what, args, change) {
    var tokens = map(args, function (token) { return checkedToken(token, what); });
    var now = classTokens(list._element), result = change(now, tokens);
    list._element.className = join(filter(now, function (token, at) { return indexOf(now, token) === at; }), ' ');
    return result;
  }
  ClassList.prototype = {
    constructor: ClassList,
    get length() { return classTokens(this._element).length; },
    get value() { return String(this._element.className); },
    set value(text) { this._element.className = String(text); },
    item: function (index) { var tokens = classTokens(this._element); return index < tokens.length ? tokens[index >>> 0] : null; },
    contains: function (token) { return indexOf(classTokens(this._element), String(token)) >= 0; },
    add: function () {
      changeClasses(this, 'add', arguments, function (now, tokens) { forEach(tokens, function (one) { push(now, one); }); });
    },
    remove: function () {
      changeClasses(this, 'remove', arguments, function (now, tokens) {
        for (var i = now.length - 1; i >= 0; i--) if (indexOf(tokens, now[i]) >= 0) splice(now, i, 1);
      });
    },
    toggle: function (token, force) {
      return changeClasses(this, 'toggle', [token], function (now, tokens) {
        var at = indexOf(now, tokens[0]), on = force === undefined ? at < 0 : !!force;
        if (on && at < 0) push(now, tokens[0]);
        if (!on && at >= 0) splice(now, at, 1);
        return on;
      });
    },
    replace: function (old, token) {
      return changeClasses(this, 'replace', [old, token], function (now, tokens) {
        var at = indexOf(now, tokens[0]);
        if (at >= 0) now[at] = tokens[1];
        return at >= 0;
      });
    },
    forEach: function (fn, self) { forEach(classTokens(this._element), fn, self); },
    toString: function () { return this.value; }
  };
  // dataset: the data-* attributes under their camel-case names.
  function dataAttribute(key) {
    return typeof key === 'string' && !matches(/-[a-z]/, key) ? 'data-' + replace(key, /[A-Z]/g, function (c) { return '-' + lower(c); })
                                                          : null;
  }
  function dataKey(attribute) { return camel(sliceText(attribute, 5)); }
  function dataset(element) {
    var attributes = element._attributes;
    function named(key) { var name = dataAttribute(key); return name && name in attributes ? name : null; }
    return new Proxy({}, {
      get: function (target, key) { var name = named(key); return name ? attributes[name] : undefined; },
      set: function (target, key, value) {
        var name = dataAttribute(key);
        if (!name) throw domError('SyntaxError', "Failed to set the '" + String(key) + "' property on 'DOMStringMap': '" +
                                  String(key) + "' is not a valid property name.");
        attributes[name] = String(value);
        return true;
      },
      has: function (target, key) { return named(key) !== null; },
      deleteProperty: function (target, key) { var name = named(key); if (name) delete attributes[name]; return true; },
      ownKeys: function () {
        return map(filter(keys(attributes), function (name) { return matches(/^data-/, name); }), dataKey);
      },
      getOwnPropertyDescriptor: function (target, key) {
        var name = named(key);
        return name ? { value: attributes[name], writable: true, enumerable: true, configurable: true } : undefined;
      }
    });
  }
  function ownLazily(name, make) {
    return {
      configurable: true,
      get: function () {
        if (!hasOwn(this, '_' + name)) defineProperty(this, '_' + name, { value: make(this) });
        return this['_' + name];
      }
    };
  }
  defineProperty(E, 'classList', ownLazily('classList', function (element) { return new ClassList(element); }));
  defineProperty(E, 'dataset', ownLazily('dataset', dataset));

  // The script element whose file runs, null otherwise.
  var runningScript = null;
  defineProperty(document, 'currentScript', { configurable: true, get: function () { return runningScript; } });
  function runAsCurrentScript(element, run) {
    var outer = runningScript;
    runningScript = element;
    try {
      run();
    } finally {
      runningScript = outer;
    }
  }
  // The page's scripts, in document order, as a browser lists them.
  defineProperty(document, 'scripts', {
    configurable: true, enumerable: true, get: function () { return elementsByTagName(document, 'script'); }
  });
  // The game's entry script is the page's own script element, as the page a
  // browser would have loaded has it in its head: found by
  // document.scripts and selectors, its src the address it runs under, the
  // current script while it runs. It has started already, so joining the
  // document does not fetch it again.
  defineProperty(document, '_runPageScript', {
    value: function (url, run) {
      var element = document.createElement('script');
      primordials.Put(element, '_scriptStarted', true);
      primordials.Put(element, 'src', String(url));
      element.setAttribute('src', String(url));
      head.appendChild(element);
      runAsCurrentScript(element, run);
    }
  });

  // The style an element is shown with, as far as this page has one: what
  // the page set, else the initial value of the properties engines read to
  // place and size their canvas. Its width and height are the element's box.
  var INITIAL_STYLE = {
    position: 'static', visibility: 'visible', opacity: '1', 'z-index': 'auto', overflow: 'visible',
    left: 'auto', top: 'auto', right: 'auto', bottom: 'auto', transform: 'none', 'pointer-events': 'auto',
    cursor: 'auto', 'touch-action': 'auto', 'box-sizing': 'content-box', 'background-color': 'rgba(0, 0, 0, 0)'
  };
  ['margin', 'padding'].forEach(function (box) {
    ['top', 'right', 'bottom', 'left'].forEach(function (side) { INITIAL_STYLE[box + '-' + side] = '0px'; });
  });
  ['top', 'right', 'bottom', 'left'].forEach(function (side) { INITIAL_STYLE['border-' + side + '-width'] = '0px'; });
  INITIAL_STYLE = table(INITIAL_STYLE);
  var INLINE_TAGS = table({ CANVAS: true, IMG: true, SPAN: true, A: true, VIDEO: true, AUDIO: true });
  function computedValue(element, name) {
    if (name === 'width' || name === 'height') return element.getBoundingClientRect()[name] + 'px';
    var value = styleOf(element, name);
    if (value !== '') return value;
    if (name === 'display') return element._attributes.hidden !== undefined ? 'none' : INLINE_TAGS[element.tagName] ? 'inline' : 'block';
    return INITIAL_STYLE[name] || '';
  }
  function getComputedStyle(element) {
    if (!(element instanceof Element))
      throw new TypeError("Failed to execute 'getComputedStyle' on 'Window': parameter 1 is not of type 'Element'.");
    var style = { getPropertyValue: function (name) { return computedValue(element, lower(String(name))); } };
    var names = concat(keys(INITIAL_STYLE), ['display', 'width', 'height']);
    forEach(keys(element.style || {}), function (key) {
      if (typeof element.style[key] === 'string') push(names, replace(key, /[A-Z]/g, function (c) { return '-' + lower(c); }));
    });
    forEach(names, function (name) { style[camel(name)] = computedValue(element, name); });
    return style;
  }
  global.Node = Node;
  global.Element = Element;
  global.Document = Document;
  global.getComputedStyle = getComputedStyle;

  // ---- visibility ------------------------------------------------------------------------
  // The page's load events are the load sequence's (runtimeLoadSequence.js).
  function setHidden(hidden) {
    if (pageHidden === hidden) return;
    pageHidden = hidden;
    dispatch(document, new Event('visibilitychange', { __proto__: null, bubbles: true }));
  }
  morix.setOnBlur(function () { setHidden(true); });
  morix.setOnFocus(function () { setHidden(false); });
  // The window's word in either thread mode: minimised ("hidden") or back
  // ("visible"), the focus lost ("blur") or gained ("focus").
  var windowFocused = true;
  defineProperty(document, '_hostWindow', {
    value: function (what) {
      if (what === 'hidden' || what === 'visible') return setHidden(what === 'hidden');
      var focused = what === 'focus';
      if ((what !== 'blur' && !focused) || focused === windowFocused) return;
      windowFocused = focused;
      dispatch(window, new Event(what));
    }
  });

  // ---- input ----------------------------------------------------------------------------
  // Input goes to the element a point (in CSS pixels) hits, as the layout
  // stacks the page now, whatever it shows: a hidden canvas takes no
  // input. Only a page that never put a canvas into its document has its
  // input go to the canvas that stands in for the screen (the first that
  // made a WebGL context, else the first 2D canvas that drew, else the
  // first made), else the body.
  function inputTarget(x, y) {
    if (x === undefined) return body;
    if (putCanvasInDocument) return layout.pass(html).hitTest(x, y);
    var shown = shownNow(null);
    return shown.length ? shown[shown.length - 1] : keptStandIn('firstCanvas') || body;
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
    for (var at = top; at instanceof HTMLElement; at = at.parentNode) primordials.ArrayPrototypePush(list, at);
    return list;
  };
  // The engine's coordinates are screen pixels.
  function css(value) { return value / (global.devicePixelRatio || 1); }

  // The modifier keys held, as the window's keys (runtimeWindow.js) last
  // told them; mouse, wheel and touch events carry them.
  var held = { ctrlKey: false, shiftKey: false, altKey: false, metaKey: false };
  // An event's init is a record of the runtime's own, without prototypes:
  // the fields written into it later are not looked up on Object.prototype.
  function withModifiers(fields) {
    var init = { __proto__: null }, names = primordials.ObjectKeys(fields);
    for (var i = 0; i < names.length; i++) init[names[i]] = fields[names[i]];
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
    var now = clock();
    var again = lastPress && now - lastPress.time <= CLICK_MS &&
                abs(x - lastPress.x) <= CLICK_SLOP && abs(y - lastPress.y) <= CLICK_SLOP;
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
  var MOUSE_POINTER = 1;
  // Pointer capture (runtimePointerCapture.js) over the pointers below;
  // gotpointercapture and lostpointercapture carry the pointer's last point.
  var capture = global._morixPointerCapture(function (element, type, one) {
    var at = one.where;
    dispatch(element, trusted(new PointerEvent(type, pointerInit(
      one.id, at.type, at.primary, at.x, at.y, -1, one.buttons))));
  }, onPage);
  // The mouse is there from the start, as a desktop browser's.
  capture.active(MOUSE_POINTER, 0, { x: 0, y: 0, type: 'mouse', primary: true });
  // In the document, or the canvas that stands in for the screen.
  function onPage(element) {
    return inDocument(element) || element === keptStandIn('firstCanvas') ||
           element === keptStandIn('firstWebGLCanvas') || element === keptStandIn('first2DDrawn');
  }
  primordials.Put(E, 'setPointerCapture', function (pointerId) { capture.set(this, pointerId); });
  primordials.Put(E, 'releasePointerCapture', function (pointerId) { capture.release(this, pointerId); });
  primordials.Put(E, 'hasPointerCapture', function (pointerId) { return capture.has(this, pointerId); });
  // The element a pointer event of the pointer goes to: the capturing
  // one, else the one at its point.
  function routed(pointerId, x, y) {
    return capture.target(pointerId, function () { return inputTarget(x, y); });
  }

  // Touches, as a touch-screen browser gives them: for each change a
  // pointer event (pointerType "touch", pointerId 2 and up), then the touch
  // event. A tap of the first finger (lifted within TAP_SLOP of where it
  // went down) is followed, after its touchend, by the compatibility mouse
  // events mousemove, mousedown, mouseup and click, unless the page called
  // preventDefault on one of that finger's pointer or touch events. The
  // window's left button, also given as a finger for games that take
  // touches only, is left out here: it comes as the mouse below, and as a
  // finger to a page written for touch screens.
  var TOUCH_POINTER_BASE = 2;
  var TAP_SLOP = 10;
  var POINTER_OF = table({ touchstart: 'pointerdown', touchmove: 'pointermove', touchend: 'pointerup' });
  var touches = primordials.ObjectCreate(null);
  var lead = null;

  function touchList() { return primordials.ArrayPrototypeMap(primordials.ObjectKeys(touches), function (id) { return touches[id]; }); }

  function touchType(action, name) {
    if (POINTER_OF[name]) return name;
    if (action === 0 || action === 5) return 'touchstart';
    return action === 2 ? 'touchmove' : 'touchend';
  }

  // A first finger down while others are still held: those ended unseen.
  function cancelHeld(target, steps) {
    primordials.ArrayPrototypeForEach(touchList(), function (touch) {
      var x = touch.clientX, y = touch.clientY, id = touch.identifier + TOUCH_POINTER_BASE;
      var cancelled = trusted(new PointerEvent('pointercancel', pointerInit(
        id, 'touch', lead !== null && lead.id === touch.identifier, x, y, -1, 0)));
      var cancel = trusted(new TouchEvent('touchcancel', withModifiers({ bubbles: true, changedTouches: [touch] })));
      primordials.ArrayPrototypePush(steps, function () { dispatch(routed(id, x, y), cancelled); });
      primordials.ArrayPrototypePush(steps, function () { dispatch(target, cancel); });
      primordials.ArrayPrototypePush(steps, function () { capture.releaseImplicitly(id); capture.ended(id); });
    });
    touches = primordials.ObjectCreate(null);
    lead = null;
  }

  function compatibilityMouse(target, first, x, y) {
    if (first.prevented || abs(x - first.x) > TAP_SLOP || abs(y - first.y) > TAP_SLOP) return;
    var count = countPress(x, y);
    dispatch(target, mouseEvent('mousemove', x, y, 0, 0, null));
    dispatch(target, mouseEvent('mousedown', x, y, 0, 1, null, count));
    dispatch(target, mouseEvent('mouseup', x, y, 0, 0, null, count));
    dispatch(target, mouseEvent('click', x, y, 0, 0, null, count));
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
    var pressed = type === 'touchend' ? 0 : 1, pointerId = id + TOUCH_POINTER_BASE;
    var pointerEvent = trusted(new PointerEvent(POINTER_OF[type], pointerInit(
      pointerId, 'touch', first !== null, x, y, type === 'touchmove' ? -1 : 0, pressed, moved)));
    var list = touchList();
    var touchEvent = trusted(new TouchEvent(type, withModifiers({
      bubbles: true, cancelable: true, touches: list, targetTouches: list, changedTouches: [touch]
    })));
    // A finger's pointer is captured by the element it went down on, as a
    // touch screen's is, until the page lets it go.
    primordials.ArrayPrototypePush(steps, function () {
      capture.active(pointerId, 1, { x: x, y: y, type: 'touch', primary: first !== null });
      var at = routed(pointerId, x, y);
      if (type === 'touchstart' && onPage(at)) capture.set(at, pointerId);
      if (!dispatch(at, pointerEvent) && first) first.prevented = true;
    });
    primordials.ArrayPrototypePush(steps, function () {
      if (!dispatch(target, touchEvent) && first) first.prevented = true;
    });
    if (type === 'touchend') primordials.ArrayPrototypePush(steps, function () { capture.releaseImplicitly(pointerId); capture.ended(pointerId); });
    if (first && type === 'touchend') primordials.ArrayPrototypePush(steps, function () { compatibilityMouse(target, first, x, y); });
    inTurn(steps);
  }
  morix.setTouchEvtFunction(onTouch);

  // The window's mouse: ("mousedown" | "mouseup" | "mousemove", x, y) with
  // the button that changed (0 left, 1 middle, 2 right) and the buttons
  // held after it (1 left, 2 right, 4 middle), as a desktop browser gives
  // them: a pointer event (pointerType "mouse", pointerId 1), then the
  // mouse event; a release where the press went down is then a click for
  // the left button, an auxclick for the others.
  var MOUSE_TYPES = table({ mousedown: true, mouseup: true, mousemove: true });
  var mouse = null;
  var pressedOn = create(null);
  function ancestors(element) {
    var list = [];
    for (var at = element; at; at = at.parentNode) primordials.ArrayPrototypePush(list, at);
    return list;
  }
  // A click goes to the nearest element that holds both the press and the
  // release, as a browser's does.
  function clickTarget(button, released) {
    var pressed = pressedOn[button];
    pressedOn[button] = null;
    if (!pressed) return null;
    var around = ancestors(pressed);
    for (var at = released; at; at = at.parentNode) if (primordials.ArrayPrototypeIndexOf(around, at) >= 0) return at;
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
    var held = mouse ? mouse.buttons : 0;
    var moved = mouse ? { x: x - mouse.x, y: y - mouse.y } : null;
    mouse = { x: x, y: y, buttons: buttons };
    var pointerType = name === 'mousedown' && !held ? 'pointerdown'
                    : name === 'mouseup' && !buttons ? 'pointerup' : 'pointermove';
    var changed = name === 'mousemove' ? -1 : button;
    var detail = mouseDetail(name, button, x, y);
    var target = null, clicked = null;
    // The mouse event goes where its pointer event went.
    inTurn([
      function () {
        capture.active(MOUSE_POINTER, buttons, { x: x, y: y, type: 'mouse', primary: true });
        target = routed(MOUSE_POINTER, x, y);
        if (name === 'mouseup') clicked = clickTarget(button, target);
        if (name === 'mousedown') pressedOn[button] = target;
        dispatch(target, trusted(new PointerEvent(pointerType, pointerInit(MOUSE_POINTER, 'mouse', true, x, y, changed, buttons, moved))));
      },
      function () {
        dispatch(target, mouseEvent(name, x, y, max(changed, 0), buttons, moved, detail));
      },
      function () { if (pointerType === 'pointerup') capture.releaseImplicitly(MOUSE_POINTER); },
      function () { leftButtonAsFinger(name, button, held, target, x, y); },
      function () {
        if (!clicked) return;
        dispatch(clicked, mouseEvent(button ? 'auxclick' : 'click', x, y, button, buttons, null, detail));
        if (!button) pointer.clicked(clicked, x, y, detail);
      }
    ]);
  }
  morix.setMouseEvtFunction(onMouse);
  // A page written for touch screens, which listens for touches and for no
  // pointer or mouse event where the left button goes down, gets that
  // button as its first finger too, as a phone simulator gives it: the
  // press, the moves while it is held and the release come, after the
  // mouse's own events, as touchstart, touchmove and touchend of finger 0
  // at the element pressed. Any other page gets the mouse alone.
  var MOUSE_LISTENED = ['pointerdown', 'pointerup', 'mousedown', 'mouseup', 'click'];
  var TOUCH_LISTENED = ['touchstart', 'touchend'];
  var mouseFinger = null;
  function listened(target, types) {
    for (var at = target; at; at = at === window ? null : at._eventParent ? at._eventParent() : null) {
      for (var i = 0; i < types.length; i++) {
        var list = at._listeners && at._listeners[types[i]];
        if ((list && list.length) || EventTarget._handlers.of(at, types[i])) return true;
      }
    }
    return false;
  }
  function leftButtonAsFinger(name, button, held, target, x, y) {
    if (name === 'mousedown' && button === 0 && !held && !mouseFinger && target &&
        listened(target, TOUCH_LISTENED) && !listened(target, MOUSE_LISTENED))
      mouseFinger = { target: target };
    if (!mouseFinger || (name !== 'mousemove' && button !== 0)) return;
    var type = name === 'mousedown' ? 'touchstart' : name === 'mousemove' ? 'touchmove' : 'touchend';
    var touch = new Touch({ identifier: 0, target: mouseFinger.target, clientX: x, clientY: y, screenX: x, screenY: y });
    var list = type === 'touchend' ? [] : [touch], at = mouseFinger.target;
    if (type === 'touchend') mouseFinger = null;
    dispatch(at, trusted(new TouchEvent(type, withModifiers({
      bubbles: true, cancelable: true, touches: list, targetTouches: list, changedTouches: [touch]
    }))));
  }
  // What the window's keys, wheel and double clicks (runtimeWindow.js) share
  // with the touches and the mouse; clicked hears of each click.
  var pointer = {
    target: inputTarget, css: css, mouseEvent: mouseEvent, onMouse: onMouse, clicked: function () {},
    modifiers: held, withModifiers: withModifiers, trusted: trusted
  };
  defineProperty(document, '_pointer', { value: pointer });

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
