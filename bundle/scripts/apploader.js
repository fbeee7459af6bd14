// Loads the game at the start URL ("morix".presetUrl) and runs it.
//   empty            the demo game packaged with the engine ("demo/main.js")
//   file:///dir/     "index.js" or "main.js" of a local directory, which the
//                    host makes readable as the assets "game/..."
//   file:///dir/x.js that file
//   http(s)://dir/   "main.js" (or the file the URL names) of a served game,
//                    through the app cache: "filetable.txt" beside it lists
//                    the checksums of the files to keep, so the game starts
//                    again when its server cannot be reached
// The first page enters the history; later pages enter it when the game
// moves to them (location.assign), and history moves and reloads do not add
// entries. Every page, reached however, becomes the current page URL: its
// site's resource key and cookie file apply to what it loads.
var url = morix.presetUrl;
if (url) morix.setHref(url);

function readAsset(name) {
  return morix.readFileFromAsset(name, 'utf8');
}

// The game's script runs under its URL, so its errors and stacks name it;
// then the page finishes loading.
function runGame(name, text) {
  console.log('apploader: running ' + name);
  evalJS(text, name);
  document._finishLoading();
}

function loadLocal(href) {
  var base = href.substring(0, href.lastIndexOf('/') + 1);
  var file = href.substring(base.length);
  var names = file ? [file] : ['index.js', 'main.js'];
  for (var i = 0; i < names.length; i++) {
    var text = readAsset('game/' + names[i]);
    if (text !== null) return runGame(base + names[i], text);
  }
  console.error('apploader: no game script at ' + href + ' (tried game/' + names.join(', game/') + ')');
}

// A served game file through the file resources: from the app cache when
// it holds the file with the listed checksum, else downloaded (and kept).
function readGameFile(href, done) {
  var reader = new FileReader();
  reader.onload = function () { done(reader.result); };
  reader.onerror = function (reason) {
    console.error('apploader: ' + href + ' ' + reason + ' (code ' + reader.getErrorCode() +
                  ', status ' + reader.getHttpCode() + ')');
    done(null);
  };
  reader.readAsText(new File(href));
}

// A file table is pairs of hexadecimal numbers (resource id, checksum);
// anything else, an empty answer included, must never replace the kept one.
function isFileTable(text) {
  if (typeof text !== 'string') return false;
  var tokens = text.split(/[ \r\n]+/).filter(function (t) { return t.length > 0; });
  if (tokens.length === 0 || tokens.length % 2 !== 0) return false;
  for (var i = 0; i < tokens.length; i++)
    if (!/^[0-9a-fA-F]{1,8}$/.test(tokens[i])) return false;
  return true;
}

function loadRemote(href) {
  var base = href.substring(0, href.lastIndexOf('/') + 1);
  var entry = href.substring(base.length) || 'main.js';
  var cache = new AppCache(base);
  cache.setResourceID('appurl', base);
  window.appCache = cache;
  var request = new XMLHttpRequest();
  request.open('GET', base + 'filetable.txt');
  request.onloadend = function () {
    if (request.status === 200 && isFileTable(request.responseText)) {
      cache.saveFileTable(request.responseText);
      cache.setFileTable(request.responseText);
    } else {
      console.log('apploader: no usable file table from the server (status ' + request.status +
                  '); using the cached one');
    }
    readGameFile(base + entry, function (text) {
      if (text !== null) runGame(base + entry, text);
    });
  };
  request.send();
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
