// The script's XMLHttpRequest and fetch against the loopback server, and the
// native "_XMLHttpRequest" answers underneath them.
#include "LoadingEngine.h"
#include "LogCapture.h"
#include "ServedGame.h"
#include "XMLHttpRequest.h"


namespace zelo::test {
namespace {

// Every request calls started() before it goes out and finished() after its last alert, so DONE
// comes when the last of the 17 is answered, in whatever order the answers arrive. A request added
// here needs both calls: without finished() the count never returns to zero, and without started()
// DONE can come while another answer is still due. The first word of an alert is the key the test
// looks it up by, so each name is used once, and the ready states go out under a key of their own
// such as JSONSTATES.
const char* kRequests = R"JS(
var pending = 0;
function started() { pending++; }
function finished() { if (--pending === 0) alert('DONE'); }
// Reports the ready states the request passed, then its outcome.
function get(name, url, type, report, method) {
  started();
  var r = new XMLHttpRequest();
  var states = [];
  r.onreadystatechange = function () { states.push(r.readyState); };
  r.open(method || 'GET', url);
  if (type) r.responseType = type;
  r.onload = function () {
    alert(name + ' load ' + r.status + ' ' + report(r));
    alert(name + 'STATES ' + states.join(''));
    finished();
  };
  r.onerror = function () {
    alert(name + ' error ' + r.status);
    alert(name + 'STATES ' + states.join(''));
    finished();
  };
  r.send();
}
function native(name, url) {
  started();
  var x = new _XMLHttpRequest();
  x.setPostCB(function (text) { alert(name + ' ok ' + text.length); finished(); },
              function (code, status) { alert(name + ' err ' + code + ' ' + status); finished(); });
  x.getData(url);
}
get('JSON', 'SERVER/files/data.json', 'json', function (r) { return r.response.items.join(','); });
get('BIN', 'SERVER/blob/1000', 'arraybuffer', function (r) { return r.response.byteLength + ' ' + calcmd5(r.response); });
get('BOM', 'SERVER/files/bom.txt', '', function (r) { return JSON.stringify(r.responseText); });
get('MISSING', 'SERVER/files/missing.txt', '', function (r) { return r.statusText; });
get('BROKEN', 'SERVER/status/500', 'json', function (r) { return r.statusText + ' ' + r.response; });
get('PUT', 'SERVER/echo', '', function (r) { return r.responseText; }, 'PUT');
get('UNANSWERED', 'http://127.0.0.1:1/nothing', 'arraybuffer', function () { return ''; });
native('NATIVE404', 'SERVER/files/missing.txt');
native('NATIVE300', 'SERVER/status/300');
native('NATIVE204', 'SERVER/status/204');
native('REFUSED', 'http://127.0.0.1:1/nothing');

started();
var post = new XMLHttpRequest();
post.open('POST', 'SERVER/echo');
post.setRequestHeader('X-Token', 'abc');
post.setRequestHeader('Content-Type', 'text/plain');
post.setRequestHeader('Bad Name', 'x');
post.onload = function () {
  var echo = JSON.parse(post.responseText);
  alert('POSTSTRING ' + echo.method + ' ' + echo.headers['X-Token'] + ' ' + echo.body +
        ' ' + ('Bad Name' in echo.headers));
  finished();
};
post.send('hello body');

started();
var bytes = new Uint8Array([104, 105, 33]);
var postBytes = new XMLHttpRequest();
postBytes.open('POST', 'SERVER/echo');
postBytes.setRequestHeader('X-Kind', 'bytes');
postBytes.onload = function () {
  var echo = JSON.parse(postBytes.responseText);
  alert('POSTBYTES ' + echo.method + ' ' + echo.headers['X-Kind'] + ' ' + echo.body);
  finished();
};
postBytes.send(bytes.buffer);

started();
var postEmpty = new XMLHttpRequest();
postEmpty.open('POST', 'SERVER/echo');
postEmpty.onload = function () {
  var echo = JSON.parse(postEmpty.responseText);
  alert('POSTEMPTY ' + echo.method + ' ' + JSON.stringify(echo.body) + ' ' + echo.headers['Content-Length']);
  finished();
};
postEmpty.send();

started();
fetch('SERVER/files/data.json').then(function (response) {
  return response.json().then(function (value) {
    alert('FETCH ' + response.ok + ' ' + response.status + ' ' + value.items.length);
    finished();
  });
}).catch(function (e) { alert('FETCH failed ' + e); finished(); });
started();
fetch('SERVER/files/missing.txt').then(function (response) {
  var names = [];
  response.headers.forEach(function (value, name) { names.push(name); });
  alert('FETCH404 ' + [response.ok, response.status, response.statusText, response.headers instanceof Headers,
                       names.length].join(' '));
  finished();
}, function (e) { alert('FETCH404 failed ' + e); finished(); });
started();
fetch('http://127.0.0.1:1/nothing').then(function () { alert('FETCHREFUSED resolved'); finished(); },
  function (e) { alert('FETCHREFUSED ' + (e instanceof TypeError)); finished(); });
)JS";

TEST(XMLHttpRequestScript, AnswersReachTheScriptWithTheirStatusAndBody) {
  // Stands before the engine because the refusal of PUT is logged while the script runs, and the
  // test looks for that line afterwards.
  LogCapture log;
  LoopbackHttpServer server;
  ASSERT_TRUE(server.running());
  // Files written to the server's root are requested under /files/, and both must exist before the
  // engine starts the script that asks for them.
  server.writeFile("data.json", R"({"items":[1,2,3]})");
  // The first three bytes are the UTF-8 byte order mark, which must be gone from responseText. The
  // escape \xBF ends at the h; a text starting with a digit or a letter from a to f would be read
  // as part of it.
  server.writeFile("bom.txt", "\xEF\xBB\xBFhello");
  LoadingEngine engine(2, {{"main.js", withServer(kRequests, server)}});
  // An assertion and not an expectation, since the checks below only mean something once every
  // answer is in. On failure the alerts printed show which request is still open.
  ASSERT_TRUE(engine.runUntilDone()) << testing::PrintToString(engine.alerts());

  EXPECT_EQ(engine.alertOf("JSON"), "load 200 1,2,3");
  // The 14 characters are "load 200 1000 " with its last space, so the MD5 that follows is left
  // out here. The content of a binary answer is compared in BinaryAnswerKeepsEveryByte.
  EXPECT_EQ(engine.alertOf("BIN").substr(0, 14), "load 200 1000 ");
  EXPECT_EQ(engine.alertOf("BOM"), "load 200 \"hello\"");
  // The handler is set before open(), so state 1 is recorded too: opened, headers received,
  // loading, done.
  EXPECT_EQ(engine.alertOf("JSONSTATES"), "1234");
  // An HTTP error status is still an answer, so it ends in onload with its status text and passes
  // through all four states. Only a request without any answer ends in onerror.
  EXPECT_EQ(engine.alertOf("MISSING"), "load 404 Not Found");
  EXPECT_EQ(engine.alertOf("MISSINGSTATES"), "1234");
  EXPECT_EQ(engine.alertOf("BROKEN"), "load 500 Internal Server Error null");
  // A method the native request refuses fails without going out as POST.
  EXPECT_EQ(engine.alertOf("PUT"), "error 0");
  // State 1 comes from open(), then the request jumps to 4, as there are no headers or body to
  // pass through 2 and 3.
  EXPECT_EQ(engine.alertOf("PUTSTATES"), "14");
  EXPECT_TRUE(log.contains("XMLHttpRequest: PUT " + server.url("/echo") + " is not sent"));
  EXPECT_EQ(engine.alertOf("UNANSWERED"), "error 0");
  EXPECT_EQ(engine.alertOf("UNANSWEREDSTATES"), "14");
  // Like XMLHttpRequest, fetch resolves on a 404 and reports it through ok and status. The final 0
  // is the number of headers forEach visited: the object is a real Headers, but empty.
  EXPECT_EQ(engine.alertOf("FETCH404"), "false 404 Not Found true 0");
  // The native error callback gets two numbers, an error code and the HTTP status. When the server
  // answered, the code is 0 and the status tells the reason; for the refused connection below it
  // is the other way round, 7 and 0.
  EXPECT_EQ(engine.alertOf("NATIVE404"), "err 0 404");
  EXPECT_EQ(engine.alertOf("NATIVE300"), "err 0 300");
  // 204 counts as success although it has no body, so the text passed on has length 0, while 300
  // above already counts as an error.
  EXPECT_EQ(engine.alertOf("NATIVE204"), "ok 0");
  EXPECT_EQ(engine.alertOf("REFUSED"), "err 7 0");
  // The last word is false because the header name with a space in it never reached the server,
  // while the valid headers set around it did not suffer.
  EXPECT_EQ(engine.alertOf("POSTSTRING"), "POST abc hello body false");
  // The bytes 104, 105 and 33 of the array buffer are the characters "hi!".
  EXPECT_EQ(engine.alertOf("POSTBYTES"), "POST bytes hi!");
  // send() without an argument still goes out as a POST, with an empty body and an explicit length
  // of 0.
  EXPECT_EQ(engine.alertOf("POSTEMPTY"), "POST \"\" 0");
  EXPECT_EQ(engine.alertOf("FETCH"), "true 200 3");
  EXPECT_EQ(engine.alertOf("FETCHREFUSED"), "true");
}

TEST(XMLHttpRequestScript, BinaryAnswerKeepsEveryByte) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.running());
  std::string bytes = binaryFixture(5000);
  // The fixture would have 62 here and its first zero only at index 90. An early zero makes a body
  // handled as a C string stop after 10 bytes, which the length and the MD5 both show.
  bytes[10] = '\0';
  server.writeFile("bytes.bin", bytes);
  const char* script = R"JS(
