// The browser's video element over the engine's "MorixVideo" (after the
// audio element, whose media helpers it shares):
// document.createElement('video') gives an HTMLVideoElement whose src,
// play() (a promise), pause(), loop, muted, volume, currentTime, duration,
// readyState, videoWidth/videoHeight, paused and ended behave as a game
// written for a browser expects, with "loadedmetadata", "canplay", "play",
// "pause", "ended" and "error" as events ("on..." handlers too). The source
// comes from src, the "src" attribute or the first playable <source> child;
// requestVideoFrameCallback calls back when the element shows a new frame of
// the clip (at the clip's rate, not the display's).
// The WebGL context uploads the current frame straight from the engine by
// the video's image id.
(function (global) {
  'use strict';

  // The built-ins as they were before the page ran.
  var primordials = global._morixPrimordials;
  var call = primordials.FunctionPrototypeCall, apply = primordials.ReflectApply;
  var create = primordials.ObjectCreate, defineProperty = primordials.ObjectDefineProperty;
  var push = primordials.ArrayPrototypePush, each = primordials.ArrayPrototypeForEach;
  var toLowerCase = primordials.StringPrototypeToLowerCase;

  var Base = global.HTMLVideoElement || HTMLElement || EventTarget;
  var EVENTS = ['loadedmetadata', 'canplay', 'durationchange', 'ended', 'error'];

  var media = global._morixMedia;
  var dispatch = media.dispatch, ownMember = media.ownMember;
  var absoluteUrl = media.absoluteUrl;
  var videoEvent = media.event;
  var queueEvent = media.queueEvent;

  function HTMLVideoElement() {
    call(Base, this, 'video');
    if (!ownMember(this, '_listeners')) this._listeners = create(null);
    media.mediaFields(this);
    var self = this;
    var native = new MorixVideo();
    primordials.Put(this, '_native', native);
    primordials.Put(this, '_waiting', []);
    primordials.Put(this, '_playAsked', false);
    primordials.Put(this, '_volume', 1);
    primordials.Put(this, '_muted', false);
    primordials.Put(this, '_loading', false);
    primordials.Put(this, '_hasData', false);
    primordials.Put(this, '_hasSrc', false);
    primordials.Put(this, '_frameCallbacks', []);
    primordials.Put(this, '_nextFrameCallback', 0);
    primordials.Put(this, '_watchingFrames', false);
    primordials.Put(this, '_lastPresented', undefined);
    primordials.Put(this, '_lastMediaTime', undefined);
    primordials.Put(this, 'tagName', 'VIDEO');
    primordials.Put(this, 'nodeName', 'VIDEO');
    if (!('style' in this)) primordials.Put(this, 'style', {});
    primordials.Put(this, 'preload', 'auto');
    primordials.Put(this, 'playsInline', true);
    primordials.Put(this, 'crossOrigin', null);
    primordials.Put(this, 'ended', false);
    primordials.Put(this, 'error', null);
    for (var i = 0; i < EVENTS.length; i++) native.addEvent(EVENTS[i]);
    native._setDispatchEventFunc(function (name) { self._onNative(name); });
  }
  primordials.Extend(HTMLVideoElement, Base);
  var proto = HTMLVideoElement.prototype;

  primordials.Put(proto, '_onNative', function (name) {
    var load = this._loads;
    media.deliverQueued(this);
    // A handler of an event delivered just now started another load.
    if (media.reloadedSince(this, load)) return;
    if (name === 'loadedmetadata' || name === 'canplay' || name === 'error') media.loadStarted(this);
    // The new source's load has answered: the player's state is its own.
    if (name === 'loadedmetadata' || name === 'canplay' || name === 'error') this._loading = false;
    // The start position asked before the metadata is sought once they come.
    if (name === 'loadedmetadata') {
      media.seekToStart(this);
      each(['durationchange', 'loadedmetadata'], function (type) {
        if (!media.reloadedSince(this, load)) dispatch(this, videoEvent(this, type));
      }, this);
      return;
    }
    if (name === 'canplay') {
      this.error = null;
      var self = this;
      var events = this._hasData ? ['canplay', 'canplaythrough'] : ['loadeddata', 'canplay', 'canplaythrough'];
      this._hasData = true;
      for (var i = 0; i < events.length; i++)
        if (!media.reloadedSince(self, load)) dispatch(self, videoEvent(self, events[i]));
      if (media.reloadedSince(this, load)) return;
      if (this._playAsked) {
        this._playAsked = false;
        this._native.play();
        this._tick(true);
        dispatch(this, videoEvent(this, 'playing'));
      }
      this._settle(true);
      return;
    }
    if (name === 'ended') {
      // A looping element starts over without ending, as in a browser; the
      // player, still playing, says whether it looped when the end came.
      if (!this._native.paused) return;
      this._tick(false);
      this.ended = true;
      dispatch(this, videoEvent(this, 'pause'));
    }
    if (name === 'error') {
      this._tick(false);
      this.error = { code: 4, message: 'the video source cannot be played' };
      this._playAsked = false;
    }
    dispatch(this, videoEvent(this, name));
    if (name === 'error' && !media.reloadedSince(this, load)) this._settle(false);
  });

  primordials.Put(proto, '_settle', function (ok) { media.settle(this, ok); });
  // "timeupdate" about four times a second while playing, as for audio.
  primordials.Put(proto, '_tick', function (on) {
    if (this._ticker) clearInterval(this._ticker);
    this._ticker = null;
    var self = this;
    if (on) this._ticker = setInterval(function () { dispatch(self, videoEvent(self, 'timeupdate')); }, 250);
  });
  primordials.Put(proto, '_onRemoved', media.pauseOnRemoval);

  // ---- the source: src, its attribute, or a <source> child ----------------------
  var BOOLEAN_ATTRIBUTES = { __proto__: null, loop: 'loop', muted: 'muted', autoplay: 'autoplay', playsinline: 'playsInline' };
  primordials.Put(proto, 'setAttribute', function (name, value) {
    call(Base.prototype.setAttribute, this, name, value);
    name = toLowerCase(String(name));
    if (name === 'src') this.src = String(value);
    else if (BOOLEAN_ATTRIBUTES[name]) this[BOOLEAN_ATTRIBUTES[name]] = true;
  });
  primordials.Put(proto, 'removeAttribute', function (name) {
    call(Base.prototype.removeAttribute, this, name);
    name = toLowerCase(String(name));
    if (name === 'src') this._hasSrc = false;
    else if (BOOLEAN_ATTRIBUTES[name]) this[BOOLEAN_ATTRIBUTES[name]] = false;
  });
  function sourceOf(element) {
    var children = element.childNodes || [];
    for (var i = 0; i < children.length; i++) {
      var child = children[i];
      if (child.tagName !== 'SOURCE') continue;
      var url = ownMember(child, 'src') || (child.getAttribute && child.getAttribute('src'));
      var type = ownMember(child, 'type') || (child.getAttribute && child.getAttribute('type')) || '';
      if (url && (!type || element.canPlayType(type))) return String(url);
    }
    return null;
  }
  // Without a src, the first playable <source> child is the source, chosen
  // when a child arrives at an element that has none yet, or at load().
  primordials.Put(proto, '_chooseSource', function () {
    if (this._hasSrc) return;
    var url = sourceOf(this);
    if (url !== null) this._setSource(url);
  });
  each(['appendChild', 'insertBefore'], function (name) {
    proto[name] = function (node) {
      var result = apply(Base.prototype[name], this, arguments);
      if (node && node.tagName === 'SOURCE' && !this._hasSrc && !this._native.src) this._chooseSource();
      return result;
    };
  });

  // ---- frame callbacks --------------------------------------------------------------
  // Each callback runs once, at the first display frame after the player
  // has shown a new picture of the clip; the metadata are that picture's.
  primordials.Put(proto, 'requestVideoFrameCallback', function (callback) {
    if (typeof callback !== 'function')
      throw new TypeError("Failed to execute 'requestVideoFrameCallback' on 'HTMLVideoElement': " +
                          "parameter 1 is not of type 'Function'.");
    var id = ++this._nextFrameCallback;
    push(this._frameCallbacks, { id: id, callback: callback });
    if (!this._watchingFrames) this._watchFrames();
    return id;
  });
  primordials.Put(proto, 'cancelVideoFrameCallback', function (id) {
    primordials.Put(this, '_frameCallbacks', primordials.ArrayPrototypeFilter(this._frameCallbacks, function (entry) { return entry.id !== id; }));
  });
  primordials.Put(proto, '_watchFrames', function () {
    var self = this;
    this._watchingFrames = true;
    requestAnimationFrame(function (now) {
      self._watchingFrames = false;
      if (!self._frameCallbacks.length) return;
      // Callbacks asked for from here on wait for the next new frame.
      self._watchingFrames = true;
      // The player sets a picture's time before it counts it: both must
      // have moved for the pair to be one picture's.
      var shown = self.readyState >= 2 ? self._native.presentedFrames : 0;
      var time = self._native.frameMediaTime;
      if (shown > 0 && shown !== self._lastPresented && time !== self._lastMediaTime) {
        self._lastPresented = shown;
        self._lastMediaTime = time;
        var metadata = {
          presentationTime: now, expectedDisplayTime: now, width: self.videoWidth, height: self.videoHeight,
          mediaTime: time, presentedFrames: shown, processingDuration: 0
        };
        var due = self._frameCallbacks;
        self._frameCallbacks = [];
        for (var i = 0; i < due.length; i++) call(due[i].callback, self, now, metadata);
      }
      self._watchingFrames = false;
      if (self._frameCallbacks.length) self._watchFrames();
    });
  });

  defineProperty(proto, 'src', {
    get: function () { return this._native.src; },
    set: function (url) {
      primordials.Put(this, '_hasSrc', true);
      this._setSource(url);
    }
  });
  // A source, the same one again or load() starts over at once, as in a
  // browser, even while the player still holds the old source until the
  // new file has arrived: paused, and not ready until the load answers.
  primordials.Put(proto, '_setSource', function (url) {
    url = absoluteUrl(url);
    media.restartLoad(this);
    this._playAsked = false;
    this._native.pause();
    this._loading = url !== '';
    this._hasData = false;
    if (url) media.startLoad(this);
    this._native.src = url;
    // A src set empty fails as a source of no media, as in a browser.
    var self = this, load = this._loads;
    if (!url && this._hasSrc)
      setTimeout(function () { if (!media.reloadedSince(self, load)) self._onNative('error'); }, 0);
  });
  defineProperty(proto, 'networkState', {
    get: function () {
      if (this.error) return 3;
      if (!this._native.src) return 0;
      return this.readyState === 4 ? 1 : 2;
    }
  });
  defineProperty(proto, 'currentSrc', { get: function () { return this._native.src; } });
  defineProperty(proto, 'loop', {
    get: function () { return this._native.loop; },
    set: function (value) { this._native.loop = !!value; }
  });
  defineProperty(proto, 'autoplay', {
    get: function () { return this._native.autoplay; },
    set: function (value) { this._native.autoplay = !!value; }
  });
  defineProperty(proto, 'volume', {
    get: function () { return this._volume; },
    set: function (value) {
      value = Number(value);
      primordials.Put(this, '_volume', value > 1 ? 1 : value >= 0 ? value : 0);
      if (!this._muted) this._native.volume = this._volume;
    }
  });
  defineProperty(proto, 'muted', {
    get: function () { return this._muted; },
    set: function (value) {
      primordials.Put(this, '_muted', !!value);
      this._native.volume = this._muted ? 0 : this._volume;
    }
  });
  defineProperty(proto, 'currentTime', {
    get: function () { return media.heldOr(this, this._native.currentTime); },
    set: function (value) { media.seek(this, value); }
  });
  primordials.Put(proto, '_seekTo', function (time) {
    this._native.currentTime = time;
    media.holdTime(this, time);
  });
  primordials.Put(proto, '_endAt', function () {
    var wasPlaying = !this.paused;
    primordials.Put(this, '_playAsked', false);
    this._native.pause();
    this._tick(false);
    this.ended = true;
    if (wasPlaying) queueEvent(this, 'pause');
    queueEvent(this, 'ended');
  });
  each(['duration', 'videoWidth', 'videoHeight'], function (name) {
    defineProperty(proto, name, { get: function () { return this._native[name]; } });
  });
  defineProperty(proto, 'readyState', {
    get: function () { return this._loading ? 0 : this._native.readyState; }
  });
  defineProperty(proto, 'paused', {
    get: function () { return !this._playAsked && (this._native.paused || !this._native.src); }
  });
  each(['width', 'height'], function (name) {
    defineProperty(proto, name, {
      get: function () { return this._native[name]; },
      set: function (value) { this._native[name] = Number(value) || 0; }
    });
  });

  primordials.Put(proto, 'play', function () {
    var self = this;
    if (this.error) return primordials.PromiseReject(media.domError('NotSupportedError', 'The element has no supported sources.'));
    media.rewindIfEnded(this);
    var wasPaused = this.paused;
    this.ended = false;
    if (wasPaused) queueEvent(this, 'play');
    if (this.readyState === 4) {
      this._native.play();
      this._tick(true);
      if (wasPaused) queueEvent(this, 'playing');
      return primordials.PromiseResolve();
    }
    primordials.Put(this, '_playAsked', true);
    return new Promise(function (resolve, reject) {
      push(self._waiting, { resolve: resolve, reject: reject });
    });
  });
  primordials.Put(proto, 'pause', function () {
    media.rejectPausedPlays(this);
    var wasPlaying = !this.paused;
    primordials.Put(this, '_playAsked', false);
    this._native.pause();
    this._tick(false);
    if (wasPlaying) queueEvent(this, 'pause');
  });
  // Without a source left (src emptied, its attribute removed, no <source>
  // child), load() empties the element and lets its player go.
  primordials.Put(proto, 'load', function () {
    var url = this._hasSrc ? this._native.src : sourceOf(this);
    this._setSource(url === null ? '' : url);
  });
  primordials.Put(proto, 'canPlayType', function (type) {
    var base = toLowerCase(primordials.StringPrototypeTrim(primordials.StringPrototypeSplit(String(type), ';')[0]));
    return this._native.canPlayType(base) ? 'maybe' : '';
  });
  // The frame the engine uploads for texImage2D / texSubImage2D.
  primordials.Put(proto, '_morixImageId', function () {
    return this.readyState === 4 ? this._native.morixImgId : -1;
  });

  media.addMediaMembers(HTMLVideoElement);
  global.HTMLVideoElement = HTMLVideoElement;

  if (document && typeof document.createElement === 'function') {
    var createElement = document.createElement;
    document.createElement = function (tag) {
      if (toLowerCase(String(tag)) === 'video') return new HTMLVideoElement();
      return apply(createElement, this, arguments);
    };
  }
})(this);
