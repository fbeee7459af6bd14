// The browser-like layer every game expects, written over the engine's own
// script API ("morix", "_console", "morixConfig", "history" and the engine
// globals). Timers run from the frame handler, animation frames from the
// draw handler, so both follow the engine's frame loop in either thread mode.

// ---- layers loaded at first use ----------------------------------------------
// The start evaluates only what every page needs. Each layer below is
// evaluated the first time the page touches one of its names, asks the
// document for an element the layer makes or a canvas for its context.
// Until then each of its names is a configurable accessor of its object at
// the place the layer would have put it: `in`, hasOwnProperty and
// enumeration see it as before, and a read (typeof, instanceof, a call)
// loads the layer and answers the value it set. An assignment loads the
// layer first, so the page's value is the one that stays; so does a value
// the page gave the name some other way (a declaration) before the layer
// loaded. An error in a layer's file is reported under that file's name
// when it loads.
(function (global) {
  'use strict';

  // A layer loads whenever the page first touches it, by then under names
  // the page may have replaced.
  var Object = global.Object, console = global.console, evalJS = global.evalJS;
  var readTextAsset = global.readTextAsset;
  // The built-ins as they were before the page ran.
  var primordials = global._morixPrimordials;
  var defineProperty = primordials.DefineProperty, describe = primordials.ObjectGetOwnPropertyDescriptor;
  var push = primordials.ArrayPrototypePush, each = primordials.ArrayPrototypeForEach;
  var layers = Object.create(null);
  var layersOfTag = Object.create(null);
  // The element makers of the loaded layers, each wrapping the ones loaded
  // before it, the document's own innermost. The page's own wrappers of
  // document.createElement stay outside them, and run once a call.
  var makers = null;

  // A field of a property's descriptor, read only where it is the
  // descriptor's own: what a page puts on Object.prototype is not.
  function field(descriptor, name) {
    return descriptor && primordials.ObjectPrototypeHasOwnProperty(descriptor, name) ? descriptor[name] : undefined;
  }
  function restore(owner, name, descriptor) {
    if (descriptor) defineProperty(owner, name, descriptor);
    else delete owner[name];
  }
  // A layer whose file cannot be read now (no descriptor left, say) stays
  // unloaded, its names in place, and loads at the next use.
  function load(layer) {
    if (layer.loaded) return true;
    for (var n = 0; n < layer.needs.length; n++) if (!load(layers[layer.needs[n]])) return false;
    var texts = primordials.ArrayPrototypeMap(layer.files, function (file) { return readTextAsset(file); });
    for (var f = 0; f < texts.length; f++) {
      if (texts[f]) continue;
      console.error('runtimeInit: ' + layer.files[f] + ' could not be read; its names load again at their next use');
      return false;
    }
    layer.loaded = true;
    var pageValues = [];
    each(layer.members, function (member) {
      var now = describe(member.owner, member.name);
      if (!now || field(now, 'get') !== member.getter) return push(pageValues, [member, now]);
      // A placeholder keeps the name's place in the enumeration.
      defineProperty(member.owner, member.name, member.before ||
                            { value: undefined, writable: true, enumerable: now.enumerable, configurable: true });
    });
    // The runtime's document: a page may have given the name a value of
    // its own.
    var document = ownValue('document') || global.document;
    var outer = document && document.createElement;
    if (makers) document.createElement = makers;
    each(layer.files, function (file, i) { evalJS(withOwnNames(texts[i]), file); });
    if (makers) {
      makers = document.createElement;
      document.createElement = outer;
    }
    each(layer.members, function (member) {
      if (member.before) return;
      var now = describe(member.owner, member.name);
      if (now && primordials.ObjectPrototypeHasOwnProperty(now, 'value') && now.value === undefined && now.writable)
        delete member.owner[member.name];
    });
    each(pageValues, function (kept) {
      try { restore(kept[0].owner, kept[0].name, kept[1]); } catch (e) { }
    });
    return true;
  }
  function members(name, owner, names) {
    var layer = layers[name];
    each(names, function (key) {
      var member = { owner: owner, name: key, before: describe(owner, key), getter: null };
      var enumerable = member.before ? member.before.enumerable : key.charAt(0) !== '_';
      member.getter = function () { return load(layer) ? owner[key] : undefined; };
      push(layer.members, member);
      function setter(value) {
        var now = load(layer) && describe(owner, key);
        // Where the page redefined only the name's getter, this setter stays
        // beside it once loaded: the value is defined, not assigned through
        // it again.
        if (!now || field(now, 'set') === setter)
          return defineProperty(owner, key, { value: value, writable: true, enumerable: enumerable, configurable: true });
        // A name the layer makes read-only (localStorage) keeps its
        // value, as a browser's does when the page's code assigns to it.
        if (field(now, 'writable') === false || (field(now, 'get') && !field(now, 'set'))) return;
        owner[key] = value;
      }
      defineProperty(owner, key, { configurable: true, enumerable: enumerable, get: member.getter, set: setter });
    });
  }
  function layer(name, files, options) {
    layers[name] = { files: files, needs: options.needs || [], members: [], loaded: false, provided: undefined };
    each(options.tags || [], function (tag) { layersOfTag[tag] = layers[name]; });
  }
  // Elements of the layers' tags are made once their layer is loaded.
  // The document's createElement is an accessor over the maker now in
  // place, so that a layer (and the page) may still wrap it where the page
  // froze the document.
  function serveDocument(document) {
    makers = document.createElement;
    var current = function (tag) {
      var layer = layersOfTag[primordials.StringPrototypeToLowerCase(String(tag))];
      if (layer) load(layer);
      return primordials.ReflectApply(makers, this, arguments);
    };
    defineProperty(document, 'createElement', {
      enumerable: true, configurable: true,
      get: function () { return current; }, set: function (maker) { current = maker; }
    });
  }

  // Base64, UTF-8 text, structuredClone and queueMicrotask.
  layer('util', ['scripts/runtimeUtil.js'], {});
  // XMLHttpRequest, Blob, object URLs and fetch.
  layer('request', ['scripts/runtimeRequest.js'], {});
  // The canvas's contexts: getContext('webgl') and getContext('2d').
  layer('webgl', ['scripts/runtimeWebGL.js'], {});
  layer('2d', ['scripts/runtimeCanvas2D.js'], {});
  // The image element over "morixImage".
  layer('image', ['scripts/runtimeImage.js'], { tags: ['img'] });
  // WebSocket and DOMParser over "MorixWebSocket" and "_DOMParser".
  layer('network', ['scripts/runtimeNetwork.js'], {});
  // The audio element over "MorixAudio"; the video element over
  // "MorixVideo" shares its media helpers.
  layer('audio', ['scripts/runtimeAudio.js'], { tags: ['audio'] });
  layer('video', ['scripts/runtimeVideo.js'], { tags: ['video'], needs: ['audio'] });
  // localStorage and sessionStorage.
  layer('storage', ['scripts/runtimeStorage.js'], {});

  // The runtime's own values of the globals the layers use, taken before
  // the page runs: a page may replace any name a browser lets it replace (a
  // "var URL" holding its server's address, a Promise of its own), and a
  // layer loaded after that still sees the runtime's. Plain values only: a
  // name of a layer not loaded yet is read where it stands.
  var own = { names: [], values: [] };
  function keepOwn(names) {
    each(names, function (name) {
      var descriptor = describe(global, name);
      if (!descriptor || !('value' in descriptor)) return;
      // Kept again, the runtime's later value (its console over the
      // engine's) replaces the earlier one.
      var at = primordials.ArrayPrototypeIndexOf(own.names, name);
      if (at < 0) at = push(own.names, name) - 1;
      own.values[at] = descriptor.value;
    });
  }
  function ownValue(name) {
    var at = primordials.ArrayPrototypeIndexOf(own.names, name);
    return at < 0 ? undefined : own.values[at];
  }
  // The prefix shares the file's first line, so errors name its own lines.
  function withOwnNames(text) {
    return '_morixPrimordials.ReflectApply(function (' + primordials.ArrayPrototypeJoin(own.names, ', ') + ') {' + text +
           '\n}, this, _morixLayers.ownValues());';
  }
  function ownValues() { return primordials.ArrayPrototypeSlice(own.values); }
  // The language's own globals are kept first, before any of the runtime's
  // scripts: each script below runs with those and the runtime's globals
  // made before it, so the code of its that runs later (timers, frames,
  // events, error reports) never reads a name the page has replaced.
  var runtimeNames = [
    'Object', 'Array', 'Function', 'String', 'Number', 'Boolean', 'Symbol', 'Math', 'JSON', 'Date', 'RegExp',
    'Reflect', 'Promise', 'Map', 'Set', 'WeakMap', 'WeakSet', 'Error', 'TypeError', 'RangeError', 'SyntaxError',
    'ArrayBuffer', 'DataView', 'Int8Array', 'Uint8Array', 'Uint8ClampedArray', 'Int16Array', 'Uint16Array',
    'Int32Array', 'Uint32Array', 'Float32Array', 'Float64Array', 'parseInt', 'parseFloat', 'isNaN', 'isFinite',
    'encodeURIComponent', 'decodeURIComponent', 'encodeURI', 'decodeURI', 'escape', 'unescape',
    'URL', 'setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'requestAnimationFrame',
    'cancelAnimationFrame', 'performance', 'console', 'EventTarget', 'Event', 'CustomEvent', 'AbortController',
    'AbortSignal', 'location', 'navigator', 'screen', 'matchMedia', 'document', 'HTMLElement',
    'HTMLCanvasElement', 'HTMLImageElement', 'DOMException', 'MouseEvent', 'KeyboardEvent', 'Proxy',
    // The engine's objects and functions the runtime's scripts call: on the
    // window they are the page's to replace, as any of its members.
    'morix', 'morixConfig', '_console', 'history', 'zelogl', 'webglPlus', 'morixImage', 'MorixAudio', 'MorixVideo',
    '_XMLHttpRequest', 'File', 'FileReader', 'evalJS', 'readTextAsset', 'tmGetCurms', 'decodeTemp', 'getInnerWidth',
    'getInnerHeight', 'getDevicePixelRatio', 'reloadJS', 'fs_mkdir', 'alert', '_morixTextCanvas', '_morixEncodePixels'
  ];
  function keepRuntimeOwn() { keepOwn(runtimeNames); }
  keepRuntimeOwn();
  // Evaluates one of the runtime's own scripts of the start.
  function run(file) {
    keepRuntimeOwn();
    evalJS(withOwnNames(readTextAsset(file)), file);
  }

  // What a layer hands to the code that loads it by name.
  function provide(name, value) { layers[name].provided = value; }
  function use(name) {
    load(layers[name]);
    return layers[name].provided;
  }

  function loaded(name) { return layers[name].loaded; }

  primordials.DefineProperty(global, '_morixLayers', {
    value: { members: members, serveDocument: serveDocument, provide: provide, use: use, loaded: loaded,
             keepOwn: keepOwn, ownValues: ownValues, run: run, keepRuntimeOwn: keepRuntimeOwn }
  });
})(this);

