// Loads the game at the start URL ("morix".presetUrl) and runs it.
//   empty            the demo game packaged with the engine ("demo/main.js")
//   file:///dir/     "index.js" or "main.js" of a local directory, which the
//                    host makes readable as the assets "game/..."
//   file:///dir/x.js that file
//   http(s)://dir/   "index.js" or "main.js" (or the file the URL names) of a
//                    served game,
//                    through the app cache: "filetable.txt" beside it lists
//                    the checksums of the files to keep, so the game starts
//                    again when its server cannot be reached or is silent;
//                    a new table becomes current only with all its files
// The first page enters the history; later pages enter it when the game
// moves to them (location.assign), and history moves and reloads do not add
// entries. Every page, reached however, becomes the current page URL: its
// site's resource key and cookie file apply to what it loads.
// The page may replace any of these once it runs; the loader keeps its own.
var morix = window.morix, document = window.document, console = window.console;
var setTimeout = window.setTimeout, evalJS = window.evalJS, alert = window.alert, history = window.history;
var AppCache = window.AppCache, XMLHttpRequest = window._XMLHttpRequest, File = window.File;
var FileReader = window.FileReader;
var primordials = window._morixPrimordials;
var split = primordials.StringPrototypeSplit, filter = primordials.ArrayPrototypeFilter;
var substring = primordials.StringPrototypeSubstring;
// The page's address (a served folder named without its slash has it by
// now, the browser layer's location); setting it applies its site's
// settings (resource key, cookie file) to what the page loads.
var url = morix.presetUrl;
if (url) morix.setHref(url);
// From here until the page's load event the game has not started: a run
// that ends between says so.
morix._gameLoading();

// The scripts a game's directory may start from, in the order they are
// tried, local and served alike.
var kEntryNames = ['index.js', 'main.js'];

// An address naming a web page (…/game/index.html, as a browser shows it)
// names its folder's game: the HTML itself is not read, the folder's entry
// script starts.
function scriptNamed(base, file) {
  if (!primordials.RegExpPrototypeTest(/\.html?$/i, file)) return file;
  console.log('apploader: ' + base + file + ' is a web page, which is not read; starting its folder ' + base +
              ' (its ' + kEntryNames.join(' or ') + ')');
  return '';
}

function readAsset(name) {
  return morix.readFileFromAsset(name, 'utf8');
}

// The game's script runs under its URL, so its errors and stacks name it;
// then the page finishes loading. An error in the game's start (the
// browser layer's rule) is a failed start.
function runGame(name, text) {
  console.log('apploader: running ' + name);
  morix._gameRunning();
  _morixStartAsking(true);
  document._runPageScript(name, function () { evalJS(text, name); });
  document._finishLoading();
  _morixStartAsking(false);
}