var r = new XMLHttpRequest();
r.open('GET', 'SERVER/files/bytes.bin');
r.responseType = 'arraybuffer';
r.onload = function () { alert('BYTES ' + r.response.byteLength + ' ' + calcmd5(r.response)); alert('DONE'); };
r.send();
)JS";
  LoadingEngine engine(1, {{"main.js", withServer(script, server)}});
  ASSERT_TRUE(engine.runUntilDone());
  // The script hashes the buffer it received and the test hashes the file on disk, so a changed,
  // lost or added byte makes the two differ.
  EXPECT_EQ(engine.alertOf("BYTES"),
            "5000 " + LoopbackHttpServer::md5OfFile(server.wwwDir() + "/bytes.bin"));
}

// An object URL reads back its Blob, as text, JSON or bytes; once revoked it
// is a network error. A response's body is read once; a clone reads it again.
TEST(XMLHttpRequestScript, ObjectUrlsReadBackTheirBlob) {
  // The clone is taken before the body is read, since a used body cannot be cloned. The handler at
  // the end of the chain also catches a rejection from any earlier step, so DONE still comes and
  // the missing alerts show how far the chain got.
  const char* script = R"JS(
var url = URL.createObjectURL(new Blob(['{"a": ', new Uint8Array([49]), '}'], { type: 'application/json' }));
var r = new XMLHttpRequest();
r.open('GET', url);
r.responseType = 'json';
r.onload = function () {
  alert('JSON ' + r.status + ' ' + JSON.stringify(r.response));
  fetch(url).then(function (response) {
    var copy = response.clone();
    return response.arrayBuffer().then(function (bytes) {
      alert('BYTES ' + bytes.byteLength);
      return response.text().then(function () { return 'read'; }, function (e) { return e instanceof TypeError; });
    }).then(function (again) {
      alert('AGAIN ' + again + ' ' + response.bodyUsed);
      return copy.blob();
    });
  }).then(function (blob) { return blob.text(); }).then(function (text) {
    alert('CLONE ' + text);
    URL.revokeObjectURL(url);
    return fetch(url);
  }).then(function () { alert('REVOKED fetched'); alert('DONE'); },
          function (e) { alert('REVOKED ' + (e instanceof TypeError)); alert('DONE'); });
};
r.send();
)JS";
  LoadingEngine engine(1, {{"main.js", script}});
  ASSERT_TRUE(engine.runUntilDone());
  EXPECT_EQ(engine.alertOf("JSON"), "200 {\"a\":1}");
  // The Blob joins a string, the byte 49 (the digit 1) and a string into {"a": 1}, which is 8
  // bytes with its space. JSON.stringify drops that space above, while the clone's raw text below
  // keeps it.
  EXPECT_EQ(engine.alertOf("BYTES"), "8");
  // The first true means the second read was rejected with a TypeError; a read that worked would
  // give the word "read".
  EXPECT_EQ(engine.alertOf("AGAIN"), "true true");
  EXPECT_EQ(engine.alertOf("CLONE"), "{\"a\": 1}");
  EXPECT_EQ(engine.alertOf("REVOKED"), "true");
}

