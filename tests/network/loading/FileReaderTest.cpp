// "File" and "FileReader" through the file resources: local files, downloads,
// compressed resources and the failures a game sees.
#include "LoadingEngine.h"
#include "ServedGame.h"

#include <cstring>
#include <zlib.h>

namespace zelo::test {
namespace {

// A compressed resource: marker, 32-bit little-endian inflated size, zlib
// stream from byte 24.
std::string compressedResource(const std::string& plain, int32_t declared) {
  // size goes into compress as the capacity of the buffer, which zlib wants at its worst-case
  // bound, and comes back as the number of bytes written. The resize below then cuts the unused
  // tail, which would otherwise follow the stream as zero bytes.
  uLongf size = compressBound(plain.size());
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size,
           reinterpret_cast<const Bytef*>(plain.data()), plain.size());
  packed.resize(size);
  // The marker is 20 characters long, so the size takes bytes 20 to 23 and the stream begins at
  // 24.
  std::string out = "BrevantCompress=true";
  // The declared size is written as given, so a test can state a wrong one. Through the unsigned
  // cast 11 becomes 0B 00 00 00 and -5 becomes FB FF FF FF.
  for (int i = 0; i < 4; ++i) out += static_cast<char>((static_cast<uint32_t>(declared) >> (8 * i)) & 0xFF);
  return out + packed;
}

const char* kReads = R"JS(
var queue = [];
function step() { var next = queue.shift(); if (next) next(); else alert('DONE'); }
function read(name, path, asText, extra) {
  queue.push(function () {
    var reader = new FileReader();
    var events = [];
    if (extra) extra(reader);
    reader.onloadstart = function () { events.push('start' + reader.readyState); };
    reader.onload = function () {
      var r = reader.result;
      events.push('load' + reader.readyState + ':' +
                  (typeof r === 'string' ? JSON.stringify(r) : r === null ? 'null' : r.byteLength));
    };
    reader.onerror = function (why) {
      events.push('error:' + why + ':' + reader.error + ':' + reader.result + ':' + reader.getHttpCode() +
                  ':' + reader.getErrorCode());
    };
    reader.onloadend = function () {
      events.push('end' + reader.readyState);
      setTimeout(function () {
        alert(name + ' ' + events.join(' ') + ' after' + reader.readyState + ':' + reader.result +
              ':' + JSON.stringify(reader.error));
        step();
      }, 0);
    };
    var file = new File(path);
    if (asText) reader.readAsText(file); else reader.readAsArrayBuffer(file);
  });
}
var dir = location.href.substring(7, location.href.lastIndexOf('/') + 1);
read('BOMTEXT', 'file://' + dir + 'bom.txt', true);
read('ONLYBOM', dir + 'onlybom.txt', true);
read('EMPTY', dir + 'empty.txt', true);
read('NOFILE', dir + 'nofile.txt', true);
read('REMOTE', 'SERVER/files/remote.bin', false);
read('MISSING', 'SERVER/files/missing.bin', false);
read('PACKED', dir + 'packed.txt', true);
read('BADSIZE', dir + 'badsize.txt', true);
read('ZEROSIZE', dir + 'zerosize.bin', false);
read('TEXTBYTES', dir + 'bom.txt', true, function (r) { r.responseType = 1; });
queue.push(function () {
  var reader = new FileReader();
  var events = [];
  reader.sync = true;
  reader.onloadstart = function () { events.push('start' + reader.readyState); };
  reader.onload = reader.onerror = reader.onloadend = function () { events.push('more'); };
  reader.readAsText(new File(dir + 'bom.txt'));
  setTimeout(function () { alert('SYNC ' + events.join(' ') + ' ' + reader.readyState); step(); }, 100);
});
queue.push(function () {
  var reader = new FileReader();
  var outcome = [];
  try { reader.readAsText({}); } catch (e) { outcome.push(e instanceof TypeError); }
  reader.onloadend = function () {
    setTimeout(function () { alert('TWICE ' + outcome.join(' ')); step(); }, 0);
  };
  reader.readAsText(new File('SERVER/files/remote.bin'));
  try { reader.readAsText(new File(dir + 'bom.txt')); } catch (e) { outcome.push(e.name); }
  try { reader.abort(); } catch (e) { outcome.push(String(e)); }
});
step();
)JS";

TEST(FileReaderScript, ReadsLocalRemoteAndCompressedFilesWithBrowserEvents) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.running());
  server.writeFile("remote.bin", binaryFixture(3000));
  // The escapes in bom.txt end at the h because it is no hex digit; a text starting with a to f
  // would be swallowed by the last \x.
  LoadingEngine engine(2, {{"main.js", withServer(kReads, server)},
                           {"bom.txt", "\xEF\xBB\xBF\xEF\xBB\xBFhello \xE4\xB8\xAD"},
                           {"onlybom.txt", "\xEF\xBB\xBF"},
                           {"empty.txt", ""},
                           {"packed.txt", compressedResource("packed text", 11)},
                           {"badsize.txt", compressedResource("packed text", -5)},
                           {"zerosize.bin", compressedResource("abc", 0)}});
  // A read that never reaches loadend keeps the queue from emptying, so it fails here, with the
  // alerts so far printed.
  ASSERT_TRUE(engine.runUntilDone()) << testing::PrintToString(engine.alerts());

  // Both leading byte order marks are gone from the text, not just the first.
  EXPECT_EQ(engine.alertOf("BOMTEXT"), "start1 load2:\"hello 中\" end2 after0:undefined:\"\"");
  // A file holding nothing but the mark loads with a null result, while the file of no bytes below
  // is an error.
  EXPECT_EQ(engine.alertOf("ONLYBOM"), "start1 load2:null end2 after0:undefined:\"\"");
  EXPECT_EQ(engine.alertOf("EMPTY"),
            "start1 error:NotFoundError:NotReadableError:null:0:0 end2 after0:undefined:\"\"");
  // Only the error code, 1 against 0, tells a file that is not there from an empty one.
  EXPECT_EQ(engine.alertOf("NOFILE"),
            "start1 error:NotFoundError:NotReadableError:null:0:1 end2 after0:undefined:\"\"");
  EXPECT_EQ(engine.alertOf("REMOTE"), "start1 load2:3000 end2 after0:undefined:\"\"");
  EXPECT_EQ(engine.alertOf("MISSING"),
            "start1 error:UnknownError:NotReadableError:null:404:0 end2 after0:undefined:\"\"");
  EXPECT_EQ(engine.alertOf("PACKED"), "start1 load2:\"packed text\" end2 after0:undefined:\"\"");
  // The negative size fails the read with an empty reason, hence the two colons in a row.
  EXPECT_EQ(engine.alertOf("BADSIZE"),
            "start1 error::NotReadableError:null:0:0 end2 after0:undefined:\"\"");
  // With a declared size of 0 the file arrives as it is stored: 24 bytes of header and 11 of zlib
  // stream for "abc" make 35.
  EXPECT_EQ(engine.alertOf("ZEROSIZE"), "start1 load2:35 end2 after0:undefined:\"\"");
  // The file has 15 bytes; without its two marks of 3 bytes each, 9 are left.
  EXPECT_EQ(engine.alertOf("TEXTBYTES"), "start1 load2:9 end2 after0:undefined:\"\"");
  EXPECT_EQ(engine.alertOf("SYNC"), "start1 1");
  // The TypeError for a non-file leaves the reader usable, while a second read during the first is
  // refused.
  EXPECT_EQ(engine.alertOf("TWICE"), "true InvalidStateError abort not impl");
}

} // namespace
} // namespace zelo::test
