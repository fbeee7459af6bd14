/*
 * Drives a Python account server in a separate process through blocking HTTP calls to its control
 * paths. The reply methods post a JSON order naming a full path and how to answer it, while log,
 * pages and wallet fetch JSON state back; they all go through control. The server starts with the
 * same shift table that AccountHarness writes into the client's settings, so each side can read
 * the other's bodies.
 */
#include "FakeAccountServer.h"

#include <curl/curl.h>

namespace zelo::test {

namespace {

// libcurl may deliver a body in several pieces, so each is appended. Returning any other count
// would make it abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

} // namespace

FakeAccountServer::FakeAccountServer()
    : m_peer(std::string(MORIX_SOURCE_DIR) + "/tests/support/servers/account_test_server.py",
             {"--table", kTestTable}) {}

std::string FakeAccountServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port()) + path;
}

// Blocks for at most 10 seconds. A transfer that fails gives back the bytes received until then,
// possibly none.
std::string FakeAccountServer::control(const std::string& path, const std::string& body, bool post) {
  std::string out;
  CURL* curl = curl_easy_init();
  std::string address = url(path);
  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &out);
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/octet-stream");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (post) {
    // The explicit size lets a body hold zero bytes. libcurl keeps only the pointer to the data,
    // so body must stay alive until the perform call returns.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
  }
  curl_easy_perform(curl);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return out;
}

void FakeAccountServer::reply(const std::string& path, const JMJson& reply) {
  // Paths are given relative to the base: login/dologin is scripted as
  // /sdkapicoupon2/login/dologin.
  control("/_reply", JMJson{{"path", "/sdkapicoupon2/" + path}, {"reply", reply}}.dump(), true);
}

void FakeAccountServer::replyLate(const std::string& path, const JMJson& reply, double delaySeconds) {
  control("/_reply", JMJson{{"path", "/sdkapicoupon2/" + path}, {"reply", reply}, {"delay", delaySeconds}}.dump(),
          true);
}

void FakeAccountServer::replyTwice(const std::string& path, const JMJson& reply) {
  control("/_reply", JMJson{{"path", "/sdkapicoupon2/" + path}, {"reply", reply}, {"twice", true}}.dump(), true);
}

void FakeAccountServer::replyRaw(const std::string& path, const std::string& body) {
  control("/_reply", JMJson{{"path", "/sdkapicoupon2/" + path}, {"raw", body}}.dump(), true);
}

void FakeAccountServer::replyEmpty(const std::string& path) {
  control("/_reply", JMJson{{"path", "/sdkapicoupon2/" + path}, {"empty", true}}.dump(), true);
}

void FakeAccountServer::hangUp(const std::string& path, double delaySeconds, bool take) {
  control("/_reply", JMJson{{"path", "/sdkapicoupon2/" + path}, {"hang", delaySeconds}, {"take", take}}.dump(), true);
}

void FakeAccountServer::setWallet(const JMJson& balances) { control("/_wallet", balances.dump(), true); }

// Parsing with exceptions off yields a discarded value instead of a throw when the answer is not
// JSON.
JMJson FakeAccountServer::wallet() { return JMJson::parse(control("/_wallet", "", false), nullptr, false); }

void FakeAccountServer::replyGzipJson(const std::string& path, const JMJson& value) {
  control("/_reply", JMJson{{"path", "/sdkapicoupon2/" + path}, {"gzip", value}}.dump(), true);
}

JMJson FakeAccountServer::log() { return JMJson::parse(control("/_log", "", false), nullptr, false); }

JMJson FakeAccountServer::pages() { return JMJson::parse(control("/_pages", "", false), nullptr, false); }

void FakeAccountServer::clearLog() { control("/_clear", "", true); }

JMJson FakeAccountServer::lastRequest(const std::string& path) {
  JMJson entries = log();
  JMJson found;
  // There is no early exit, so a later match replaces an earlier one. A path matches either
  // relative to the base or in full, as /v2/pay would.
  for (const JMJson& entry : entries) {
    if (entry.value("path", "") == "/sdkapicoupon2/" + path || entry.value("path", "") == path) found = entry;
  }
  return found;
}

// Gives nullopt both when the answer is not a JSON object and when its ok is false or absent.
std::optional<JMJson> FakeAccountServer::serverDecode(const std::string& body) {
  JMJson result = JMJson::parse(control("/_decode", body, true), nullptr, false);
  if (!result.is_object() || !result.value("ok", false)) return std::nullopt;
  return result["value"];
}

std::string FakeAccountServer::serverEncode(const JMJson& value) { return control("/_encode", value.dump(), true); }

} // namespace zelo::test