// ---- plain globals ------------------------------------------------------------
// URL is there from the start; the others around it come at first use.
_morixLayers.members('util', this, ['btoa', 'atob', 'TextEncoder', 'TextDecoder']);
_morixLayers.run('scripts/runtimeUrl.js');
_morixLayers.members('util', this, ['structuredClone', 'queueMicrotask']);

_morixLayers.run('scripts/runtimeGlobals.js');

// ---- the page -----------------------------------------------------------------
// The boxes of the page's elements, their paint order and hit test; the
// document, its elements and canvases, and input.
_morixLayers.run('scripts/runtimeLayout.js');
_morixLayers.run('scripts/runtimePointerCapture.js');
_morixLayers.run('scripts/runtimeDom.js');
// readyState, DOMContentLoaded and load, and what delays the load event.
_morixLayers.run('scripts/runtimeLoadSequence.js');
// The window: its keyboard, wheel, double clicks, context menu, title,
// full screen and cursor.
_morixLayers.run('scripts/runtimeWindow.js');

// ---- the page's later layers ----------------------------------------------------
// In the order the layers, evaluated one after the other, would add them.
(function (global) {
  'use strict';

  var layers = global._morixLayers;
  layers.serveDocument(global.document);
  layers.members('webgl', global, [
    'WebGLObject', 'WebGLBuffer', 'WebGLTexture', 'WebGLFramebuffer', 'WebGLRenderbuffer', 'WebGLShader',
    'WebGLProgram', 'WebGLVertexArrayObjectOES', 'WebGLUniformLocation', 'WebGLActiveInfo',
    'WebGLShaderPrecisionFormat', 'WebGLContextEvent', 'WebGLRenderingContext'
  ]);
  layers.members('image', global, ['Image', 'ImageBitmap', 'createImageBitmap']);
  layers.members('network', global, ['WebSocket', 'DOMParser']);
  layers.members('2d', global, ['ImageData', 'CanvasRenderingContext2D', 'CanvasGradient']);
  layers.members('audio', global, ['HTMLMediaElement', 'HTMLAudioElement', 'Audio', '_morixMedia']);
  layers.members('video', global, ['HTMLVideoElement']);
  layers.members('storage', global, ['Storage', 'localStorage', 'sessionStorage']);
})(this);

// The last step before the page runs.
_morixLayers.keepRuntimeOwn();
// As in a browser, the page's own assignment to "document" is ignored.
Object.defineProperty(this, 'document', { value: this.document, writable: false, enumerable: true, configurable: false });
