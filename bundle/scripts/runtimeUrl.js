// "URL" with parsing and resolution, as the engines of the web use it. Runs
// first, before the rest of the browser-like layer: the page's location is
// parsed with it.
(function (global) {
  'use strict';

  // Hierarchical URLs (http, https, ws, wss, ftp, file) are parsed and
  // resolved as RFC 3986 says, with the dot segments removed; other schemes
  // (data:, blob:, about:) keep their path as it is.
  var SPECIAL_PORTS = { 'http:': '80', 'https:': '443', 'ws:': '80', 'wss:': '443', 'ftp:': '21', 'file:': '' };
  var URL_PARTS = /^(?:([a-zA-Z][a-zA-Z0-9+.-]*):)?(?:\/\/([^\/?#]*))?([^?#]*)(\?[^#]*)?(#.*)?$/;

  function removeDotSegments(path) {
    var out = [];
    var segments = path.split('/');
    for (var i = 0; i < segments.length; i++) {
      var segment = segments[i];
      var last = i === segments.length - 1;
      if (segment === '..') {
        if (out.length > 1) out.pop();
        if (last) out.push('');
      } else if (segment === '.') {
        if (last) out.push('');
      } else {
        out.push(segment);
      }
    }
    var joined = out.join('/');
    return joined.charAt(0) === '/' ? joined : '/' + joined;
  }

  function parseUrl(text) {
    var m = URL_PARTS.exec(text);
    if (!m || !m[1]) return null;
    var protocol = m[1].toLowerCase() + ':';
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
    var at = authority.lastIndexOf('@');
    if (at >= 0) {
      var credentials = authority.substring(0, at).split(':');
      parts.username = credentials[0];
      parts.password = credentials.slice(1).join(':');
      authority = authority.substring(at + 1);
    }
    var port = /:(\d*)$/.exec(authority);
    if (port && authority.indexOf(']') < port.index) {
      parts.port = port[1] === SPECIAL_PORTS[protocol] ? '' : port[1].replace(/^0+(?=\d)/, '');
      authority = authority.substring(0, port.index);
    }
    if (!authority && protocol !== 'file:') return null;
    parts.hostname = authority.toLowerCase();
    parts.pathname = removeDotSegments(parts.pathname || '/');
    return parts;
  }

  function resolveUrl(text, base) {
    var m = URL_PARTS.exec(text);
    if (m && m[1]) return parseUrl(text);
    if (!base.special) return null;
    var parts = { protocol: base.protocol, username: base.username, password: base.password,
                  hostname: base.hostname, port: base.port, pathname: base.pathname,
                  search: base.search, hash: '', special: true };
    if (text.substring(0, 2) === '//') return parseUrl(base.protocol + text);
    var path = m[3], search = m[4] && m[4] !== '?' ? m[4] : '', hash = m[5] && m[5] !== '#' ? m[5] : '';
    if (path) {
      if (path.charAt(0) !== '/')
        path = base.pathname.substring(0, base.pathname.lastIndexOf('/') + 1) + path;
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
    var text = String(url).trim().replace(/[\t\n\r]/g, '');
    var parts;
    if (base === undefined) {
      parts = parseUrl(text.replace(/\\/g, '/'));
    } else {
      var baseUrl = base instanceof URL ? base : new URL(base);
      parts = resolveUrl(baseUrl._special ? text.replace(/\\/g, '/') : text, baseUrl._parts());
    }
    if (!parts) throw new TypeError("Failed to construct 'URL': Invalid URL");
    this.protocol = parts.protocol;
    this.username = parts.username;
    this.password = parts.password;
    this.hostname = parts.hostname;
    this.port = parts.port;
    this.pathname = parts.pathname;
    this.search = parts.search;
    this.hash = parts.hash;
    this._special = parts.special;
  }
  URL.prototype._parts = function () {
    return { protocol: this.protocol, username: this.username, password: this.password,
             hostname: this.hostname, port: this.port, pathname: this.pathname,
             search: this.search, hash: this.hash, special: this._special };
  };
  Object.defineProperties(URL.prototype, {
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
  URL.prototype.toString = URL.prototype.toJSON = function () { return this.href; };
  global.URL = URL;
})(this);
