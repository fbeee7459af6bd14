// Requests, files and blobs of the browser-like layer: XMLHttpRequest,
// Blob and object URLs, Headers, Request, Response and fetch.
(function (global) {
  'use strict';

  // The built-ins as they were before the page ran.
  var primordials = global._morixPrimordials;
  // The runtime's own dispatch, whatever the page does to EventTarget.prototype.
  function dispatch(target, event) { return primordials.FunctionPrototypeCall(EventTarget._dispatch, target, event); }

  var inTurn = EventTarget._inTurn;
  var location = EventTarget._page.location;
  var absoluteUrl = EventTarget._page.absoluteUrl;
  var makeEvent = EventTarget._page.makeEvent;
  // An answer comes on a turn of its own, never one of the game's start.
  function later(fn) { global._morixLater(fn); }

  // XMLHttpRequest over the engine's "_XMLHttpRequest", which answers on a
  // later frame with a success and its body (read as status 200: the native
  // request tells no other), an HTTP failure with its status, or a transfer
  // failure with none. While a GET's body arrives it reports its progress
  // (the ready state stays as it is until the answer: the status is not
  // known before). Every HTTP answer is a "load" with its status;
  // "error" means that no answer came. The native request sends GET and
  // POST only and hands over no response headers. A page run from local
  // files reads file: URLs through the file resources: status 200 with the
  // bytes, 404 when the file cannot be read.

  var STATUS_TEXT = {
    __proto__: null,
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
    primordials.FunctionPrototypeCall(EventTarget, this);
    var self = this;
    primordials.Put(this, '_native', new _XMLHttpRequest());
    primordials.Put(this, '_method', 'GET');
    primordials.Put(this, '_url', '');
    primordials.Put(this, '_serial', 0);
    primordials.Put(this, '_sending', false);
    primordials.Put(this, '_quiet', false);
    primordials.Put(this, '_refused', false);
    primordials.Put(this, '_held', false);
    primordials.Put(this, '_code', undefined);
    primordials.Put(this, 'readyState', 0);
    primordials.Put(this, 'status', 0);
    primordials.Put(this, 'statusText', '');
    primordials.Put(this, 'response', null);
    primordials.Put(this, 'responseText', '');
    primordials.Put(this, '_textCharge', null);
    primordials.Put(this, 'responseType', '');
    primordials.Put(this, 'responseURL', '');
    primordials.Put(this, 'timeout', 0);
    primordials.Put(this, 'withCredentials', false);
    primordials.Put(this, 'upload', primordials.ObjectSetPrototypeOf(new EventTarget(), UPLOAD));
    this._native.set_onreadystatechange(function (state) {
      self.readyState = state;
      if (!self._quiet) dispatch(self, makeEvent('readystatechange', {}));
    });
  }
  primordials.Extend(XMLHttpRequest, EventTarget);
  var TRANSFER_EVENTS = ['loadstart', 'progress', 'abort', 'error', 'load', 'timeout', 'loadend'];
  EventTarget._handlers.define(XMLHttpRequest.prototype, primordials.ArrayPrototypeConcat(TRANSFER_EVENTS, ['readystatechange']));
  // The upload's own prototype, for its handlers.
  var UPLOAD = primordials.ObjectCreate(EventTarget.prototype);
  EventTarget._handlers.define(UPLOAD, TRANSFER_EVENTS);
  primordials.ArrayPrototypeForEach(['UNSENT', 'OPENED', 'HEADERS_RECEIVED', 'LOADING', 'DONE'], function (name, value) {
    primordials.Put(XMLHttpRequest, name, value);
    primordials.Put(XMLHttpRequest.prototype, name, value);
  });
  primordials.Put(XMLHttpRequest.prototype, '_setState', function (state) { this._native._changeState(state); });
  primordials.Put(XMLHttpRequest.prototype, '_reset', function (state) {
    primordials.Put(this, '_quiet', true);
    this._native._changeState(state);
    primordials.Put(this, '_quiet', false);
  });
  primordials.Put(XMLHttpRequest.prototype, 'open', function (method, url, async) {
    if (arguments.length < 2)
      throw new TypeError("Failed to execute 'open' on 'XMLHttpRequest': 2 arguments required");
    this._serial++;
    primordials.Put(this, '_sending', false);
    primordials.Put(this, '_method', primordials.StringPrototypeToUpperCase(String(method)));
    primordials.Put(this, '_url', absoluteUrl(url));
    this.status = 0;
    this.statusText = '';
    this.response = null;
    this.responseText = '';
    primordials.Put(this, '_textCharge', null);
    this.responseURL = '';
    this._native._open(String(method), this._url, async !== false);
    // A method the native request refuses leaves it unopened: the request
    // opens here all the same and fails when it is sent.
    primordials.Put(this, '_refused', this._native.get_readyState() !== 1);
    if (this._refused) this._setState(1);
  });
  primordials.Put(XMLHttpRequest.prototype, 'setRequestHeader', function (name, value) {
    this._native.setRequestHeader(String(name), String(value));
  });
  primordials.Put(XMLHttpRequest.prototype, 'getResponseHeader', function () { return null; });
  primordials.Put(XMLHttpRequest.prototype, 'getAllResponseHeaders', function () { return ''; });
  primordials.Put(XMLHttpRequest.prototype, 'overrideMimeType', function () {});
  primordials.Put(XMLHttpRequest.prototype, 'abort', function () {
    var self = this;
    this._serial++;
    if (this._sending) {
      primordials.Put(this, '_sending', false);
      this.status = 0;
      this.statusText = '';
      inTurn([
        function () { self._setState(4); },
        function () { dispatch(self, progressEvent('abort', 0)); },
        function () { dispatch(self, progressEvent('loadend', 0)); }
      ]);
      this._reset(0);
    } else if (this.readyState === 4) {
      this._reset(0);
    }
  });
  primordials.Put(XMLHttpRequest.prototype, '_binary', function () {
    return this.responseType === 'arraybuffer' || this.responseType === 'blob';
  });
  primordials.Put(XMLHttpRequest.prototype, '_setResponse', function (data) {
    if (this._binary()) {
      var bytes = data instanceof ArrayBuffer || (this._held && data) ? data : new ArrayBuffer(0);
      // A blob holds the answer's block itself: no second copy of the body.
      this.response = this.responseType === 'blob' ? blobHolding(bytes, '') : bytes;
      return primordials.ByteLengthOf(bytes);
    }
    var text = typeof data === 'string' ? data : '';
    this.responseText = text;
    if (this.responseType === 'json') {
      try { this.response = text ? primordials.JSONParse(text) : null; } catch (e) { this.response = null; }
    } else {
      this.response = text;
    }
    return text.length;
  });
  // An answer: HEADERS_RECEIVED, LOADING and DONE in turn, then "load".
  primordials.Put(XMLHttpRequest.prototype, '_answer', function (status, data) {
    var self = this, size = 0;
    primordials.Put(this, '_sending', false);
    this.status = status;
    this.statusText = STATUS_TEXT[status] || '';
    this.responseURL = this._url;
    inTurn([
      function () { self._setState(2); },
      function () { size = self._setResponse(data); self._setState(3); },
      function () { dispatch(self, progressEvent('progress', size)); },
      function () { self._setState(4); },
      function () { dispatch(self, progressEvent('load', size)); },
      function () { dispatch(self, progressEvent('loadend', size)); }
    ]);
  });
  primordials.Put(XMLHttpRequest.prototype, '_fail', function () {
    var self = this;
    primordials.Put(this, '_sending', false);
    this.status = 0;
    this.statusText = '';
    this.response = this._binary() || this.responseType === 'json' ? null : '';
    inTurn([
      function () { self._setState(4); },
      function () { dispatch(self, progressEvent('error', 0)); },
      function () { dispatch(self, progressEvent('loadend', 0)); }
    ]);
  });
  primordials.Put(XMLHttpRequest.prototype, 'send', function (body) {
    if (this.readyState !== 1 || this._sending) {
      throw primordials.DomError('InvalidStateError', "Failed to execute 'send' on 'XMLHttpRequest': The object's state must be OPENED.");
    }
    var self = this, serial = this._serial;
    primordials.Put(this, '_sending', true);
    dispatch(this, progressEvent('loadstart', 0));
    if (primordials.RegExpPrototypeTest(/^blob:/i, this._url)) return later(function () { if (serial === self._serial) self._readBlob(); });
    var local = location.protocol === 'file:' && primordials.RegExpPrototypeTest(/^file:/i, this._url);
    if (this._refused || (local && this._method !== 'GET')) {
      console.error('XMLHttpRequest: ' + this._method + ' ' + this._url + ' is not sent: only GET' +
                    (local ? ' reads a local file' : ' and POST go out'));
      return later(function () { if (serial === self._serial) self._fail(); });
    }
    if (local) return later(function () { if (serial === self._serial) self._readLocal(serial); });
    if (this._method === 'GET' && isGameFile(this._url))
      return later(function () { if (serial === self._serial) self._readGameFile(serial); });
    // fetch's own request gets its body held, to be read as bytes or as text.
    this._native.responseTypeCode = this._held ? 6 : this._binary() ? 5 : 0;
    // A text answer comes with the charge of its string, held while this
    // request holds the string.
    this._native.setPostCB(function (data, charge) {
      if (serial !== self._serial) return;
      primordials.Put(self, '_textCharge', charge || null);
      self._answer(200, data);
    }, function (code, status) {
      if (serial !== self._serial) return;
      primordials.Put(self, '_code', code);
      if (status) self._answer(status, null);
      else self._fail();
    });
    // While a GET's body arrives, as often as a browser reports it.
    this._native.set_onprogress(function (total, received) {
      if (serial !== self._serial || !self._sending) return;
      dispatch(self, makeEvent('progress', { loaded: received, total: total, lengthComputable: total > 0 }));
    });
    if (this._method === 'GET') this._native.getData(this._url);
    else this._native.postData(this._url, body === undefined || body === null ? '' : bodyOf(body));
  });
  // An object URL's Blob; a revoked URL, or another method than GET, is a
  // network error as in a browser.
  primordials.Put(XMLHttpRequest.prototype, '_readBlob', function () {
    var blob = global._morixObjectUrl(this._url);
    if (!blob || this._method !== 'GET') return this._fail();
    if (this._binary()) return this._answer(200, primordials.ArrayBufferPrototypeSlice(blob._bytes, 0));
    var text = textOf(blob._bytes);
    if (!text) {
      primordials.Put(this, '_code', 23);
      return this._fail();
    }
    primordials.Put(this, '_textCharge', text[1]);
    this._answer(200, text[0]);
  });
  // A local file through the file resources. A file that cannot be read
  // ends with code 1; an empty one as not found without a code.
  primordials.Put(XMLHttpRequest.prototype, '_readLocal', function (serial) {
    var self = this, binary = this._binary();
    var reader = new FileReader();
    reader.onload = function () { if (serial === self._serial) self._answerRead(reader); };
    reader.onerror = function (why) {
      if (serial !== self._serial) return;
      if (reader.getErrorCode() === 1) self._answer(404, null);
      else if (why === 'NotFoundError') self._answer(200, null);
      else self._failRead(reader);
    };
    var path = new URL(this._url).pathname;
    try { path = decodeURIComponent(path); } catch (e) { }
    var file = new File('file://' + path);
    if (binary) reader.readAsArrayBuffer(file);
    else reader.readAsText(file);
  });
  // A served game's own files (below its directory, without a query) load
  // through the file resources as the game's other files do: from the
  // cache when it holds the listed version, so they answer offline too.
  function isGameFile(url) {
    var base = global._morixGameBase;
    return typeof base === 'string' && primordials.StringPrototypeIndexOf(url, base) === 0 && !primordials.RegExpPrototypeTest(/[?#]/, url);
  }
  primordials.Put(XMLHttpRequest.prototype, '_readGameFile', function (serial) {
    var self = this, reader = new FileReader();
    reader.onload = function () { if (serial === self._serial) self._answerRead(reader); };
    // No server reached and nothing kept: not found. A transfer the server
    // began and did not finish (cut, undecodable, timed out), or a text
    // the memory budget has no room for, is a network error, as in a browser.
    // The reader calls an empty file not found without a code: it is there,
    // and empty.
    reader.onerror = function (why) {
      if (serial !== self._serial) return;
      var http = reader.getHttpCode(), code = reader.getErrorCode();
      if (http >= 400) return self._answer(http, null);
      if (why === 'NotFoundError' && !code) return self._answer(200, null);
      if (!code || code === 6 || code === 7) return self._answer(404, null);
      self._failRead(reader);
    };
    if (this._binary()) reader.readAsArrayBuffer(new File(this._url));
    else reader.readAsText(new File(this._url));
  });
  // A file reader's answer: its text comes with the charge the reader holds
  // for it, held by this request from now on.
  primordials.Put(XMLHttpRequest.prototype, '_answerRead', function (reader) {
    primordials.Put(this, '_textCharge', reader._textCharge);
    this._answer(200, reader.result);
  });
  primordials.Put(XMLHttpRequest.prototype, '_failRead', function (reader) {
    primordials.Put(this, '_code', reader.getErrorCode());
    this._fail();
  });
  function bodyOf(body) {
    if (body instanceof ArrayBuffer || primordials.ArrayBufferIsView(body)) return body;
    if (body instanceof Blob) return body._bytes;
    return String(body);
  }
  global.XMLHttpRequest = XMLHttpRequest;
  // The runtime's own requests (a script element's file) use this one,
  // whatever the page puts in the global's place.
  global._morixLayers.provide('request', XMLHttpRequest);

  // Bytes read as text as a text answer is: the string is charged to the
  // memory budget while its holder keeps it, and refused past the budget.
  var textOf = global._morixChargedText;
  function tooLarge(method, owner) {
    return new TypeError("Failed to execute '" + method + "' on '" + owner + "': the text does not fit the memory budget");
  }
  function chargedText(bytes, holder, method, owner) {
    var made = textOf(bytes);
    if (!made) throw tooLarge(method, owner);
    primordials.Put(holder, '_textCharge', made[1]);
    return made[0];
  }
  // The same, as a promise: a fetched body's text is made away from the
  // script thread, so reading a large one leaves the frames running.
  var textLater = global._morixTextLater;
  var textsAwaited = primordials.ObjectCreate(null);
  primordials.DefineProperty(global, '_morixTextMade', { value: function (id, made) {
    var done = textsAwaited[id];
    delete textsAwaited[id];
    if (done) done(made);
  } });
  // A step after a promise whose own answer may be a promise, followed
  // through the runtime's own then: adopting that promise would call the
  // then a page may have deleted or replaced.
  function thenSettled(promise, step) {
    return new Promise(function (resolve, reject) {
      primordials.PromisePrototypeThen(promise, function (value) {
        var next;
        try { next = step(value); } catch (e) { return reject(e); }
        if (next instanceof Promise) primordials.PromisePrototypeThen(next, resolve, reject);
        else resolve(next);
      }, reject);
    });
  }
  function chargedTextLater(bytes, holder, method, owner) {
    return new Promise(function (resolve, reject) {
      var id = textLater(bytes);
      if (!id) return resolve(chargedText(bytes, holder, method, owner));
      textsAwaited[id] = function (made) {
        if (!made) return reject(tooLarge(method, owner));
        primordials.Put(holder, '_textCharge', made[1]);
        resolve(made[0]);
      };
    });
  }

  // A Blob holds a copy of its parts' bytes; text parts are taken as UTF-8.
  function bytesOf(part) {
    if (part instanceof ArrayBuffer) return new Uint8Array(primordials.ArrayBufferPrototypeSlice(part, 0));
    if (primordials.ArrayBufferIsView(part))
      return primordials.TypedArrayPrototypeSlice(primordials.BytesOfView(part));
    if (part instanceof Blob) return new Uint8Array(part._bytes);
    return new TextEncoder().encode(String(part));
  }
  function Blob(parts, options) {
    var chunks = primordials.ArrayPrototypeMap(parts || [], bytesOf);
    var size = primordials.ArrayPrototypeReduce(chunks, function (total, bytes) { return total + primordials.LengthOf(bytes); }, 0);
    var all = new Uint8Array(size);
    var at = 0;
    primordials.ArrayPrototypeForEach(chunks, function (bytes) { primordials.TypedArrayPrototypeSet(all, bytes, at); at += primordials.LengthOf(bytes); });
    primordials.Put(this, '_bytes', primordials.BufferOf(all));
    primordials.Put(this, 'size', size);
    Event._own(this, 'type', options && options.type ? primordials.StringPrototypeToLowerCase(String(options.type)) : '');
  }
  // A Blob over bytes no one else holds, taken without a copy.
  function blobHolding(bytes, type) {
    var blob = primordials.ObjectCreate(Blob.prototype);
    primordials.Put(blob, '_bytes', bytes);
    primordials.Put(blob, 'size', primordials.ByteLengthOf(bytes));
    Event._own(blob, 'type', primordials.StringPrototypeToLowerCase(String(type)));
    return blob;
  }
  primordials.Put(Blob.prototype, 'arrayBuffer', function () { return primordials.PromiseResolve(primordials.ArrayBufferPrototypeSlice(this._bytes, 0)); });
  primordials.Put(Blob.prototype, 'bytes', function () { return primordials.PromiseResolve(new Uint8Array(primordials.ArrayBufferPrototypeSlice(this._bytes, 0))); });
  primordials.Put(Blob.prototype, 'text', function () {
    var self = this;
    return new Promise(function (resolve) { resolve(chargedText(self._bytes, self, 'text', 'Blob')); });
  });
  primordials.Put(Blob.prototype, 'slice', function (start, end, type) {
    return new Blob([primordials.ArrayBufferPrototypeSlice(this._bytes, start || 0, end === undefined ? this.size : end)], { type: type });
  });
  global.Blob = Blob;
  primordials.DefineProperty(global, '_morixBlobHolding', { value: blobHolding });

  // Object URLs: "blob:<origin>/<n>" names a Blob until it is revoked.
  var objectUrls = primordials.ObjectCreate(null);
  var nextObjectUrl = 1;
  primordials.Put(URL, 'createObjectURL', function (blob) {
    if (!(blob instanceof Blob)) throw new TypeError('URL.createObjectURL: the argument is not a Blob');
    var url = 'blob:' + (location ? location.origin : 'null') + '/' + nextObjectUrl++;
    objectUrls[url] = blob;
    return url;
  });
  primordials.Put(URL, 'revokeObjectURL', function (url) { delete objectUrls[String(url)]; });
  // For the layer's loaders: the Blob an object URL names, or null.
  primordials.DefineProperty(global, '_morixObjectUrl', { value: function (url) { return objectUrls[String(url)] || null; } });

  // ---- fetch ------------------------------------------------------------------
  // A thin layer over XMLHttpRequest. A response's headers are empty: the
  // native request hands none over.
  function Headers(init) {
    primordials.Put(this, '_map', primordials.ObjectCreate(null));
    if (init instanceof Headers) init.forEach(function (value, name) { this.append(name, value); }, this);
    else if (primordials.ArrayIsArray(init)) primordials.ArrayPrototypeForEach(init, function (pair) { this.append(pair[0], pair[1]); }, this);
    else if (init) primordials.ArrayPrototypeForEach(primordials.ObjectKeys(init), function (name) { this.append(name, init[name]); }, this);
  }
  primordials.Put(Headers.prototype, 'append', function (name, value) {
    var key = primordials.StringPrototypeToLowerCase(String(name));
    value = String(value);
    this._map[key] = key in this._map ? this._map[key] + ', ' + value : value;
  });
  primordials.Put(Headers.prototype, 'set', function (name, value) { this._map[primordials.StringPrototypeToLowerCase(String(name))] = String(value); });
  primordials.Put(Headers.prototype, 'get', function (name) {
    var key = primordials.StringPrototypeToLowerCase(String(name));
    return key in this._map ? this._map[key] : null;
  });
  primordials.Put(Headers.prototype, 'has', function (name) { return primordials.StringPrototypeToLowerCase(String(name)) in this._map; });
  primordials.Put(Headers.prototype, 'delete', function (name) { delete this._map[primordials.StringPrototypeToLowerCase(String(name))]; });
  primordials.Put(Headers.prototype, 'forEach', function (fn, thisArg) {
    primordials.ArrayPrototypeForEach(primordials.ArrayPrototypeSort(primordials.ObjectKeys(this._map)), function (key) {
      primordials.FunctionPrototypeCall(fn, thisArg, this._map[key], key, this);
    }, this);
  });
  function headerList(headers, pick) {
    var list = [];
    headers.forEach(function (value, name) { primordials.ArrayPrototypePush(list, pick(name, value)); });
    return primordials.ArrayPrototypeValues(list);
  }
  primordials.Put(Headers.prototype, 'entries', function () { return headerList(this, function (n, v) { return [n, v]; }); });
  primordials.Put(Headers.prototype, 'keys', function () { return headerList(this, function (n) { return n; }); });
  primordials.Put(Headers.prototype, 'values', function () { return headerList(this, function (n, v) { return v; }); });
  Headers.prototype[Symbol.iterator] = Headers.prototype.entries;
  global.Headers = Headers;

  function Request(input, init) {
    init = init || {};
    var from = input instanceof Request ? input : null;
    primordials.Put(this, 'url', from ? from.url : absoluteUrl(input));
    primordials.Put(this, 'method', primordials.StringPrototypeToUpperCase(String(init.method || (from ? from.method : 'GET'))));
    primordials.Put(this, 'headers', new Headers(init.headers || (from ? from.headers : undefined)));
    primordials.Put(this, '_body', init.body !== undefined ? init.body : from ? from._body : null);
  }
  global.Request = Request;

  function Response(body, init) {
    init = init || {};
    primordials.Put(this, 'status', init.status === undefined ? 200 : Number(init.status));
    primordials.Put(this, 'statusText', init.statusText === undefined ? '' : String(init.statusText));
    primordials.Put(this, 'ok', this.status >= 200 && this.status <= 299);
    primordials.Put(this, 'headers', new Headers(init.headers));
    primordials.Put(this, 'url', '');
    primordials.Put(this, 'redirected', false);
    primordials.Put(this, '_bytes', body === undefined || body === null ? new ArrayBuffer(0) : primordials.BufferOf(bytesOf(body)));
    primordials.Put(this, 'bodyUsed', false);
  }
  // A fetched body comes held (see _morixHeldBytes) until it is read: as
  // text its bytes go before the string is joined.
  var heldBytes = global._morixHeldBytes;
  function bufferOf(body) {
    return body instanceof ArrayBuffer ? body : heldBytes(body) || new ArrayBuffer(0);
  }
  // A body is read once, as in a browser, and handed over as it is: a
  // fetched body is the block the request was charged for, and it stays
  // charged while the script holds what it was read into.
  primordials.Put(Response.prototype, '_take', function (method) {
    if (this.bodyUsed)
      return primordials.PromiseReject(new TypeError("Failed to execute '" + method + "' on 'Response': body stream already read"));
    this.bodyUsed = true;
    var bytes = this._bytes;
    primordials.Put(this, '_bytes', null);
    return primordials.PromiseResolve(bytes);
  });
  primordials.Put(Response.prototype, 'text', function () {
    var self = this;
    return thenSettled(this._take('text'), function (bytes) { return chargedTextLater(bytes, self, 'text', 'Response'); });
  });
  primordials.Put(Response.prototype, 'json', function () {
    var self = this;
    return thenSettled(this._take('json'), function (bytes) {
      return thenSettled(chargedTextLater(bytes, self, 'json', 'Response'), function (text) {
        var value = primordials.JSONParse(text);
        primordials.Put(self, '_textCharge', null);
        return value;
      });
    });
  });
  primordials.Put(Response.prototype, 'arrayBuffer', function () { return primordials.PromisePrototypeThen(this._take('arrayBuffer'), bufferOf); });
  primordials.Put(Response.prototype, 'bytes', function () {
    return primordials.PromisePrototypeThen(this._take('bytes'), function (bytes) { return new Uint8Array(bufferOf(bytes)); });
  });
  primordials.Put(Response.prototype, 'blob', function () {
    var type = this.headers.get('content-type') || '';
    return primordials.PromisePrototypeThen(this._take('blob'), function (bytes) { return blobHolding(bufferOf(bytes), type); });
  });
  primordials.Put(Response.prototype, 'clone', function () {
    if (this.bodyUsed) throw new TypeError("Failed to execute 'clone' on 'Response': Response body is already used");
    primordials.Put(this, '_bytes', bufferOf(this._bytes));
    var copy = new Response(this._bytes, { status: this.status, statusText: this.statusText, headers: this.headers });
    copy.url = this.url;
    copy.redirected = this.redirected;
    return copy;
  });
  global.Response = Response;

  // fetch makes its requests with the methods this layer defined and hears
  // them through listeners of its own: a page's XMLHttpRequest.prototype.send
  // (a mock that never answers, a logging hook) neither stops nor sees them,
  // as in a browser, where fetch is not made of XMLHttpRequest.
  var call = primordials.FunctionPrototypeCall, listen = EventTarget._listen;
  var openRequest = XMLHttpRequest.prototype.open, sendRequest = XMLHttpRequest.prototype.send;
  var setHeader = XMLHttpRequest.prototype.setRequestHeader, abortRequest = XMLHttpRequest.prototype.abort;
  var eachHeader = Headers.prototype.forEach;
  global.fetch = function (input, init) {
    return new Promise(function (resolve, reject) {
      var request = new Request(input, init);
      var signal = init && init.signal;
      if (signal && signal.aborted) return reject(signal.reason);
      var xhr = new XMLHttpRequest();
      if (signal) {
        call(listen, signal, 'abort', function () {
          call(abortRequest, xhr);
          reject(signal.reason);
        });
      }
      call(openRequest, xhr, request.method, request.url);
      call(eachHeader, request.headers, function (value, name) { call(setHeader, xhr, name, value); });
      xhr.responseType = 'arraybuffer';
      primordials.Put(xhr, '_held', true);
      call(listen, xhr, 'load', function () {
        var response = new Response(null, { status: xhr.status, statusText: xhr.statusText });
        primordials.Put(response, '_bytes', xhr.response || new ArrayBuffer(0));
        response.url = xhr.responseURL;
        resolve(response);
      });
      call(listen, xhr, 'error', function () {
        reject(new TypeError('Failed to fetch ' + request.url +
                            (xhr._code === undefined ? '' : ' (code ' + xhr._code + ')')));
      });
      call(sendRequest, xhr, request._body);
    });
  };
})(this);
