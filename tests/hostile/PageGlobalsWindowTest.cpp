// The window's other objects (requests, blobs, headers, addresses, text
// codecs, images, sockets, abort signals, media queries, the clock, base64)
// answer a page that took the language's built-ins as they answer one that
// left them alone, in both thread modes, taken before their layers load and
// after.
#include "SurfaceProbe.h"

#include <gtest/gtest.h>

#include <string>

namespace zelo::test {
namespace {

const char* const kWindowSubjects = R"JS(
var SUBJECTS = [
  { name: 'xhr', make: function () { var x = new XMLHttpRequest(); x.open('GET', 'main.js'); return x; },
    skip: ['send', 'abort'] },
  { name: 'blob', make: function () { return new Blob(['abc'], { type: 'text/plain' }); } },
  { name: 'headers', make: function () { return new Headers({ 'Content-Type': 'text/plain', 'X-A': '1' }); } },
  { name: 'request', make: function () { return new Request('main.js', { method: 'POST', body: 'a' }); } },
  { name: 'response', make: function () { return new Response('abc', { status: 201, statusText: 'Made' }); } },
  { name: 'url', make: function () { return new URL('http://a.example:8080/p/q?x=1&y=2#h'); } },
  { name: 'search', make: function () { return new URL('http://a.example/?x=1&y=2').searchParams; } },
  { name: 'encoder', make: function () { return new TextEncoder(); } },
  { name: 'decoder', make: function () { return new TextDecoder('utf-8'); } },
  { name: 'image', make: function () { return new Image(); } },
  { name: 'socket', make: function () { return new WebSocket('ws://127.0.0.1:9/'); }, skip: ['close'] },
  { name: 'abort', make: function () { return new AbortController(); } },
  { name: 'signal', make: function () { return new AbortController().signal; } },
  { name: 'media', make: function () { return matchMedia('(min-width: 100px)'); } },
  { name: 'clock', make: function () { return performance; } },
  { name: 'navigator', make: function () { return navigator; } },
  { name: 'location', make: function () { return location; }, skip: ['assign', 'replace', 'reload', 'href'] },
  { name: 'globals', make: function () {
      return { atob: function (t) { return atob(t); }, btoa: function (t) { return btoa(t); },
               clone: function (v) { return structuredClone(v); }, micro: function (f) { return queueMicrotask(f); } };
    } },
];
)JS";

TEST(PageGlobalsWindow, RequestsImagesAndUtilitiesAnswerAsWithTheBuiltInsIntact) {
  expectSurfaceUnchanged(kWindowSubjects);
}

} // namespace
} // namespace zelo::test
