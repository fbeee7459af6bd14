// The document's load sequence, the one place its events are fired. A page
// here has no parser: the game's first script is the whole document, so
// once it has run readyState becomes "interactive" and DOMContentLoaded
// fires. From then on the page waits until nothing delays the load event:
// every script element inserted before it has run (or failed), every image
// (and other load that delays it) started before it has finished or
// failed. Then readyState becomes "complete" and window's load fires, in a
// turn of its own. Loads started after that delay nothing, and fetches or
// requests never delay it, as in a browser.
(function (global) {
  'use strict';

  var primordials = global._morixPrimordials, morix = global.morix;
  var EventTarget = global.EventTarget, Event = global.Event, document = global.document, window = global;
  var defineProperty = primordials.DefineProperty;
  var inTurn = EventTarget._inTurn, startTask = global._morixStartTask;
  function dispatch(target, event) { return primordials.FunctionPrototypeCall(EventTarget._dispatch, target, event); }

  var parsed = false, loadQueued = false, delaying = 0;
  function nothingToUndo() {}

  var readyState = 'loading';
  function setReadyState(state) {
    readyState = state;
    dispatch(document, new Event('readystatechange'));
  }
  // The page's load events are parts of the game's start, as its script
  // is, however late the last delaying load ends.
  function fireLoad() {
    inTurn([
      function () { setReadyState('complete'); },
      function () { dispatch(window, new Event('load')); }
    ]);
    morix._gameStarted();
  }
  function queueLoadEvent() {
    if (!parsed || delaying > 0 || loadQueued) return;
    loadQueued = true;
    startTask(fireLoad);
  }
  // Called as a load that delays the page's load event starts; the answer
  // is called once its own events (the element's "load" or "error") have
  // been fired. Called twice, it counts once.
  function delayLoadEvent() {
    if (loadQueued) return nothingToUndo;
    delaying++;
    var ended = false;
    return function () {
      if (ended) return;
      ended = true;
      delaying--;
      queueLoadEvent();
    };
  }
  // The loader calls this once the game's first script has run. With
  // nothing delaying it by then, load follows in the same turn.
  var finishing = false;
  function finishParsing() {
    if (finishing) return;
    finishing = true;
    startTask(function () {
      inTurn([
        function () { setReadyState('interactive'); },
        function () { dispatch(document, new Event('DOMContentLoaded', { __proto__: null, bubbles: true })); }
      ]);
      parsed = true;
      if (delaying > 0) return;
      loadQueued = true;
      fireLoad();
    });
  }

  // An accessor over the sequence's own state, as a browser's is: a page
  // that froze the document still sees it move on.
  defineProperty(document, 'readyState', { enumerable: true, configurable: true, get: function () { return readyState; } });
  defineProperty(document, '_finishLoading', { value: finishParsing });
  defineProperty(EventTarget, '_delayLoadEvent', { value: delayLoadEvent });
})(this);
