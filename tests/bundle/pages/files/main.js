// A page that loads its own files by relative URLs, as a game run from a
// local directory does: XMLHttpRequest and fetch answer as a browser's,
// with 200 and the bytes, or 404 for a file that is not there.
var failures = 0;
function expect(what, got, want) {
  if (got === want) return;
  failures++;
  console.log('FAIL ' + what + ': got ' + JSON.stringify(got) + ', want ' + JSON.stringify(want));
}
var pending = 0;
function started() { pending++; }
function finished() {
  if (--pending === 0) console.log('files page: ' + (failures ? failures + ' checks failed' : 'all checks passed'));
}
var base = location.href.substring(0, location.href.lastIndexOf('/') + 1);

// Each request reports its states and events in order, then its answer.
function get(name, url, type, want, report) {
  started();
  var request = new XMLHttpRequest();
  var seen = [];
  request.onreadystatechange = function () { seen.push(request.readyState); };
  ['loadstart', 'progress', 'load', 'error', 'loadend'].forEach(function (type) {
    request.addEventListener(type, function () { seen.push(type); });
  });
  request.open('GET', url);
  request.responseType = type;
  request.onloadend = function () {
    expect(name, seen.join(' ') + ' | ' + request.status + ' ' + request.statusText + ' | ' + report(request), want);
    finished();
  };
  request.send();
}
var answered = '1 loadstart 2 3 progress 4 load loadend | ';
get('json', 'data.json', 'json', answered + '200 OK | 1,2,3', function (r) {
  return r.response.items.join() + (r.responseURL === base + 'data.json' ? '' : ' at ' + r.responseURL);
});
get('bytes', './sub/../sub/bytes.bin', 'arraybuffer', answered + '200 OK | 256 0 255', function (r) {
  var bytes = new Uint8Array(r.response);
  return bytes.length + ' ' + bytes[0] + ' ' + bytes[255];
});
get('byte-order mark', 'bom.txt', '', answered + '200 OK | "hello"', function (r) { return JSON.stringify(r.responseText); });
get('empty file', base + 'empty.txt', 'text', answered + '200 OK | ""', function (r) { return JSON.stringify(r.response); });
get('missing file', 'nothing/here.json', 'arraybuffer', answered + '404 Not Found | 0', function (r) {
  return r.response.byteLength;
});

// The native request sends GET and POST only; a file is only read.
started();
var put = new XMLHttpRequest();
var putEvents = [];
put.open('PUT', 'data.json');
put.onload = function () { putEvents.push('load'); };
put.onerror = function () { putEvents.push('error ' + put.status + ' ' + put.readyState); };
put.onloadend = function () {
  expect('PUT', putEvents.join(), 'error 0 4');
  finished();
};
put.send('{}');

started();
fetch('data.json').then(function (response) {
  var names = [];
  response.headers.forEach(function (value, name) { names.push(name); });
  expect('fetch answer', [response.ok, response.status, response.statusText, response.headers instanceof Headers,
                          names.length, response.url === base + 'data.json'].join(), 'true,200,OK,true,0,true');
  return response.json();
}).then(function (value) {
  expect('fetch body', value.items.length, 3);
  finished();
});
started();
fetch(new Request('nothing.json')).then(function (response) {
  expect('fetch of a missing file', response.ok + ' ' + response.status + ' ' + response.statusText, 'false 404 Not Found');
  finished();
});
started();
fetch('sub/bytes.bin').then(function (response) { return response.arrayBuffer(); }).then(function (bytes) {
  expect('fetch bytes', bytes.byteLength, 256);
  finished();
});
