// The browser's audio element over the engine's "MorixAudio": new Audio(url)
// and document.createElement('audio') give an HTMLAudioElement whose src,
// play() (a promise), pause(), loop, volume, muted, currentTime, duration,
// playbackRate, paused and ended behave as a game written for a browser expects, with
// "loadstart", "loadedmetadata", "canplaythrough", "timeupdate" (while
// playing), "ended" and "error" as events ("on..." handlers too); load()
// loads the source again and its events come again. mp3 sources play as the
// one background music track, wav and ogg as sound effects; each element
// keeps its own time. A sound's length is known before it plays: an effect's
// from its decoded sound, the music's from the file's header, read as the
// engine makes the music ready.
(function (global) {
  'use strict';

  // The built-ins as they were before the page ran.
  var primordials = global._morixPrimordials;
  var call = primordials.FunctionPrototypeCall, apply = primordials.ReflectApply;
  var create = primordials.ObjectCreate, defineProperty = primordials.ObjectDefineProperty;
  var push = primordials.ArrayPrototypePush, each = primordials.ArrayPrototypeForEach;
  var test = primordials.RegExpPrototypeTest, split = primordials.StringPrototypeSplit;
  var resolved = primordials.PromiseResolve, rejected = primordials.PromiseReject;
  function dispatch(target, event) { return call(EventTarget._dispatch, target, event); }

  var Base = global.HTMLMediaElement || HTMLElement || EventTarget;
  // The media elements' common type, for its state constants.
  if (!global.HTMLMediaElement) {
    var Element = Base;
    var MediaElement = function HTMLMediaElement() { apply(Element, this, arguments); };
    primordials.Extend(MediaElement, Element);
    Base = MediaElement;
  }

  function absoluteUrl(url) {
    url = String(url);
    if (url === '' || test(/^[a-zA-Z][a-zA-Z0-9+.-]*:/, url)) return url;
    var href = location ? location.href : '';
    if (url[0] === '/') return location.origin + url;
    return primordials.StringPrototypeSubstring(href, 0, primordials.StringPrototypeLastIndexOf(href, '/') + 1) + url;
  }

  function domError(name, message) {
    if (typeof DOMException === 'function') return new DOMException(message, name);
    return primordials.DomError(name, message);
  }
  // The buffered and seekable ranges: one range over the whole length once
  // it is known, as for a file read whole.
  function timeRanges(end) {
    var ranges = end > 0 ? [[0, end]] : [];
    function at(which) {
      return function (i) {
        if (!(i >= 0 && i < ranges.length))
          throw domError('IndexSizeError', "Failed to execute '" + (which ? 'end' : 'start') +
                         "' on 'TimeRanges': The index provided (" + i + ') is out of range.');
        return ranges[i][which];
      };
    }
    return { length: ranges.length, start: at(0), end: at(1) };
  }
  var READY = { __proto__: null, HAVE_NOTHING: 0, HAVE_METADATA: 1, HAVE_CURRENT_DATA: 2, HAVE_FUTURE_DATA: 3, HAVE_ENOUGH_DATA: 4 };
  var NETWORK = { __proto__: null, NETWORK_EMPTY: 0, NETWORK_IDLE: 1, NETWORK_LOADING: 2, NETWORK_NO_SOURCE: 3 };
  // The members every media element shares: the state constants (on the
  // constructor and its elements), buffered, seekable.
  function addMediaMembers(Element) {
    each([READY, NETWORK], function (table) {
      each(primordials.ObjectKeys(table), function (name) {
        primordials.Put(Element, name, table[name]);
        primordials.Put(Element.prototype, name, table[name]);
      });
    });
    defineProperty(Element.prototype, 'buffered', {
      get: function () { return timeRanges(this.readyState >= 1 ? this.duration : 0); }
    });
    defineProperty(Element.prototype, 'seekable', {
      get: function () { return timeRanges(this.readyState >= 1 ? this.duration : 0); }
    });
  }

  // The events a script's own call or setting causes come as tasks after
  // the script's current one, as the HTML rules queue them: in the order
  // caused, and before any later answer of the element's load, which
  // delivers those still queued first. A new load drops those of the old.
  function queueEvent(element, type) {
    var queue = element._queuedEvents;
    push(queue, type);
    if (queue.length === 1) setTimeout(function () { deliverQueued(element); }, 0);
  }
  function deliverQueued(element) {
    var queue = element._queuedEvents;
    primordials.Put(element, '_queuedEvents', []);
    for (var i = 0; i < queue.length; i++) dispatch(element, mediaEvent(element, queue[i]));
  }
  function newLoad(element) { primordials.Put(element, '_queuedEvents', []); }
  // The first steps of the HTML media element's load algorithm, which a new
  // source, the same source set again and load() all run: the old load's
  // queued events are dropped; "abort" if the element was loading or idle
  // over a source, "emptied" if it had one; play() promises still pending
  // are rejected with AbortError; the element is paused (no "pause" event),
  // not ended, without an error. Each element then resets its own
  // readyState and position and starts the load of its source, if any.
  function restartLoad(element) {
    var state = element.networkState;
    element._loads++;
    newLoad(element);
    if (state === 1 || state === 2) queueEvent(element, 'abort');
    if (state !== 0) queueEvent(element, 'emptied');
    rejectPlays(element, 'AbortError', 'The play() request was interrupted by a new load request.');
    element._tick(false);
    element.ended = false;
    element.error = null;
    element._startAt = 0;
    element._heldTime = undefined;
  }
  // The element's time is already where it was asked. A seek aborts an
  // earlier one whose end is not yet told: its "seeked" and the "ended" of
  // a place at the end do not come.
  function seekEvents(element) {
    if (element.readyState < 1) return;
    primordials.Put(element, '_queuedEvents', primordials.ArrayPrototypeFilter(element._queuedEvents, function (type) {
      return type !== 'seeked' && type !== 'ended';
    }));
    queueEvent(element, 'seeking');
    queueEvent(element, 'timeupdate');
    queueEvent(element, 'seeked');
  }
  // A time just set, or the time a paused element starts playing from,
  // reads as such until the page's current task is done, as a browser's
  // official position does, though the output goes on (or loops).
  function holdTime(element, time) {
    if (element._heldTime === undefined) setTimeout(function () { primordials.Put(element, '_heldTime', undefined); }, 0);
    element._heldTime = time;
  }
  // Before the metadata, the default playback start position: 0 after a
  // load began, or where a script asked the element to start.
  function heldOr(element, time) {
    if (element._heldTime !== undefined) return element._heldTime;
    return element.readyState < 1 ? element._startAt : time;
  }
  // The HTML media element's seek, for both elements and every format.
  // Before the length is known the time is the default playback start
  // position, sought once the metadata come (seekToStart); after, a place
  // past the end is the end, looping or not, where an element that does
  // not loop has ended. element._seekTo(time) moves its player.
  function seek(element, value) {
    var time = seekTime(value);
    if (element.readyState < 1) {
      element._startAt = time;
      element._seekTo(time);
      return;
    }
    element._startAt = 0;
    var end = element.duration;
    if (end > 0 && time > end) time = end;
    element.ended = false;
    element._seekTo(time);
    seekEvents(element);
    if (time === end && !element.loop) element._endAt();
  }
  // Once the length is known (before "durationchange" and "loadedmetadata"
  // are told): the start position asked before is sought, clamped to it.
  function seekToStart(element) {
    var start = element._startAt;
    element._startAt = 0;
    if (start > 0) seek(element, start);
  }
  // play() of an element that has ended playback (at its end, not looping)
  // starts it over from the beginning.
  function rewindIfEnded(element) {
    var end = element.duration;
    if (element.readyState >= 1 && !element.loop && end > 0 && (element.ended || element.currentTime >= end))
      seek(element, 0);
  }
  // "loadstart" once a load begins: in the page's next task, or before the
  // load's first answer if that comes sooner.
  function startLoad(element) {
    primordials.Put(element, '_loadstartDue', true);
    setTimeout(function () { loadStarted(element); }, 0);
  }
  function loadStarted(element) {
    deliverQueued(element);
    if (!element._loadstartDue) return;
    primordials.Put(element, '_loadstartDue', false);
    dispatch(element, mediaEvent(element, 'loadstart'));
  }
  // A time set by a script: a finite number of seconds, else a TypeError.
  function seekTime(value) {
    var time = Number(value);
    if (!isFinite(time))
      throw new TypeError("Failed to set the 'currentTime' property on 'HTMLMediaElement': " +
                          'The provided double value is non-finite.');
    return time > 0 ? time : 0;
  }
  // Whether the element is in the document: a media element taken out of
  // it pauses once the page's current task is done (where it was taken
  // out), unless it was put back meanwhile.
  function connected(element) {
    for (var at = element.parentNode; at; at = at.parentNode) if (at === document) return true;
    return false;
  }
  function pauseOnRemoval() {
    var self = this;
    primordials.PromisePrototypeThen(resolved(), function () {
      if (!connected(self) && !self.paused) self.pause();
    });
  }
  // A member the object holds itself: none a page put on Object.prototype.
  function ownMember(object, name) {
    return primordials.ObjectPrototypeHasOwnProperty(object, name) ? object[name] : undefined;
  }
  // The state every media element keeps, its own from the start.
  function mediaFields(element) {
    primordials.Put(element, '_queuedEvents', []);
    primordials.Put(element, '_loads', 0);
    primordials.Put(element, '_loadstartDue', false);
    primordials.Put(element, '_ticker', null);
    primordials.Put(element, '_heldTime', undefined);
    primordials.Put(element, '_startAt', 0);
  }
  function mediaEvent(element, type) { return EventTarget._newEvent(type); }


  function HTMLAudioElement() {
    call(Base, this);
    if (!ownMember(this, '_listeners')) this._listeners = create(null);
    mediaFields(this);
    var self = this;
    var native = new MorixAudio();
    primordials.Put(this, '_native', native);
    primordials.Put(this, '_waiting', []);
    primordials.Put(this, '_srcGiven', false);
    primordials.Put(this, '_toldDuration', undefined);
    primordials.Put(this, 'tagName', 'AUDIO');
    primordials.Put(this, 'nodeName', 'AUDIO');
    if (!('style' in this)) primordials.Put(this, 'style', {});
    primordials.Put(this, 'preload', 'auto');
    primordials.Put(this, 'paused', true);
    primordials.Put(this, 'ended', false);
    primordials.Put(this, 'error', null);
    primordials.Put(this, 'readyState', 0);
    primordials.Put(this, 'networkState', 0);
    primordials.Put(this, '_rate', 1);
    primordials.Put(this, 'defaultPlaybackRate', 1);
    native.addEventListener('canplaythrough', function () { self._ready(); });
    // Another element took the one music track: this one stopped there. The
    // engine drops what an earlier load's sound says; a handler of an event
    // delivered just now may have started another load.
    native.addEventListener('pause', function () {
      var load = self._loads;
      deliverQueued(self);
      if (reloadedSince(self, load) || self.paused) return;
      self._tick(false);
      self.paused = true;
      dispatch(self, mediaEvent(self, 'pause'));
    });
    native.addEventListener('ended', function () {
      var load = self._loads;
      deliverQueued(self);
      if (reloadedSince(self, load)) return;
      // A sound that ended short of the length its file gave is as long as
      // it played.
      var length = self.duration;
      if (length !== self._toldDuration) {
        primordials.Put(self, '_toldDuration', length);
        dispatch(self, mediaEvent(self, 'durationchange'));
      }
      self._tick(false);
      self.paused = true;
      self.ended = true;
      dispatch(self, mediaEvent(self, 'pause'));
      dispatch(self, mediaEvent(self, 'ended'));
    });
    // A source that cannot be had or played is "not supported" (4), as
    // browsers report a missing or undecodable file; status keeps the cause.
    native.addEventListener('error', function (code) { self._fail(code); });
  }
  primordials.Extend(HTMLAudioElement, Base);
  var proto = HTMLAudioElement.prototype;

  // Settles the promises of play() calls made before the source was ready.
  function settle(element, ok) {
    if (!ok) return rejectPlays(element, 'NotSupportedError', 'The element has no supported sources.');
    var waiting = element._waiting;
    primordials.Put(element, '_waiting', []);
    for (var i = 0; i < waiting.length; i++) waiting[i].resolve();
  }
  function rejectPlays(element, name, message) {
    var waiting = element._waiting;
    primordials.Put(element, '_waiting', []);
    for (var i = 0; i < waiting.length; i++) waiting[i].reject(domError(name, message));
  }
  // Whether a handler of the load's answer started another load, whose own
  // answer settles the plays asked since.
  function reloadedSince(element, load) { return element._loads !== load; }
  // pause() rejects the play() promises still pending.
  function rejectPausedPlays(element) {
    rejectPlays(element, 'AbortError', 'The play() request was interrupted by a call to pause().');
  }
  primordials.Put(proto, '_settle', function (ok) { settle(this, ok); });
  // "timeupdate" about four times a second while playing, as browsers do.
  primordials.Put(proto, '_tick', function (on) {
    if (this._ticker) clearInterval(this._ticker);
    this._ticker = null;
    var self = this;
    if (on) this._ticker = setInterval(function () { dispatch(self, mediaEvent(self, 'timeupdate')); }, 250);
  });
  primordials.Put(proto, '_onRemoved', pauseOnRemoval);
  primordials.Put(proto, '_fail', function (code) {
    var load = this._loads;
    loadStarted(this);
    if (reloadedSince(this, load)) return;
    this.error = { code: 4, status: code, message: 'MEDIA_ELEMENT_ERROR: Format error',
                   MEDIA_ERR_ABORTED: 1, MEDIA_ERR_NETWORK: 2, MEDIA_ERR_DECODE: 3, MEDIA_ERR_SRC_NOT_SUPPORTED: 4 };
    this.networkState = 3;
    this._tick(false);
    this.paused = true;
    dispatch(this, mediaEvent(this, 'error'));
    if (!reloadedSince(this, load)) this._settle(false);
  });
  var kReadyEvents = ['durationchange', 'loadedmetadata', 'loadeddata', 'canplay', 'canplaythrough'];
  primordials.Put(proto, '_ready', function () {
    var load = this._loads;
    loadStarted(this);
    if (reloadedSince(this, load)) return;
    var playAsked = !this.paused;
    this.readyState = 4;
    this.networkState = 1;
    this._toldDuration = this.duration;
    this.error = null;
    seekToStart(this);
    for (var i = 0; i < kReadyEvents.length; i++)
      if (!reloadedSince(this, load)) dispatch(this, mediaEvent(this, kReadyEvents[i]));
    if (reloadedSince(this, load)) return;
    this._settle(true);
    if (playAsked && !this.paused) dispatch(this, mediaEvent(this, 'playing'));
  });
  // The load algorithm's start, then the element's part: nothing of the old
  // source's time or readiness is left.
  primordials.Put(proto, '_restart', function () {
    restartLoad(this);
    this.paused = true;
    this.readyState = 0;
    this.networkState = this.src ? 2 : 0;
  });

  defineProperty(proto, 'src', {
    get: function () { return this._native.src; },
    set: function (url) {
      url = absoluteUrl(url);
      // Nothing asked of the old source carries over to the new one.
      this._native.pause();
      this._native.src = url;
      primordials.Put(this, '_srcGiven', true);
      this._restart();
      this._startLoad();
    }
  });
  // A src set empty fails as a source of no media, as in a browser; an
  // element never given one stays empty.
  primordials.Put(proto, '_startLoad', function () {
    var url = this.src, self = this, load = this._loads;
    if (!url && !this._srcGiven) return;
    if (url) startLoad(this);
    if (!url || !supported(url))
      setTimeout(function () { if (!reloadedSince(self, load)) self._fail(0); }, 0);
  });
  defineProperty(proto, 'currentSrc', { get: function () { return this._native.src; } });
  // A source the element plays: an mp3, wav or ogg file.
  function supported(url) { return test(/\.(mp3|wav|ogg)$/i, split(url, '?')[0]); }
  each(['volume', 'muted', 'loop', 'autoplay'], function (name) {
    defineProperty(proto, name, {
      get: function () { return this._native[name]; },
      set: function (value) { this._native[name] = name === 'volume' ? Number(value) : !!value; }
    });
  });
  // A time just set, or the time a paused element starts playing from,
  // reads as such until the page's current task is done, as a browser's
  // official position does, though the output mixes on.
  primordials.Put(proto, '_holdTime', function (time) { holdTime(this, time); });
  defineProperty(proto, 'currentTime', {
    get: function () { return heldOr(this, this._native.currentTime); },
    set: function (value) { seek(this, value); }
  });
  primordials.Put(proto, '_seekTo', function (time) {
    this._native.currentTime = time;
    this._holdTime(time);
  });
  // Any finite rate may be given; 0 or 1/16 to 16 plays, its pitch with it.
  defineProperty(proto, 'playbackRate', {
    get: function () { return this._rate; },
    set: function (value) {
      var rate = Number(value), self = this;
      var what = "Failed to set the 'playbackRate' property on 'HTMLMediaElement': ";
      if (!isFinite(rate)) throw new TypeError(what + 'The provided double value is non-finite.');
      if (rate !== 0 && !(rate >= 0.0625 && rate <= 16))
        throw domError('NotSupportedError', what + 'The provided playback rate (' + rate +
                       ') is not in the supported playback range.');
      if (rate === this._rate) return;
      primordials.Put(this, '_rate', rate);
      this._native.playbackRate = rate;
      setTimeout(function () { dispatch(self, mediaEvent(self, 'ratechange')); }, 0);
    }
  });
  defineProperty(proto, 'duration', {
    get: function () {
      if (!this.readyState) return NaN;
      var reported = this._native.duration;
      return reported > 0 ? reported : 0;
    }
  });

  primordials.Put(proto, 'play', function () {
    var self = this;
    if ((this.src && !supported(this.src)) || (this.error && this.error.code === 4)) {
      return rejected(domError('NotSupportedError', 'The element has no supported sources.'));
    }
    rewindIfEnded(this);
    var wasPaused = this.paused;
    if (wasPaused && this.readyState === 4 && !this.ended) this._holdTime(this.currentTime);
    this.paused = false;
    this.ended = false;
    this._native.play();
    this._tick(true);
    if (wasPaused) queueEvent(this, 'play');
    if (this.readyState === 4) {
      if (wasPaused) queueEvent(this, 'playing');
      return resolved();
    }
    return new Promise(function (resolve, reject) {
      push(self._waiting, { resolve: resolve, reject: reject });
    });
  });
  primordials.Put(proto, '_endAt', function () {
    var wasPlaying = !this.paused;
    this._native.stop();
    this._tick(false);
    this.paused = true;
    this.ended = true;
    if (wasPlaying) queueEvent(this, 'pause');
    queueEvent(this, 'ended');
  });
  primordials.Put(proto, 'pause', function () {
    rejectPausedPlays(this);
    if (this.paused) return;
    // Paused, the element is where its output stopped.
    primordials.Put(this, '_heldTime', undefined);
    this.paused = true;
    this._tick(false);
    this._native.pause();
    queueEvent(this, 'pause');
  });
  primordials.Put(proto, 'load', function () {
    this._restart();
    if (this.src) this._native.load();
    this._startLoad();
  });
  primordials.Put(proto, 'canPlayType', function (type) {
    return test(/^audio\/(mpeg|mp3|wav|x-wav|wave|ogg)/i, String(type)) ? 'maybe' : '';
  });
  primordials.Put(proto, 'cloneNode', function () {
    var copy = new HTMLAudioElement();
    copy.volume = this.volume;
    copy.loop = this.loop;
    if (this.src) copy.src = this.src;
    return copy;
  });

  function Audio(src) {
    var element = new HTMLAudioElement();
    if (src !== undefined) element.src = src;
    return element;
  }
  Audio.prototype = proto;

  addMediaMembers(HTMLAudioElement);
  if (Base.name === 'HTMLMediaElement') {
    addMediaMembers(Base);
    global.HTMLMediaElement = Base;
  }
  global.HTMLAudioElement = HTMLAudioElement;
  global.Audio = Audio;
  // Shared with the video element.
  defineProperty(global, '_morixMedia', {
    value: { dispatch: dispatch, ownMember: ownMember, mediaFields: mediaFields, absoluteUrl: absoluteUrl, event: mediaEvent, settle: settle, domError: domError,
             addMediaMembers: addMediaMembers, seekEvents: seekEvents, startLoad: startLoad,
             queueEvent: queueEvent, deliverQueued: deliverQueued, restartLoad: restartLoad,
             rejectPausedPlays: rejectPausedPlays, reloadedSince: reloadedSince,
             seek: seek, seekToStart: seekToStart, rewindIfEnded: rewindIfEnded,
             holdTime: holdTime, heldOr: heldOr,
             loadStarted: loadStarted, seekTime: seekTime, pauseOnRemoval: pauseOnRemoval }
  });

  if (document && typeof document.createElement === 'function') {
    var createElement = document.createElement;
    document.createElement = function (tag) {
      if (primordials.StringPrototypeToLowerCase(String(tag)) === 'audio') return new HTMLAudioElement();
      return apply(createElement, this, arguments);
    };
  }
})(this);