// A served game asks for its files by relative URLs, which resolve against
// the game's URL; its script runs under that URL.
TEST(XMLHttpRequestScript, RelativeUrlsOfAServedGameResolveAgainstItsUrl) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.running());
  // The error is thrown from a timer so that it reaches window.onerror as an uncaught exception;
  // inside the then callback it would only reject the promise.
  const char* game = R"JS(
var r = new XMLHttpRequest();
r.open('GET', 'levels/../data.json');
r.onload = function () {
  alert('RELATIVE ' + r.status + ' ' + r.responseText + ' ' + r.responseURL);
  fetch('/files/game/data.json').then(function (response) { return response.text(); }).then(function (text) {
    alert('ROOTED ' + text);
    setTimeout(function () { null.field; }, 0);
  });
};
r.send();
window.onerror = function (message, source, line) { alert('SOURCE ' + source + ':' + line); alert('DONE'); };
)JS";
  serveGame(server, {{"main.js", game}, {"data.json", "[7]"}});
  ScratchDir cache;
  std::string url = server.url("/files/game/");
  LoadingEngine engine(2, url, cache.path());
  ASSERT_TRUE(engine.runUntilDone()) << testing::PrintToString(engine.alerts());
  // The address reported back is the resolved one, with levels/.. already folded away.
  EXPECT_EQ(engine.alertOf("RELATIVE"), "200 [7] " + url + "data.json");
  EXPECT_EQ(engine.alertOf("ROOTED"), "[7]");
  // The literal starts with a line break, so its first line is empty and the throwing line is
  // number 8. Lines added above it in the script move this number.
  EXPECT_EQ(engine.alertOf("SOURCE"), url + "main.js:8");
}

TEST(XMLHttpRequestHeaders, NamesFollowTheTokenRuleAndValuesStayVisible) {
  struct Case {
    const char* name;
    const char* value;
    bool kept;
  };
  // Each refused case has one bad half only: bad names come with the value 1, bad values with the
  // name X-A. That way the joined check below still shows which rule failed. A value may be empty
  // and may hold a tab or space inside, but not at either end, and a line break is refused because
  // it would begin a second header.
  const Case cases[] = {{"X-A", "1", true},          {"X A", "1", false},
                        {"", "1", false},            {"X:A", "1", false},
                        {"X-A", " 1", false},        {"X-A", "1\t", false},
                        {"X-A", "", true},           {"X-A", "a\tb c", true},
                        {"X-A", "a\x7f", false},     {"X-A", "caf\xc3\xa9", false},
                        {"X-\"A\"", "1", false},     {"X-A", "line\r\nX-B: 2", false}};
  for (const Case& c : cases)
    EXPECT_EQ(XMLHttpRequest::isValidHeaderName(c.name) && XMLHttpRequest::isValidHeaderValue(c.value),
              c.kept)
        << c.name << ": " << c.value;
}

} // namespace
} // namespace zelo::test
