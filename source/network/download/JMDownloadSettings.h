#pragma once
// Process-wide download settings. Written by the script configuration object
// (script thread) and the file-resource manager; read by the download threads
// when they next look. Numbers are atomics; the proxy text is copied under a
// lock.
#include <atomic>
#include <string>

namespace zelo {

// Seconds; 0 leaves a request without one of its own to the transfer default.
extern std::atomic<int> defaultOptTimeout;
extern std::atomic<int> defaultConnTimeout;
// Milliseconds without a received or sent byte before a transfer is dropped
// as stalled (code 42); below 1 switches the rule off.
extern std::atomic<int> noResponseTimeout;
// Seconds from a request's start to the end of its answer's headers (or its
// first body byte) before it fails as unanswered (code 42); below 1 switches
// the rule off. Set from "DownloadFirstByteTimeout" in the bundle's
// config.ini.
extern std::atomic<int> firstByteTimeout;
// Percent-encode URLs before they reach libcurl.
extern std::atomic<bool> encodeUriEnabled;

// Thread: any.
std::string curlProxy();
void setCurlProxySetting(const std::string& proxy);
// What the script's "setCurlProxy" does: null changes nothing; otherwise the
// text (logged with any user:password masked) becomes curlProxy and every
// download thread of the manager, made when missing, takes it.
// Thread: script.
void setCurlProxy(const char* proxy);

// The CA file HTTPS verifies against: the bundle's "ca/cacert.pem" when it
// exists, else empty (the system store).
// Thread: any.
std::string curlCaFile();

} // namespace zelo
