// Bodies of broken UTF-8 read as text every way a page can: fetch's text(),
// an XMLHttpRequest's responseText, a Blob's text() and TextDecoder. Each
// broken stretch becomes one U+FFFD where browsers put one, a leading byte
// order mark is dropped, NUL bytes are characters like any other, and every
// reader gives the same string.
#include "MorixRun.h"
#include "PageReaders.h"
#include "servers/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <string>

namespace zelo::test {
namespace {

struct BrokenText {
  const char* name;
  // A std::string and not a C string, so that the NUL bytes of one case survive; that case gives
  // its length, 7, by hand.
  std::string bytes;
  // Pasted unquoted into the script and evaluated there, which lets a 4 MiB text be written as
  // 'a'.repeat(...).
  const char* expected;  // a script expression
};

// Has to stay above kBrokenTexts, whose initializer uses it: these globals are built in the order
// they stand.
const std::string kPiece(4 << 20, 'a');  // a whole number of the native text's pieces

// Split literals such as "a\x80" "b" keep the b out of the hex escape. A cut-off start of a good
// sequence counts as one stretch, so E2 82 gives one U+FFFD; in ED A0 the second byte cannot
// follow the first, so it gives two. In brokenAcrossPieces 4194303 letters put E2 on the last byte
// of the first piece and 82 on the first byte of the second.
const BrokenText kBrokenTexts[] = {
    {"loneContinuations", "a\x80" "b\x80\xBF", R"('a\uFFFDb\uFFFD\uFFFD')"},
    {"truncatedInTheMiddle", "a\xE2\x82" "b\xF0\x9F\x98" "c\xC3" "d", R"('a\uFFFDb\uFFFDc\uFFFDd')"},
    {"truncatedAtTheEnd", "a\xF0\x9F\x98", R"('a\uFFFD')"},
    {"truncatedBeforeAWholeOne", "\xE2\x82\xE2\x82\xAC", R"('\uFFFD\u20AC')"},
    {"overlongs", "\xC0\xAF|\xE0\x80\xAF|\xF0\x8F\xBF\xBF", R"('\uFFFD\uFFFD|\uFFFD\uFFFD\uFFFD|\uFFFD\uFFFD\uFFFD\uFFFD')"},
    {"surrogates", "\xED\xA0\x80|\xED\xBF\xBF", R"('\uFFFD\uFFFD\uFFFD|\uFFFD\uFFFD\uFFFD')"},
    {"pastTheLastCodePoint", "\xF4\x90\x80\x80|\xF5\x80|\xFF\xFE", R"('\uFFFD\uFFFD\uFFFD\uFFFD|\uFFFD\uFFFD|\uFFFD\uFFFD')"},
    {"wellFormed", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", R"('\u00E9\u20AC\uD83D\uDE00\uDBFF\uDFFF')"},
    {"nulBytes", std::string("ab\0cd\0\0", 7) + "\xC3\xA9", R"('ab\u0000cd\u0000\u0000\u00E9')"},
    {"byteOrderMarks", "\xEF\xBB\xBF\xEF\xBB\xBFx\xEF\xBB\xBF", R"('\uFEFFx\uFEFF')"},
    {"brokenAcrossPieces", kPiece.substr(1) + "\xE2\x82" + kPiece + "\xF0\x9F\x98\x80\xED\xA0",
     R"('a'.repeat(4194303) + '\uFFFD' + 'a'.repeat(4194304) + '\uD83D\uDE00\uFFFD\uFFFD')"},
};

// The loop counts up all 44 reads, 11 cases by 4 readers, before a promise callback can run, so
// done is printed once, after the last. A failed read is reported and counted down too. shown()
// stops near 120 characters to keep a wrong 8 MiB answer out of the log.
const char* const kReaders = R"JS(
function shown(text) {
  var out = '';
  for (var i = 0; i < text.length && out.length < 120; i++) {
    var c = text.charCodeAt(i);
    out += c >= 32 && c < 127 ? text[i] : '\\u' + (c + 0x10000).toString(16).slice(1).toUpperCase();
  }
  return out + (text.length > 40 ? ' (' + text.length + ')' : '');
}
var readers = {
  fetch: function (url) { return fetch(url).then(function (r) { return r.text(); }); },
  xhr: xhrText,
  blob: function (url) { return fetch(url).then(function (r) { return r.blob(); }).then(function (b) { return b.text(); }); },
  decoder: function (url) {
    return fetch(url).then(function (r) { return r.arrayBuffer(); })
      .then(function (b) { return new TextDecoder().decode(b); });
  }
};
var left = 0;
CASES.forEach(function (c) {
  Object.keys(readers).forEach(function (reader) {
    left++;
    readers[reader](SERVER + '/files/' + c.name).then(function (text) {
      console.log('RESULT ' + c.name + ' ' + reader + (text === c.expected ? ' same' : ' gave ' + shown(text)));
    }, function (e) {
      console.log('RESULT ' + c.name + ' ' + reader + ' failed ' + e);
    }).then(function () { if (--left === 0) console.log('RESULT done'); });
  });
});
)JS";

TEST(BrokenText, ReadsAsBrowsersReadIt) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.running());
  std::string cases = "var CASES = [\n";
  for (const BrokenText& c : kBrokenTexts) {
    server.writeFile(c.name, c.bytes);
    cases += std::string("  {name: '") + c.name + "', expected: " + c.expected + "},\n";
  }
  ScratchDir game, cache;
  // kReaders starts its reads as it loads, so CASES and SERVER have to be set before it.
  writeGame(game, cases + "];\nvar SERVER = '" + server.url("") + "';\n" + kXhrTextReader + kReaders);
  MorixRun run = runMorixUntil({game.path(), "--cache", cache.path()}, "RESULT done");
  ASSERT_TRUE(run.exited) << run.output;
  for (const BrokenText& c : kBrokenTexts)
    for (const char* reader : {"fetch", "xhr", "blob", "decoder"})
      EXPECT_TRUE(has(run, std::string("RESULT ") + c.name + " " + reader + " same\n")) << c.name << " " << reader << "\n"
                                                                                        << run.output;
}

} // namespace
} // namespace zelo::test
