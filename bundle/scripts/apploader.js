// Loads the game at the start URL ("morix".presetUrl) and runs it.
//   empty            the demo game packaged with the engine ("demo/main.js")
//   file:///dir/     "index.js" or "main.js" of a local directory, which the
//                    host makes readable as the assets "game/..."
//   file:///dir/x.js that file
//   http(s)://...    needs the network layer of the engine
// The first page enters the history; later pages enter it when the game
// moves to them (location.assign), and history moves do not add entries.
var url = morix.presetUrl;

function readAsset(name) {
  return morix.readFileFromAsset(name, 'utf8');
}

function runGame(name, text) {
  console.log('apploader: running ' + name);
  evalJS(text);
}

function loadLocal(href) {
  var file = href.substring(href.lastIndexOf('/') + 1);
  var names = file ? ['game/' + file] : ['game/index.js', 'game/main.js'];
  for (var i = 0; i < names.length; i++) {
    var text = readAsset(names[i]);
    if (text !== null) return runGame(names[i], text);
  }
  console.error('apploader: no game script at ' + href + ' (tried ' + names.join(', ') + ')');
}

if (!url) {
  var demo = readAsset('demo/main.js');
  if (demo === null) console.error('apploader: the bundle has no demo/main.js');
  else runGame('demo/main.js', demo);
} else if (url.indexOf('file://') === 0) {
  if (history.length === 0) history._push(url);
  loadLocal(url);
} else if (typeof XMLHttpRequest === 'function') {
  if (history.length === 0) history._push(url);
  var request = new XMLHttpRequest();
  request.open('GET', url, false);
  request.send();
  if (request.status === 200) runGame(url, request.responseText);
  else console.error('apploader: ' + url + ' answered ' + request.status);
} else {
  console.error('apploader: loading ' + url + ' needs the network layer, which this engine does not have yet');
}