function loadLocal(href) {
  var base = href.substring(0, href.lastIndexOf('/') + 1);
  var file = scriptNamed(base, href.substring(base.length));
  var names = file ? [file] : kEntryNames;
  for (var i = 0; i < names.length; i++) {
    var text = readAsset('game/' + names[i]);
    if (text !== null) return runGame(base + names[i], text);
  }
  // A web page's index.html is not read: the game starts from a script.
  var page = readAsset('game/index.html') !== null ? '; its index.html is not read' : '';
  console.error('apploader: no game script at ' + href + ' (it has no ' + names.join(' or ') + page + ')');
  morix._gameMissing();
  // The player sees why nothing starts: the launch screen, which stays,
  // says it.
  var folder = decodeURIComponent(base.replace(/^file:\/\//, ''));
  morix.callMethod(-1, false, 'JSBridge', 'setTips:', JSON.stringify([[
    'No game to start: ' + folder + ' has no ' + names.join(' or ')]]));
}

// A served game file through the file resources: from the app cache when
// it holds the file with the listed checksum, else downloaded (and kept).
// done(text), or done(null, HTTP status, what went wrong, error code).
function readGameFile(href, done) {
  var reader = new FileReader();
  // The loader tells what went wrong itself, and only what needs acting on.
  reader.setIgnoreError(true);
  reader.onload = function () { done(reader.result); };
  reader.onerror = function (reason) {
    done(null, reader.getHttpCode(), reason + ' (code ' + reader.getErrorCode() + ', status ' + reader.getHttpCode() + ')',
         reader.getErrorCode());
  };
  reader.readAsText(new File(href));
}

// A file table is pairs of hexadecimal numbers (resource id, checksum);
// anything else, an empty answer included, must never replace the kept one.
function isFileTable(text) {
  if (typeof text !== 'string') return false;
  var tokens = filter(split(text, /[ \r\n]+/), function (t) { return t.length > 0; });
  if (tokens.length === 0 || tokens.length % 2 !== 0) return false;
  for (var i = 0; i < tokens.length; i++)
    if (!primordials.RegExpPrototypeTest(/^[0-9a-fA-F]{1,8}$/, tokens[i])) return false;
  return true;
}

// The game's directory and script come from the URL's path; a query or a
// fragment is the page's (location.search) and never names a cached file.
function pathOf(href) {
  var cut = primordials.StringPrototypeSearch(href, /[?#]/);
  return cut < 0 ? href : substring(href, 0, cut);
}

// A file's bytes straight from its server, past the file resources: an
// update's files must not replace the current version's in the cache.
function fetchBytes(url, done) {
  var request = new XMLHttpRequest();
  request.responseTypeCode = 5;
  request.setPostCB(function (data) { done(data, 200); },
                    function (code, status) { done(null, status || 0, code); });
  request.getData(url);
}

// Stages the version a new file table names: every file of the game loaded
// so far that it changes is fetched and checked beside the current version,
// which stays current until the staged one is complete. done(true) when the
// new version is ready to apply, done(false, told) when it was dropped,
// told being what a player without a cached version is told of it.
function stageUpdate(cache, base, entry, table, cached, done) {
  var files = cache._beginUpdate(table, base + entry);
  var next = 0, running = 0, failed = false;
  function fail(why, told) {
    if (failed) return;
    failed = true;
    cache._dropUpdate();
    console.error('apploader: update of ' + base + ' dropped, ' + why +
                  (cached ? '; the cached version stays current' : '; no version of the game is cached yet'));
    done(false, told);
  }
  function pump() {
    if (failed) return;
    if (next === files.length && running === 0) {
      if (cache._finishUpdate()) done(true);
      else fail('the staged version cannot be written', kNotKept);
      return;
    }
    while (running < 4 && next < files.length) {
      var url = base + files[next++];
      running++;
      fetchBytes(url, primordials.FunctionPrototypeBind(function (url, data, status, code) {
        running--;
        if (data === null)
          return fail(url + ' not fetched (status ' + status + (code ? ', code ' + code : '') + ')',
                      notFetched(url, status, code));
        var why = cache._stageFile(url, data);
        if (why) return fail(url + ' ' + why, primordials.RegExpPrototypeTest(/^checksum /, why) ? kFilesUnlisted : kNotKept);
        pump();
      }, null, url));
    }
  }
  pump();
}

// A game that could not be started (nothing cached; its server gone, or its
// files not the ones its table lists or not kept): the player is told once,
// and the whole load is tried again, less often as the failures go on, until it
// starts, as a reload in a browser would.
var kRetrySeconds = [2, 4, 8, 15, 30];
var kServerGone = 'its server cannot be reached. It will start as soon as the server is back.';
var kFilesUnlisted = 'its files do not match their file table. It will start as soon as the server serves them whole.';
var kNotKept = 'its files cannot be kept on this device. It will start as soon as they can be.';
// A server that answered, but not with the file, is not a lost server, and
// neither is one that cut its answer short (the transfer's code 18).
var kCutShort = 18;
function notFetched(url, status, code) {
  if (code === kCutShort)
    return 'its server cut its answer for ' + pathOf(url) + ' short (the connection closed before the whole file came). ' +
           'It will start as soon as the server serves it whole.';
  if (status === 404 || status === 410)
    return pathOf(url) + ' was not found on its server (HTTP ' + status + '). It will start as soon as the server has it.';
  if (status >= 400)
    return 'its server answered HTTP ' + status + ' for ' + pathOf(url) + '. It will start as soon as the server serves it.';
  return kServerGone;
}
function retryLater(base, attempt, again, why) {
  var wait = kRetrySeconds[primordials.MathMin(attempt, kRetrySeconds.length - 1)];
  if (attempt === 0) alert('The game at ' + base + ' could not be loaded: ' + why);
  morix._gameNotLoaded();
  console.error('apploader: ' + base + ' could not be started; trying again in ' + wait + ' s');
  setTimeout(function () { again(attempt + 1); }, wait * 1000);
}

// With a cached version the game starts once the file table's server has
// been silent for the connect time-out; the fetch goes on, and a version it
// stages is applied at the next start. Without one the loader waits.
function loadRemote(href) {
  var path = pathOf(href);
  var base = path.substring(0, path.lastIndexOf('/') + 1);
  var entry = scriptNamed(base, path.substring(base.length));
  var cache = new AppCache(base);
  cache.setResourceID('appurl', base);
  window.appCache = cache;
  Object.defineProperty(window, '_morixGameBase', { value: base });
  var cached = cache._applyUpdate() || cache.isFileTableValid();
  var started = false, attempt = 0;
  // The entry a file table lists; failing that the ones cached, else each
  // in turn while the server has none of them.
  function entryListed(table) {
    var tokens = split(table, /[ \r\n]+/);
    for (var n = 0; n < kEntryNames.length; n++) {
      var id = cache.hashstr('/' + kEntryNames[n]) >>> 0;
      for (var i = 0; i + 1 < tokens.length; i += 2)
        if (parseInt(tokens[i], 16) === id) return kEntryNames[n];
    }
    return '';
  }
  function entryNames() {
    if (entry) return [entry];
    var kept = filter(kEntryNames, function (name) { return !cache.isUrlNeedDownload(base + name); });
    return kept.length ? kept : kEntryNames;
  }
  function readEntry(names, i) {
    readGameFile(base + names[i], function (text, status, why, code) {
      if (text !== null) return runGame(base + names[i], text);
      // A folder without the first name is the usual case, nothing to act on.
      if (status === 404 && i + 1 < names.length) {
        console.log('apploader: ' + base + names[i] + ' is not on the server; trying ' + names[i + 1]);
        return readEntry(names, i + 1);
      }
      console.error('apploader: ' + base + names[i] + ' ' + why);
      if (status === 404 && attempt === 0) morix._gameMissing();
      started = false;
      retryLater(base, attempt, load, notFetched(base + names[i], status, code));
    });
  }
  function start() {
    if (started) return;
    started = true;
    readEntry(entryNames(), 0);
  }
  function load(count) {
    attempt = count;
    fetchBytes(base + 'filetable.txt', function (data, status, code) {
      var table = data === null ? null : new TextDecoder().decode(data);
      // No answer at all (or one cut short): with nothing cached, the
      // game's files would only wait on the same server again.
      if (data === null && !status && !cached) {
        console.error('apploader: ' + (code === kCutShort ? 'an answer cut short' : 'no answer') + ' from ' + base +
                      'filetable.txt; no version of the game is cached yet');
        return retryLater(base, attempt, load, notFetched(base + 'filetable.txt', status, code));
      }
      if (!isFileTable(table)) {
        console.log('apploader: no usable file table from the server (status ' + status +
                    (cached ? '); using the cached one' : '); no version of the game is cached yet'));
        return start();
      }
      if (!entry) entry = entryListed(table);
      stageUpdate(cache, base, entry, table, cached, function (ready, told) {
        // Without a cached version, a dropped update leaves nothing the
        // table vouches for: the served files must not run in its place.
        if (!ready && !cached) return retryLater(base, attempt, load, told);
        if (ready && !started) cache._applyUpdate();
        start();
      });
    });
  }
  load(0);
  if (cached) {
    var wait = cache._firstByteWait();
    setTimeout(function () {
      if (started) return;
      console.log('apploader: ' + base + ' silent for ' + wait + ' s; starting the cached version');
      start();
    }, wait * 1000);
  }
}

if (!url) {
  var demo = readAsset('demo/main.js');
  if (demo === null) console.error('apploader: the bundle has no demo/main.js');
  else runGame('demo/main.js', demo);
} else if (url.indexOf('file://') === 0) {
  if (history.length === 0) history._push(url);
  loadLocal(url);
} else if (typeof AppCache === 'function') {
  if (history.length === 0) history._push(url);
  loadRemote(url);
} else {
  console.error('apploader: loading ' + url + ' needs the network layer, which this engine does not have');
}
