// The browser's video element over the engine's "MorixVideo" (after the
// audio element, whose media helpers it shares):
// document.createElement('video') gives an HTMLVideoElement whose src,
// play() (a promise), pause(), loop, muted, volume, currentTime, duration,
// readyState, videoWidth/videoHeight, paused and ended behave as a game
// written for a browser expects, with "loadedmetadata", "canplay", "play",
// "pause", "ended" and "error" as events ("on..." handlers too). The WebGL
// context uploads the current frame straight from the engine by the
// video's image id.
(function (global) {
  'use strict';

  var Base = global.HTMLVideoElement || global.HTMLElement || global.EventTarget;
  var EVENTS = ['loadedmetadata', 'canplay', 'ended', 'error'];

  var media = global._morixMedia;
  var absoluteUrl = media.absoluteUrl;
  var videoEvent = media.event;

  function HTMLVideoElement() {
    Base.call(this, 'video');
    if (!this._listeners) this._listeners = Object.create(null);
    var self = this;
    var native = new MorixVideo();
    this._native = native;
    this._waiting = [];
    this._playAsked = false;
    this._volume = 1;
    this._muted = false;
    this.tagName = 'VIDEO';
    this.nodeName = 'VIDEO';
    this.style = this.style || {};
    this.preload = 'auto';
    this.playsInline = true;
    this.crossOrigin = null;
    this.ended = false;
    this.error = null;
    EVENTS.forEach(function (name) { native.addEvent(name); });
    native._setDispatchEventFunc(function (name) { self._onNative(name); });
  }
  HTMLVideoElement.prototype = Object.create(Base.prototype);
  HTMLVideoElement.prototype.constructor = HTMLVideoElement;
  var proto = HTMLVideoElement.prototype;

  proto._onNative = function (name) {
    // The new source's load has answered: the player's state is its own.
    if (name === 'loadedmetadata' || name === 'canplay' || name === 'error') this._loading = false;
    if (name === 'canplay') {
      this.error = null;
      this.dispatchEvent(videoEvent(this, 'canplay'));
      if (this._playAsked) {
        this._playAsked = false;
        this._native.play();
      }
      this._settle(true);
      return;
    }
    if (name === 'ended') {
      // A looping element starts over without ending, as in a browser; the
      // player, still playing, says whether it looped when the end came.
      if (!this._native.paused) return;
      this.ended = true;
      this.dispatchEvent(videoEvent(this, 'pause'));
    }
    if (name === 'error') {
      this.error = { code: 4, message: 'the video source cannot be played' };
      this._playAsked = false;
      this._settle(false);
    }
    this.dispatchEvent(videoEvent(this, name));
  };

  proto._settle = function (ok) { media.settle(this, ok, 'video'); };

  Object.defineProperty(proto, 'src', {
    get: function () { return this._native.src; },
    set: function (url) {
      url = absoluteUrl(url);
      this.ended = false;
      this.error = null;
      // A new source starts over at once, as in a browser, even while the
      // player still holds the old one until the new file has arrived.
      if (url !== this._native.src) this._loading = true;
      this._native.src = url;
    }
  });
  Object.defineProperty(proto, 'currentSrc', { get: function () { return this._native.src; } });
  Object.defineProperty(proto, 'loop', {
    get: function () { return this._native.loop; },
    set: function (value) { this._native.loop = !!value; }
  });
  Object.defineProperty(proto, 'autoplay', {
    get: function () { return this._native.autoplay; },
    set: function (value) { this._native.autoplay = !!value; }
  });
  Object.defineProperty(proto, 'volume', {
    get: function () { return this._volume; },
    set: function (value) {
      value = Number(value);
      this._volume = value > 1 ? 1 : value >= 0 ? value : 0;
      if (!this._muted) this._native.volume = this._volume;
    }
  });
  Object.defineProperty(proto, 'muted', {
    get: function () { return this._muted; },
    set: function (value) {
      this._muted = !!value;
      this._native.volume = this._muted ? 0 : this._volume;
    }
  });
  Object.defineProperty(proto, 'currentTime', {
    get: function () { return this._native.currentTime; },
    set: function (value) {
      this.ended = false;
      this._native.currentTime = Number(value) || 0;
    }
  });
  ['duration', 'videoWidth', 'videoHeight'].forEach(function (name) {
    Object.defineProperty(proto, name, { get: function () { return this._native[name]; } });
  });
  Object.defineProperty(proto, 'readyState', {
    get: function () { return this._loading ? 0 : this._native.readyState; }
  });
  Object.defineProperty(proto, 'paused', {
    get: function () { return !this._playAsked && this._native.paused; }
  });
  ['width', 'height'].forEach(function (name) {
    Object.defineProperty(proto, name, {
      get: function () { return this._native[name]; },
      set: function (value) { this._native[name] = Number(value) || 0; }
    });
  });

  proto.play = function () {
    var self = this;
    this.ended = false;
    this.dispatchEvent(videoEvent(this, 'play'));
    if (this.readyState === 4) {
      this._native.play();
      return Promise.resolve();
    }
    if (this.error) return Promise.reject(new Error('NotSupportedError: ' + this.error.message));
    this._playAsked = true;
    return new Promise(function (resolve, reject) {
      self._waiting.push({ resolve: resolve, reject: reject });
    });
  };
  proto.pause = function () {
    var wasPlaying = !this.paused;
    this._playAsked = false;
    this._native.pause();
    if (wasPlaying) this.dispatchEvent(videoEvent(this, 'pause'));
  };
  proto.load = function () { this._native.load(); };
  proto.canPlayType = function (type) {
    var base = String(type).split(';')[0].trim().toLowerCase();
    return this._native.canPlayType(base) ? 'maybe' : '';
  };
  // The frame the engine uploads for texImage2D / texSubImage2D.
  proto._morixImageId = function () {
    return this.readyState === 4 ? this._native.morixImgId : -1;
  };

  global.HTMLVideoElement = HTMLVideoElement;

  var document = global.document;
  if (document && typeof document.createElement === 'function') {
    var createElement = document.createElement;
    document.createElement = function (tag) {
      if (String(tag).toLowerCase() === 'video') return new HTMLVideoElement();
      return createElement.apply(this, arguments);
    };
  }
})(this);
