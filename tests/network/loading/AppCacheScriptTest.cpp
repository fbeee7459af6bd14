// The script's "AppCache" on its own: ids, the file table, stored files,
// the small texts beside the table, and the apps on the device.
#include "JMCacheChecksum.h"
#include "LoadingEngine.h"

#include <cstdio>

namespace zelo::test {
namespace {

// Eight digits, the prefix and the terminator need 11 bytes, so 16 suffice. Leading zeros are not
// written.
std::string hex(uint32_t value) {
  char text[16];
  snprintf(text, sizeof text, "0x%x", value);
  return text;
}

// The search goes on behind the inserted text, so a replacement containing the searched text is
// not replaced again. The searched text must not be empty: it would match at every step and the
// loop would never end.
std::string replaced(std::string text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

// TABLE, HIGHTEXT and HIGHHASH are placeholders the test fills in; matching is case-sensitive, so
// setFileTable stays intact. The "other" app gets a file by a forced update, without a table, so
// that there is a second app to list and delete. Each alert starts with a label by which the test
// finds it.
const char* kAppCacheScript = R"JS(
function bytes(text) { var b = new Uint8Array(text.length); for (var i = 0; i < text.length; i++) b[i] = text.charCodeAt(i); return b; }
var other = new AppCache('http://127.0.0.1:9/other/');
var otherStored = other.updateFile(other.hashstr('/x.txt'), 0, bytes('x'), true);
var base = 'http://127.0.0.1:9/app/';
var cache = new AppCache(base);
cache.setResourceID('appurl', base);
cache.setFileTable('TABLE');
alert('HASH ' + (cache.hashstr('HIGHTEXT') === (HIGHHASH | 0)) + ' ' + (cache.hashstr('HIGHTEXT') < 0));
cache.setResourceID('../escape', 'x');
cache.setResourceID(new Array(66).join('a'), 'x');
cache.setResourceID('assetsid', 'v1');
alert('NAMES ' + [cache.getResourceID('assetsid'), cache.getResourceID('../escape'),
                  cache.getResourceID('..'), cache.getResourceID('appurl')].join('|'));
var id = cache.hashstr('/t.txt');
alert('UPDATE ' + [otherStored, cache.updateFile(id, 0, bytes('wrong'), false),
                   cache.updateFile(cache.hashstr('/unlisted.txt'), 0, bytes('x'), false),
                   cache.updateFile(id, 0, new ArrayBuffer(0), false),
                   cache.updateFile(id, 0, bytes('hello'), false)].join(' '));
alert('NEED ' + cache.isUrlNeedDownload(base + 't.txt') + ' ' + cache.isUrlNeedDownload(base + 'u.txt'));
alert('CACHED ' + JSON.stringify(cache.loadCachedURL(base + 't.txt')) + ' ' +
      JSON.stringify(cache.loadCachedURL(base + 'none.txt')));
var apps = cache.getAppList().filter(function (a) { return a.path !== 'app'; });
apps.sort(function (a, b) { return String(a.url).localeCompare(String(b.url)); });
alert('APPS ' + JSON.stringify(apps.map(function (a) { return a.url; })));
alert('DELETE ' + [cache.delAppCache('http://127.0.0.1:9/nothing/'), cache.delAppCache('http://127.0.0.1:9/other/'),
                   cache.delAppCache('http://127.0.0.1:9/other/'), cache.isUrlNeedDownload(base + 't.txt')].join(' '));
cache.delAppCache('');
alert('CLEARED ' + cache.isUrlNeedDownload(base + 't.txt') + ' ' + cache.isFileTableValid());
// Without an app nothing can be stored, and the answer says so.
alert('NOAPP ' + new AppCache().updateFile(id, 0, bytes('hello'), true));
alert('DONE');
)JS";

TEST(AppCacheScript, KeepsFilesPerAppAndRefusesUnsafeNames) {
  std::string high;
  // Looks for a text whose CRC has the top bit set. Script hashes are signed 32-bit numbers, so
  // such a CRC must come out negative: 0x80000000 | 0 is -2147483648. A smaller CRC would not show
  // a missing conversion.
  for (int i = 0; high.empty(); ++i) {
    std::string text = "text" + std::to_string(i);
    if (crc32String(text.c_str()) >= 0x80000000u) high = text;
  }
  // One table line: the CRC of the path as id, then the checksum of the content, both in hex
  // without 0x. Only /t.txt is listed, and "hello" is the content it vouches for.
  std::string table = hex(crc32String("/t.txt")).substr(2) + " " + hex(calcChecksum("hello", 5)).substr(2);
  std::string script = replaced(replaced(replaced(kAppCacheScript, "TABLE", table), "HIGHTEXT", high),
                                "HIGHHASH", hex(crc32String(high.c_str())));
  LoadingEngine engine(2, {{"main.js", script}});
  ASSERT_TRUE(engine.runUntilDone()) << testing::PrintToString(engine.alerts());

  EXPECT_EQ(engine.alertOf("HASH"), "true true");
  // The two middle answers are empty: the names '../escape' and '..' yield nothing.
  EXPECT_EQ(engine.alertOf("NAMES"), "v1|||http://127.0.0.1:9/app/");
  // In order: the forced store succeeds without a table; wrong bytes, an unlisted id and an empty
  // buffer are refused; the matching bytes are stored.
  EXPECT_EQ(engine.alertOf("UPDATE"), "true false false false true");
  EXPECT_EQ(engine.alertOf("NEED"), "false true");
  EXPECT_EQ(engine.alertOf("CACHED"), "\"hello\" \"\"");
  // The other app never set 'appurl', so it has no url, which JSON writes as null. The sort
  // compares it as the text "null" or "undefined", which puts it after "http".
  EXPECT_EQ(engine.alertOf("APPS"), "[\"http://127.0.0.1:9/app/\",null]");
  // An unknown app answers false, an existing one true, and the same one false the second time.
  // The last false shows that deleting the other app left t.txt in place.
  EXPECT_EQ(engine.alertOf("DELETE"), "false true false false");
  EXPECT_EQ(engine.alertOf("CLEARED"), "true false");
  EXPECT_EQ(engine.alertOf("NOAPP"), "false");
}

} // namespace
} // namespace zelo::test
