#pragma once
// A game served by the loopback server under /files/game/: its files and a
// "filetable.txt" listing each file's resource id and cache checksum.
#include "JMBase64.h"
#include "JMCacheChecksum.h"
#include "JMFileTable.h"
#include "servers/LoopbackHttpServer.h"

#include <cstdio>
#include <map>
#include <string>

namespace zelo::test {

// The script with every "SERVER" replaced by the server's base URL.
inline std::string withServer(std::string script, const LoopbackHttpServer& server) {
  const std::string base = server.url("");
  for (size_t at = script.find("SERVER"); at != std::string::npos; at = script.find("SERVER", at + base.size()))
    script.replace(at, 6, base);
  return script;
}

inline std::string binaryFixture(size_t n) {
  std::string bytes(n, '\0');
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 131 + 7) % 251);
  return bytes;
}

// A PNG of one white pixel.
inline std::string onePixelPng() {
  const char* text = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==";
  size_t length = 0;
  auto bytes = base64Decode(text, 1024, &length);
  return bytes ? std::string(reinterpret_cast<const char*>(bytes.get()), length) : std::string();
}

inline void serveGame(const LoopbackHttpServer& server, const std::map<std::string, std::string>& files) {
  std::string table;
  for (const auto& [name, bytes] : files) {
    server.writeFile("game/" + name, bytes);
    table += JMFileTable::lineFor("/" + name, bytes.data(), bytes.size());
  }
  server.writeFile("game/filetable.txt", table);
}

// readText(url, done): done gets the file's text, read through the file
// resources, or "failed " and the error code.
inline const char* kReadText = R"JS(
function readText(url, done) {
  var reader = new FileReader();
  reader.onload = function () { done(reader.result); };
  reader.onerror = function () { done('failed ' + reader.getErrorCode()); };
  reader.readAsText(new File(url));
}
)JS";

// The game's main.js: prints the MD5 of each file read through the file
// resources, then what the app cache answers.
inline const char* kOfflineGameMain = R"JS(
var base = location.href.substring(0, location.href.lastIndexOf('/') + 1);
var names = ['main.js', 'data.bin', 'notes.txt'];
function next(i) {
  if (i === names.length) {
    alert('NEED ' + appCache.isUrlNeedDownload(base + 'data.bin'));
    alert('APPS ' + JSON.stringify(appCache.getAppList()));
    alert('DONE');
    return;
  }
  var reader = new FileReader();
  reader.onload = function () { alert('MD5 ' + names[i] + ' ' + calcmd5(reader.result)); next(i + 1); };
  reader.onerror = function (why) { alert('MD5 ' + names[i] + ' failed ' + why); next(i + 1); };
  reader.readAsArrayBuffer(new File(base + names[i]));
}
next(0);
)JS";

} // namespace zelo::test
