// 20,000 pipelined 1 KiB echoes against the loopback peer: from script
// through "MorixWebSocket", and from a plain libwebsockets client as the
// baseline. Both count received messages per second.
#include <benchmark/benchmark.h>

#include <libwebsockets.h>

#include <algorithm>
#include <string>

#include "JSWebSocket.h"
#include "PythonPeerProcess.h"
#include "ScriptHarness.h"

namespace zelo {
namespace {

// Both benchmarks open a new connection per iteration to one shared peer process, send kMessages
// texts without waiting for replies, and finish when as many echoes have come back. The direct
// client is a small state machine: runDirectClient() turns the service loop, and directCallback()
// advances the counters in the DirectClient that the context carries. The script version keeps its
// counter in a script global and pumps until it reaches the same number.
constexpr int kMessages = 20000;
constexpr size_t kMessageBytes = 1024;

test::PythonPeerProcess& peer() {
  static test::PythonPeerProcess process(std::string(MORIX_SOURCE_DIR) +
                                         "/tests/support/servers/ws_peer.py");
  return process;
}

// The baseline: one context, the service loop on the calling thread, one
// write per writeable callback.
struct DirectClient {
  // Sent and received are counted apart because echoes arrive while later messages are still going
  // out.
  int sent = 0;
  int received = 0;
  bool failed = false;
  // The text is preceded by LWS_PRE spare bytes, into which lws_write() puts the frame header. The
  // pointer passed to it must therefore point past them.
  std::string payload = std::string(LWS_PRE, '\0') + std::string(kMessageBytes, 'x');
};

int directCallback(lws* wsi, lws_callback_reasons reason, void*, void*, size_t) {
  auto* client = static_cast<DirectClient*>(lws_context_user(lws_get_context(wsi)));
  if (!client) return 0;
  switch (reason) {
  // Writing is left to the writeable callback, so establishing the connection merely asks for the
  // first one.
  case LWS_CALLBACK_CLIENT_ESTABLISHED: lws_callback_on_writable(wsi); break;
  case LWS_CALLBACK_CLIENT_WRITEABLE:
    if (client->sent < kMessages) {
      // The library masks the payload in place: each frame starts afresh.
      std::fill(client->payload.begin() + LWS_PRE, client->payload.end(), 'x');
      lws_write(wsi, reinterpret_cast<unsigned char*>(client->payload.data()) + LWS_PRE,
                kMessageBytes, LWS_WRITE_TEXT);
      // Each request yields one callback, so the chain is renewed after every write until message
      // 20,000, which asks for no more.
      if (++client->sent < kMessages) lws_callback_on_writable(wsi);
    }
    break;
  case LWS_CALLBACK_CLIENT_RECEIVE:
    // A message can arrive in several pieces. It is counted at the last piece of its final
    // fragment, so 1,024 bytes delivered as two halves count once.
    if (lws_is_final_fragment(wsi) && lws_remaining_packet_payload(wsi) == 0) ++client->received;
    break;
  case LWS_CALLBACK_CLIENT_CONNECTION_ERROR: client->failed = true; break;
  // A close ends the service loop, which would otherwise wait for echoes that can no longer come.
  case LWS_CALLBACK_CLIENT_CLOSED: client->failed = true; break;
  default: break;
  }
  return 0;
}

void runDirectClient(DirectClient& client) {
  // The second, zeroed entry marks the end of the list for the library.
  lws_protocols protocols[2] = {};
  protocols[0].name = "bench";
  protocols[0].callback = directCallback;
  protocols[0].rx_buffer_size = 65536;
  lws_context_creation_info info{};
  info.port = CONTEXT_PORT_NO_LISTEN;
  info.protocols = protocols;
  info.gid = -1;
  info.uid = -1;
  // directCallback() gets the client back through this pointer, so the client must outlive the
  // context.
  info.user = &client;
  info.fd_limit_per_thread = 32;
  lws_context* context = lws_create_context(&info);
  lws_client_connect_info connect{};
  connect.context = context;
  connect.address = "127.0.0.1";
  connect.port = peer().port();
  connect.path = "/echo";
  connect.host = "127.0.0.1";
  connect.origin = "127.0.0.1";
  connect.ietf_version_or_minus_one = -1;
  lws_client_connect_via_info(&connect);
  while (client.received < kMessages && !client.failed) lws_service(context, 0);
  lws_context_destroy(context);
}

void BM_EchoDirectLibwebsockets(benchmark::State& state) {
  lws_set_log_level(LLL_ERR, nullptr);
  for (auto _ : state) {
    DirectClient client;
    runDirectClient(client);
    // The received count decides, not the failed flag, since destroying the context can itself
    // deliver a close and set that flag.
    if (client.received < kMessages) state.SkipWithError("direct client failed");
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}

void BM_EchoFromScript(benchmark::State& state) {
  test::ScriptHarness script(JSWebSocket::defineJSClass);
  std::string url = "ws://127.0.0.1:" + std::to_string(peer().port()) + "/echo";
  // join() puts the text between elements, so 1,025 empty elements give 1,024 characters.
  script.run("var payload = new Array(" + std::to_string(kMessageBytes + 1) + ").join('x');");
  for (auto _ : state) {
    script.run("var received = 0; var ws = new MorixWebSocket('" + url + "');"
               "ws._onmessage = function() { ++received; };"
               "ws.onopen = function() { for (var i = 0; i < " + std::to_string(kMessages) +
               "; ++i) ws.send(payload); };");
    if (!script.pumpUntil("received == " + std::to_string(kMessages), 60000))
      state.SkipWithError("echoes did not arrive");
    script.run("ws.close();");
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}

BENCHMARK(BM_EchoDirectLibwebsockets)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EchoFromScript)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace zelo

BENCHMARK_MAIN();
