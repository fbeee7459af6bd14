// "URL" with parsing and resolution, as the engines of the web use it. Runs
// first, before the rest of the browser-like layer: the page's location is
// parsed with it.
(function (global) {
  'use strict';

  // The built-ins as they were before the page ran.
  var primordials = global._morixPrimordials;
  // Hierarchical URLs (http, https, ws, wss, ftp, file) are parsed and
  // resolved as RFC 3986 says, with the dot segments removed; other schemes
  // (data:, blob:, about:) keep their path as it is.
  var SPECIAL_PORTS = { 'http:': '80', 'https:': '443', 'ws:': '80', 'wss:': '443', 'ftp:': '21', 'file:': '' };
  var URL_PARTS = /^(?:([a-zA-Z][a-zA-Z0-9+.-]*):)?(?:\/\/([^\/?#]*))?([^?#]*)(\?[^#]*)?(#.*)?$/;

  function removeDotSegments(path) {
    var out = [];
    var segments = primordials.StringPrototypeSplit(path, '/');
    for (var i = 0; i < segments.length; i++) {
      var segment = segments[i];
      var last = i === segments.length - 1;
      if (segment === '..') {
        if (out.length > 1) primordials.ArrayPrototypePop(out);
        if (last) primordials.ArrayPrototypePush(out, '');
      } else if (segment === '.') {
        if (last) primordials.ArrayPrototypePush(out, '');
      } else {
        primordials.ArrayPrototypePush(out, segment);
      }
    }
    var joined = primordials.ArrayPrototypeJoin(out, '/');
    return primordials.StringPrototypeCharAt(joined, 0) === '/' ? joined : '/' + joined;
  }

  function parseUrl(text) {
    var m = primordials.RegExpPrototypeExec(URL_PARTS, text);
    if (!m || !m[1]) return null;
    var protocol = primordials.StringPrototypeToLowerCase(m[1]) + ':';
    var special = protocol in SPECIAL_PORTS;
    var authority = m[2];
    var parts = { protocol: protocol, username: '', password: '', hostname: '', port: '',
                  pathname: m[3], search: m[4] && m[4] !== '?' ? m[4] : '',
                  hash: m[5] && m[5] !== '#' ? m[5] : '', special: special };
    if (!special) return authority === undefined ? parts : null;
    if (authority === undefined) {
      if (protocol !== 'file:') return null;
      authority = '';
    }
    var at = primordials.StringPrototypeLastIndexOf(authority, '@');
    if (at >= 0) {
      var credentials = primordials.StringPrototypeSplit(primordials.StringPrototypeSubstring(authority, 0, at), ':');
      parts.username = credentials[0];
      parts.password = primordials.ArrayPrototypeJoin(primordials.ArrayPrototypeSlice(credentials, 1), ':');
      authority = primordials.StringPrototypeSubstring(authority, at + 1);
    }
    var port = primordials.RegExpPrototypeExec(/:(\d*)$/, authority);
    if (port && primordials.StringPrototypeIndexOf(authority, ']') < port.index) {
      parts.port = port[1] === SPECIAL_PORTS[protocol] ? '' : primordials.StringPrototypeReplace(port[1], /^0+(?=\d)/, '');
      authority = primordials.StringPrototypeSubstring(authority, 0, port.index);
    }
    if (!authority && protocol !== 'file:') return null;
    parts.hostname = primordials.StringPrototypeToLowerCase(authority);
    parts.pathname = removeDotSegments(parts.pathname || '/');
    return parts;
  }

  function resolveUrl(text, base) {
    var m = primordials.RegExpPrototypeExec(URL_PARTS, text);
    if (m && m[1]) return parseUrl(text);
    if (!base.special) return null;
    var parts = { protocol: base.protocol, username: base.username, password: base.password,
                  hostname: base.hostname, port: base.port, pathname: base.pathname,
                  search: base.search, hash: '', special: true };
    if (primordials.StringPrototypeSubstring(text, 0, 2) === '//') return parseUrl(base.protocol + text);
    var path = m[3], search = m[4] && m[4] !== '?' ? m[4] : '', hash = m[5] && m[5] !== '#' ? m[5] : '';
    if (path) {
      if (primordials.StringPrototypeCharAt(path, 0) !== '/')
        path = primordials.StringPrototypeSubstring(base.pathname, 0, primordials.StringPrototypeLastIndexOf(base.pathname, '/') + 1) + path;
      parts.pathname = removeDotSegments(path);
      parts.search = search;
    } else if (m[4] !== undefined) {
      parts.search = search;
    }
    parts.hash = hash;
    return parts;
  }

  function URL(url, base) {
    if (!(this instanceof URL)) throw new TypeError("Failed to construct 'URL': Please use the 'new' operator");
    var text = primordials.StringPrototypeReplace(primordials.StringPrototypeTrim(String(url)), /[\t\n\r]/g, '');
    var parts;
    if (base === undefined) {
      parts = parseUrl(primordials.StringPrototypeReplace(text, /\\/g, '/'));
    } else {
      var baseUrl = base instanceof URL ? base : new URL(base);
      parts = resolveUrl(baseUrl._special ? primordials.StringPrototypeReplace(text, /\\/g, '/') : text, baseUrl._parts());
    }
    if (!parts) throw new TypeError("Failed to construct 'URL': Invalid URL");
    primordials.Put(this, 'protocol', parts.protocol);
    primordials.Put(this, 'username', parts.username);
    primordials.Put(this, 'password', parts.password);
    primordials.Put(this, 'hostname', parts.hostname);
    primordials.Put(this, 'port', parts.port);
    primordials.Put(this, 'pathname', parts.pathname);
    primordials.Put(this, 'search', parts.search);
    primordials.Put(this, 'hash', parts.hash);
    primordials.Put(this, '_special', parts.special);
  }
  primordials.Put(URL.prototype, '_parts', function () {
    return { protocol: this.protocol, username: this.username, password: this.password,
             hostname: this.hostname, port: this.port, pathname: this.pathname,
             search: this.search, hash: this.hash, special: this._special };
  });
  primordials.DefineProperties(URL.prototype, {
    host: { get: function () { return this.hostname + (this.port ? ':' + this.port : ''); } },
    origin: {
      get: function () {
        return this._special && this.protocol !== 'file:' ? this.protocol + '//' + this.host : 'null';
      }
    },
    href: {
      get: function () {
        if (!this._special) return this.protocol + this.pathname + this.search + this.hash;
        var credentials = this.username ? this.username + (this.password ? ':' + this.password : '') + '@' : '';
        return this.protocol + '//' + credentials + this.host + this.pathname + this.search + this.hash;
      }
    }
  });
  primordials.Put(URL.prototype, 'toString', function () { return this.href; });
  primordials.Put(URL.prototype, 'toJSON', URL.prototype.toString);
  global.URL = URL;
})(this);
