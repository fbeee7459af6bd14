// Browser-facing WebSocket and DOMParser over the native "MorixWebSocket"
// and "_DOMParser", so a script written for a browser runs unchanged.
// Runs once after the native classes are exported; defines nothing when they
// are missing.
(function (global) {
  'use strict';

  var primordials = global._morixPrimordials;
  var push = primordials.ArrayPrototypePush, indexOf = primordials.ArrayPrototypeIndexOf;
  var call = primordials.FunctionPrototypeCall, create = primordials.ObjectCreate;
  var defineProperties = primordials.DefineProperties;

  // --- events ---------------------------------------------------------------

  // In the program the socket's listeners and events are the page's own,
  // dispatched by its one dispatch (runtimeGlobals.js); a bare script
  // context has only the small stand-in below.
  var pageEvents = typeof global.EventTarget === 'function' && global.EventTarget._dispatch ? global.EventTarget : null;
  function fire(target, event) {
    return pageEvents ? call(pageEvents._dispatch, target, event) : target.dispatchEvent(event);
  }
  function makeEvent(type, target, fields) {
    if (pageEvents) {
      var made = pageEvents._newEvent(type);
      primordials.ArrayPrototypeForEach(primordials.ObjectKeys(fields), function (key) { primordials.Put(made, key, fields[key]); });
      return made;
    }
    var event = { type: type, target: target, currentTarget: target, defaultPrevented: false };
    primordials.ArrayPrototypeForEach(primordials.ObjectKeys(fields), function (key) { primordials.Put(event, key, fields[key]); });
    primordials.Put(event, 'preventDefault', function () { event.defaultPrevented = true; });
    primordials.Put(event, 'stopPropagation', function () {});
    return event;
  }

  function addListenerSupport(proto, handlerTypes) {
    if (pageEvents) {
      primordials.Put(proto, 'addEventListener', pageEvents._listen);
      primordials.Put(proto, 'removeEventListener', pageEvents.prototype._removeListener);
      primordials.Put(proto, 'dispatchEvent', pageEvents._dispatch);
      pageEvents._handlers.define(proto, handlerTypes);
      return;
    }
    primordials.ArrayPrototypeForEach(handlerTypes, function (type) { primordials.Put(proto, 'on' + type, null); });
    primordials.Put(proto, 'addEventListener', function (type, listener) {
      if (typeof listener !== 'function' && !(listener && listener.handleEvent)) return;
      var list = this._listeners[type] || (this._listeners[type] = []);
      if (indexOf(list, listener) < 0) push(list, listener);
    });
    primordials.Put(proto, 'removeEventListener', function (type, listener) {
      var list = this._listeners[type];
      if (!list) return;
      var at = indexOf(list, listener);
      if (at >= 0) primordials.ArrayPrototypeSplice(list, at, 1);
    });
    primordials.Put(proto, 'dispatchEvent', function (event) {
      var handler = this['on' + event.type];
      if (typeof handler === 'function') call(handler, this, event);
      var list = primordials.ArrayPrototypeSlice(this._listeners[event.type] || []);
      for (var i = 0; i < list.length; ++i) {
        if (typeof list[i] === 'function') call(list[i], this, event);
        else list[i].handleEvent(event);
      }
      return !event.defaultPrevented;
    });
  }

  // Runs fn after the current script turn, as a browser's queued task would.
  function later(fn) {
    if (typeof setTimeout === 'function') setTimeout(fn, 0);
    else primordials.PromisePrototypeThen(primordials.PromiseResolve(), fn);
  }

  // --- WebSocket --------------------------------------------------------------

  if (typeof global.MorixWebSocket === 'function') {
    var CONNECTING = 0, OPEN = 1, CLOSING = 2, CLOSED = 3;

    var WebSocket = function WebSocket(url, protocols) {
      if (!(this instanceof WebSocket))
        throw new TypeError("Failed to construct 'WebSocket': Please use the 'new' operator");
      if (arguments.length < 1)
        throw new TypeError("Failed to construct 'WebSocket': 1 argument required");
      var self = this;
      primordials.Put(this, '_listeners', create(null));
      primordials.Put(this, '_url', String(url));
      primordials.Put(this, '_opened', false);
      primordials.Put(this, '_closed', false);
      primordials.Put(this, '_binaryType', 'blob');
      var native = this._native = new global.MorixWebSocket(this._url);
      native.onopen = function () {
        primordials.Put(self, '_opened', true);
        fire(self, makeEvent('open', self, {}));
      };
      primordials.Put(native, '_onmessage', function (data) {
        if (typeof data !== 'string' && self._binaryType === 'blob' && typeof global.Blob === 'function')
          data = new global.Blob([data]);
        fire(self, makeEvent('message', self, { data: data, origin: self._origin(), lastEventId: '' }));
      });
      // The native object reports a failed or broken connection as an error
      // only; a browser follows it with a close. Its closeCode is the code
      // that ended the connection.
      native.onerror = function () {
        fire(self, makeEvent('error', self, {}));
        self._fireClose(native.closeCode || 1006, '', false);
      };
      native.onclose = function () {
        var code = native.closeCode || 1000;
        self._fireClose(code, '', code !== 1006);
      };
    };

    primordials.Put(WebSocket.prototype, '_origin', function () {
      var match = primordials.RegExpPrototypeExec(/^(wss?):\/\/(?:[^@\/]*@)?([^\/?#]*)/i, this._url);
      return match ? primordials.StringPrototypeToLowerCase(match[1]) + '://' + match[2] : '';
    });
    primordials.Put(WebSocket.prototype, '_fireClose', function (code, reason, wasClean) {
      if (this._closed) return;
      primordials.Put(this, '_closed', true);
      fire(this, makeEvent('close', this, { code: code, reason: reason, wasClean: wasClean }));
    });
    primordials.Put(WebSocket.prototype, 'send', function (data) {
      if (this.readyState === CONNECTING)
        throw new Error("Failed to execute 'send' on 'WebSocket': Still in CONNECTING state.");
      if (this.readyState !== OPEN) return;
      if (data instanceof ArrayBuffer || primordials.ArrayBufferIsView(data)) this._native.send(data);
      else this._native.send(String(data));
    });
    primordials.Put(WebSocket.prototype, 'close', function (code, reason) {
      if (this._closed || this._native.readyState !== OPEN) return;
      var self = this;
      primordials.Put(this, '_closing', true);
      this._native.close();
      // The native object calls no handler for a close the script asked for.
      later(function () { self._fireClose(code === undefined ? 1005 : code, reason || '', true); });
    });
    addListenerSupport(WebSocket.prototype, ['open', 'message', 'error', 'close']);

    defineProperties(WebSocket.prototype, {
      url: { get: function () { return this._url; } },
      protocol: { get: function () { return ''; } },
      extensions: { get: function () { return ''; } },
      bufferedAmount: { get: function () { return 0; } },
      readyState: {
        get: function () {
          if (this._closed) return CLOSED;
          var state = this._native.readyState;
          if (state === OPEN) return this._opened ? OPEN : CONNECTING;
          return state === CLOSING || this._closing ? CLOSING : CLOSED;
        }
      },
      binaryType: {
        get: function () { return this._binaryType; },
        set: function (type) {
          if (type === 'blob' || type === 'arraybuffer') {
            primordials.Put(this, '_binaryType', type);
            this._native.binaryType = type;
          }
        }
      }
    });
    primordials.ArrayPrototypeForEach([WebSocket, WebSocket.prototype], function (target) {
      target.CONNECTING = CONNECTING;
      target.OPEN = OPEN;
      target.CLOSING = CLOSING;
      target.CLOSED = CLOSED;
    });
    global.WebSocket = WebSocket;
  }

  // --- DOMParser ----------------------------------------------------------------

  if (typeof global._DOMParser === 'function') {
    var ELEMENT_NODE = 1, TEXT_NODE = 3, DOCUMENT_NODE = 9;

    // One wrapper per native node, made when first reached.
    var XmlNode = function XmlNode(native, parent, index) {
      primordials.Put(this, '_native', native);
      primordials.Put(this, '_parent', parent);
      primordials.Put(this, '_index', index);
      primordials.Put(this, '_children', null);
      primordials.Put(this, '_attributes', null);
    };
    primordials.Put(XmlNode.prototype, '_isText', function () { return this._native.nodeName === '#cdata-section'; });
    primordials.Put(XmlNode.prototype, '_kids', function () {
      if (!this._children) {
        var natives = this._native.childNodes, kids = [];
        for (var i = 0; i < natives.length; ++i) push(kids, new XmlNode(natives[i], this, i));
        primordials.Put(this, '_children', kids);
      }
      return this._children;
    });
    primordials.Put(XmlNode.prototype, '_attrs', function () {
      if (!this._attributes) {
        var natives = this._isText() ? [] : this._native.attributes, attrs = [];
        for (var i = 0; i < natives.length; ++i) {
          var name = natives[i].nodeName, value = natives[i].nodeValue;
          push(attrs, { name: name, value: value, nodeName: name, nodeValue: value, localName: name });
        }
        primordials.Put(this, '_attributes', attrs);
      }
      return this._attributes;
    });
    primordials.Put(XmlNode.prototype, 'getAttribute', function (name) {
      var attrs = this._attrs();
      for (var i = 0; i < attrs.length; ++i) if (attrs[i].name === name) return attrs[i].value;
      return null;
    });
    primordials.Put(XmlNode.prototype, 'hasAttribute', function (name) { return this.getAttribute(name) !== null; });
    primordials.Put(XmlNode.prototype, 'hasChildNodes', function () { return this._kids().length > 0; });
    primordials.Put(XmlNode.prototype, 'getElementsByTagName', function (name) {
      var found = [];
      (function collect(node) {
        var kids = node._kids();
        for (var i = 0; i < kids.length; ++i) {
          if (kids[i].nodeType !== ELEMENT_NODE) continue;
          if (name === '*' || kids[i].nodeName === name) push(found, kids[i]);
          collect(kids[i]);
        }
      })(this);
      return found;
    });
    function elementsOf(list) {
      return primordials.ArrayPrototypeFilter(list, function (node) { return node.nodeType === ELEMENT_NODE; });
    }
    function textOf(node) {
      if (node.nodeType === TEXT_NODE) return node._native.nodeValue;
      return primordials.ArrayPrototypeJoin(primordials.ArrayPrototypeMap(node._kids(), textOf), '');
    }
    defineProperties(XmlNode.prototype, {
      nodeType: { get: function () { return this._isText() ? TEXT_NODE : ELEMENT_NODE; } },
      nodeName: { get: function () { return this._isText() ? '#text' : this._native.nodeName; } },
      tagName: { get: function () { return this._isText() ? undefined : this._native.nodeName; } },
      localName: { get: function () { return this._isText() ? null : this._native.nodeName; } },
      nodeValue: { get: function () { return this._isText() ? this._native.nodeValue : null; } },
      data: { get: function () { return this._isText() ? this._native.nodeValue : undefined; } },
      textContent: { get: function () { return textOf(this); } },
      childNodes: { get: function () { return this._kids(); } },
      children: { get: function () { return elementsOf(this._kids()); } },
      attributes: { get: function () { return this._attrs(); } },
      parentNode: { get: function () { return this._parent; } },
      firstChild: { get: function () { return this._kids()[0] || null; } },
      lastChild: { get: function () { var k = this._kids(); return k[k.length - 1] || null; } },
      firstElementChild: { get: function () { return this.children[0] || null; } },
      nextSibling: {
        get: function () { return this._parent ? this._parent._kids()[this._index + 1] || null : null; }
      },
      previousSibling: {
        get: function () { return this._parent ? this._parent._kids()[this._index - 1] || null : null; }
      },
      ownerDocument: {
        get: function () { var n = this; while (n._parent) n = n._parent; return n; }
      }
    });

    // A failed parse gives a document whose root is <parsererror>, as in a browser.
    var ParserError = function ParserError(parent) {
      primordials.Put(this, '_native', { nodeName: 'parsererror', nodeValue: '', childNodes: [], attributes: [] });
      primordials.Put(this, '_parent', parent);
      primordials.Put(this, '_index', 0);
      primordials.Put(this, '_attributes', null);
      primordials.Put(this, '_children', [new XmlNode({ nodeName: '#cdata-section', nodeValue: 'XML parse error',
                                      childNodes: [], attributes: [] }, this, 0)]);
    };
    ParserError.prototype = create(XmlNode.prototype);

    var XmlDocument = function XmlDocument(native, failed) {
      call(XmlNode, this, native, null, 0);
      if (failed) this._children = [new ParserError(this)];
    };
    XmlDocument.prototype = create(XmlNode.prototype);
    defineProperties(XmlDocument.prototype, {
      nodeType: { get: function () { return DOCUMENT_NODE; } },
      nodeName: { get: function () { return '#document'; } },
      nodeValue: { get: function () { return null; } },
      attributes: { get: function () { return null; } },
      documentElement: { get: function () { return this.children[0] || null; } },
      textContent: { get: function () { return null; } }
    });

    var DOMParser = function DOMParser() {
      if (!(this instanceof DOMParser))
        throw new TypeError("Failed to construct 'DOMParser': Please use the 'new' operator");
    };
    primordials.Put(DOMParser.prototype, 'parseFromString', function (text, type) {
      text = String(text);
      var native = new global._DOMParser().parseFromString(text, String(type || 'text/xml'));
      var failed = native.childNodes.length === 0 && primordials.RegExpPrototypeTest(/\S/, text);
      return new XmlDocument(native, failed);
    });
    global.DOMParser = DOMParser;
  }
})(typeof window !== 'undefined' ? window : this);
