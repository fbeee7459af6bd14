// Store purchase as a game reaches it in the morix program: "IAPManager"
// through the reflection bridge, the store stand-in configured in the
// bundle, and the verification POST to a loopback receipt server.
#include "FreePort.h"
#include "JMBase64.h"
#include "JMUrlCoding.h"
#include "ProgramRun.h"
#include "PythonPeerProcess.h"
#include "ScratchBundle.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <atomic>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <map>
#include <set>
#include <thread>

namespace {

using nlohmann::json;
using zelo::test::freePort;
using zelo::test::ScratchDir;

const char* const kStore = R"({"canMakePayments": CAN, "products": [
  {"id": "gem.6", "price": "6.00", "title": "Six gems"},
  {"id": "gem.fail", "price": "1.00", "title": "Declined", "outcome": "failed"},
  {"id": "gem.restore", "price": "2.00", "title": "Restored", "outcome": "restored"}]})";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  return text.replace(text.find(from), from.size(), to);
}

std::string storeGame(const char* file) {
  std::ifstream in(std::string(MORIX_TEST_DATA_DIR) + "/games/store/" + file);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Shop {
  ScratchDir dir;
  std::string bundle;
  std::string cache = dir.file("cache");

  explicit Shop(bool canPay = true) {
    bundle = zelo::test::scratchBundle(
        dir, {{"config.ini", "gameID=g77\nThreadMode=2\n"},
              {"store.json", replaced(kStore, "CAN", canPay ? "true" : "false")}});
  }
  // Each order: a text, or null for no text; {"twice": true} sends it twice.
  std::string run(const json& orders, int frames) {
    std::string game = replaced(storeGame("main.js"), "ORDERS", orders.dump());
    zelo::test::writeTree(dir.file("game"), "main.js", game);
    return zelo::test::runMorix(bundle, dir.file("game"), cache, frames);
  }
  // A game of the store folder with every placeholder filled in, run until
  // marker shows (at most frames).
  std::string runUntil(const char* file, const std::map<std::string, std::string>& fills,
                       const std::string& marker, int frames) {
    std::string game = storeGame(file);
    for (const auto& [key, value] : fills)
      for (size_t at = game.find(key); at != std::string::npos; at = game.find(key, at))
        game.replace(at, key.size(), value);
    zelo::test::writeTree(dir.file("game"), "main.js", game);
    return zelo::test::runProgramUntil(MORIX_PROGRAM,
                                       dir.file("game") + " --bundle " + bundle + " --cache " +
                                           cache + " --frames " + std::to_string(frames),
                                       marker);
  }
  // Runs the game in the game folder, handing what it wrote to watch, until
  // marker shows; then, once no purchase is left in the purchase file (or
  // ten seconds have passed), stops it.
  std::string runUntilDelivered(const std::string& marker,
                                const std::function<void(const std::string&)>& watch = {});
};

json order(const std::string& text, bool twice = false) { return {{"text", text}, {"twice", twice}}; }

std::string buy(const json& fields) { return fields.dump(); }

json purchase(const std::string& product, const json& amount, const std::string& orderId,
              const std::string& url) {
  return {{"product_id", product}, {"amount", amount}, {"order_id", orderId}, {"callback_uri", url}};
}

std::string answerText(const char* method, const std::string& product, int quantity,
                       const std::string& orderId) {
  return std::string(method) + ":quantity:orderID: " + json::array({product, quantity, orderId}).dump();
}

std::string result(const char* method, const std::string& product, int quantity,
                   const std::string& orderId) {
  return std::string("[alert] RESULT ") + method + ":quantity:orderID: " +
         json::array({product, quantity, orderId}).dump();
}

// A POST line the server printed: path, content type, the decoded form.
struct Post {
  std::string path, contentType;
  std::map<std::string, std::string> form;
};

// The POST lines the server printed. Up to the count expected each line is
// waited for as long as a loaded machine may take to print it; past it,
// briefly, for any post too many.
std::vector<Post> postsOf(zelo::test::PythonPeerProcess& server, size_t expected = 0) {
  std::vector<Post> posts;
  auto wait = [&] { return posts.size() < expected ? 10000 : 500; };
  for (std::string line = server.readLine(wait()); !line.empty(); line = server.readLine(wait())) {
    std::istringstream words(line);
    std::string verb, body;
    Post post;
    words >> verb >> post.path >> post.contentType >> body;
    size_t at = 0;
    while (at <= body.size()) {
      size_t end = std::min(body.find('&', at), body.size());
      std::string field = body.substr(at, end - at);
      size_t eq = field.find('=');
      if (field.find_first_of("+/ ") != std::string::npos) post.form["raw"] = field;
      if (eq != std::string::npos)
        post.form[field.substr(0, eq)] = zelo::urlDecode(field.substr(eq + 1));
      at = end + 1;
    }
    posts.push_back(post);
  }
  return posts;
}

std::string serverScript() {
  return std::string(MORIX_SOURCE_DIR) + "/tests/support/servers/receipt_test_server.py";
}

// The order ids of the purchases left in the cache for a later run.
std::multiset<std::string> leftOrders(const std::string& cache) {
  std::multiset<std::string> ids;
  json file = json::parse(ScratchDir::read(cache + "/store-transactions.json"), nullptr, false);
  if (!file.is_array()) return {{"(no purchase file)"}};
  for (const json& t : file)
    ids.insert(json::parse(t.at("note").get<std::string>()).at("order_id").get<std::string>());
  return ids;
}

std::string Shop::runUntilDelivered(const std::string& marker,
                                    const std::function<void(const std::string&)>& watch) {
  bool stopped = false;
  int status = -1;
  return zelo::test::runProgramWatched(
      "exec " + std::string(MORIX_PROGRAM) + " " + dir.file("game") + " --bundle " + bundle + " --cache " + cache +
          " --frames 3600",
      [&](const std::string& written, pid_t pid) {
        if (watch) watch(written);
        if (stopped || written.find(marker) == std::string::npos) return;
        for (int i = 0; i < 200 && !leftOrders(cache).empty(); ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
        stopped = kill(pid, SIGTERM) == 0;
      },
      status);
}

size_t countOf(const std::string& output, const std::string& text) {
  size_t count = 0;
  for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) ++count;
  return count;
}

TEST(StoreProgram, OrdersAndRepliesReachTheDelegate) {
  zelo::test::PythonPeerProcess server(serverScript());
  ASSERT_GT(server.port(), 0);
  std::string base = "http://127.0.0.1:" + std::to_string(server.port());
  Shop shop;
  std::string ok = base + "/ok";
  json orders = json::array({
      json{{"text", nullptr}}, order("not json"), order("[1]"),
      order(buy(purchase("gem.6", 0, "A4", ok))),
      order(buy({{"product_id", "gem.6"}, {"order_id", "A5"}, {"callback_uri", ok}})),
      order(buy(purchase("gem.6", 1, "", ok))),
      order(buy(purchase("gem.6", 1, "A7", ""))),
      order(buy(purchase("gem.6", 1, "A8", "ftp://127.0.0.1/ok"))),
      order(buy(purchase("gem.6", 1, "A9", "http://example.com/ok"))),
      order(buy(purchase("gem.none", 1, "A10", ok))),
      order(buy(purchase("gem.6", "3", "A&b=1+2", ok))),
      order(buy(purchase("gem.6", 1, "R1", base + "/refused"))),
      order(buy(purchase("gem.6", 1, "R2", base + "/nocode"))),
      order(buy(purchase("gem.6", 1, "R3", base + "/page"))),
      order(buy(purchase("gem.6", 1, "R4", base + "/broken"))),
      order(buy(purchase("gem.fail", 2, "R5", ok))),
      order(buy(purchase("gem.restore", 1, "R6", ok))),
      order(buy(purchase("gem.6", 1, "T1", ok)), true),
  });
  std::string output = shop.run(orders, 420);
  ASSERT_NE(output.find("[alert] DONE"), std::string::npos) << output;
  EXPECT_NE(output.find("[alert] PAY {}"), std::string::npos) << output;

  size_t at = 0;
  for (const std::string& expected :
       {result("onFailed", "nill", 0, "nill"), result("onFailed", "nill", 0, "nill"),
        result("onFailed", "nill", 0, "nill"), result("onFailed", "gem.6", 0, "A4"),
        result("onFailed", "gem.6", 0, "A5"), result("onFailed", "gem.6", 1, ""),
        result("onFailed", "gem.6", 1, "A7"), result("onFailed", "gem.6", 1, "A8"),
        result("onFailed", "gem.6", 1, "A9"), result("onFailed", "gem.none", 1, "A10"),
        result("onSuccess", "gem.6", 3, "A&b=1+2"), result("onFailed", "gem.6", 1, "R1"),
        result("onFailed", "gem.6", 1, "R2"), result("onFailed", "gem.6", 1, "R3"),
        result("onFailed", "gem.6", 1, "R4"), result("onFailed", "gem.fail", 2, "R5"),
        result("onSuccess", "gem.restore", 1, "R6"), result("onSuccess", "gem.6", 1, "T1")}) {
    size_t found = output.find(expected, at);
    ASSERT_NE(found, std::string::npos) << expected << "\n" << output;
    at = found + 1;
  }
  // The second of two purchases sent at once is refused, not run.
  EXPECT_NE(output.find("[IAP] another payments is processing!"), std::string::npos) << output;
  std::string t1 = result("onSuccess", "gem.6", 1, "T1");
  EXPECT_EQ(output.find(t1, output.find(t1) + 1), std::string::npos) << output;

  // Each receipt is posted once; those that got no verdict are posted again
  // while the run goes on.
  std::vector<Post> posts = postsOf(server);
  std::multiset<std::string> posted;
  for (const Post& post : posts) posted.insert(post.form.count("order-id") ? post.form.at("order-id") : "");
  for (const char* once : {"A&b=1+2", "R1", "R6", "T1"}) EXPECT_EQ(posted.count(once), 1u) << once;
  for (const char* again : {"R2", "R3", "R4"}) EXPECT_GE(posted.count(again), 1u) << again;
  EXPECT_EQ(posts.size(), 4 + posted.count("R2") + posted.count("R3") + posted.count("R4"));
  ASSERT_FALSE(posts.empty());
  const Post& first = posts[0];
  EXPECT_EQ(first.path, "/ok");
  EXPECT_EQ(first.contentType, "application/x-www-form-urlencoded");
  EXPECT_EQ(first.form.count("raw"), 0u) << first.form.at("raw");
  EXPECT_EQ(first.form.at("order-id"), "A&b=1+2");
  EXPECT_EQ(first.form.at("game-id"), "g77");
  EXPECT_EQ(first.form.at("production-id"), "gem.6");
  EXPECT_FALSE(first.form.at("transaction-id").empty());
  EXPECT_EQ(first.form.at("plateform").find(",Linux,"), first.form.at("plateform").find(','));
  size_t length = 0;
  std::string receipt = first.form.at("receipt-data");
  auto bytes = zelo::base64Decode(receipt.c_str(), receipt.size(), &length);
  ASSERT_TRUE(bytes);
  std::string decoded(reinterpret_cast<const char*>(bytes.get()), length);
  EXPECT_NE(decoded.find("gem.6"), std::string::npos);
  EXPECT_EQ(decoded.substr(decoded.size() - 4), "\xfb\xef\xbe\xff");
  // Only a verdict of the receipt server finished its transaction: the
  // replies without one left theirs for a later run.
  EXPECT_EQ(leftOrders(shop.cache), (std::multiset<std::string>{"R2", "R3", "R4"}));
}

TEST(StoreProgram, AnUnverifiedPurchaseIsVerifiedFirstAfterARestart) {
  int port = freePort();
  std::string later = "http://127.0.0.1:" + std::to_string(port) + "/ok";
  Shop shop;
  // Each unchecked order is answered once, not again at the run's next purchase.
  std::string output = shop.run(json::array({order(buy(purchase("gem.6", 2, "U1", later))),
                                             order(buy(purchase("gem.6", 3, "U2", later)))}),
                                180);
  ASSERT_NE(output.find("[alert] DONE"), std::string::npos) << output;
  EXPECT_EQ(countOf(output, result("onFailed", "gem.6", 2, "U1")), 1u) << output;
  EXPECT_EQ(countOf(output, result("onFailed", "gem.6", 3, "U2")), 1u) << output;
  EXPECT_EQ(countOf(output, "[alert] RESULT "), 2u) << output;

  zelo::test::PythonPeerProcess server(serverScript(), {"--port", std::to_string(port)});
  ASSERT_EQ(server.port(), port);
  output = shop.run(json::array({order(buy(purchase("gem.6", 1, "N1", later)))}), 120);
  EXPECT_NE(output.find("[IAP] process uncompleteed transaction"), std::string::npos) << output;
  EXPECT_NE(output.find(result("onSuccess", "gem.6", 2, "U1")), std::string::npos) << output;
  EXPECT_NE(output.find(result("onSuccess", "gem.6", 3, "U2")), std::string::npos) << output;
  EXPECT_NE(output.find(result("onSuccess", "gem.6", 1, "N1")), std::string::npos) << output;
  // The left purchases are sent for checking before the new one is bought;
  // the checks travel side by side, so the server may see them in any order.
  size_t leftChecked = output.find("[IAP] process uncompleteed transaction");
  size_t newBought = output.find("[IAP] SKPaymentTransactionStatePurchased");
  ASSERT_NE(newBought, std::string::npos) << output;
  EXPECT_LT(leftChecked, newBought) << output;
  std::vector<Post> posts = postsOf(server, 3);
  ASSERT_EQ(posts.size(), 3u);
  std::multiset<std::string> checked;
  for (const Post& post : posts) checked.insert(post.form.at("order-id"));
  EXPECT_EQ(checked, (std::multiset<std::string>{"U1", "U2", "N1"}));
  EXPECT_TRUE(json::parse(ScratchDir::read(shop.cache + "/store-transactions.json")).empty());
  // Receipts and order ids stay out of the log.
  EXPECT_EQ(output.find("order:U1"), std::string::npos) << output;
}

// A server error (a 503 page) keeps the paid purchase: the game hears it
// failed once, the receipt is checked again in the same run and the
// purchase delivered once, and nothing is left for the next start.
TEST(StoreProgram, AServerErrorKeepsThePaidPurchaseUntilItIsCheckedAgain) {
  zelo::test::PythonPeerProcess server(serverScript());
  ASSERT_GT(server.port(), 0);
  std::string flaky = "http://127.0.0.1:" + std::to_string(server.port()) + "/flaky";
  Shop shop;
  zelo::test::writeTree(shop.dir.file("game"), "main.js",
                        replaced(storeGame("main.js"), "ORDERS", json::array({order(buy(purchase("gem.6", 1, "F1", flaky)))}).dump()));
  std::string output = shop.runUntilDelivered(result("onSuccess", "gem.6", 1, "F1"));
  size_t failed = output.find(result("onFailed", "gem.6", 1, "F1"));
  ASSERT_NE(failed, std::string::npos) << output;
  EXPECT_NE(output.find(result("onSuccess", "gem.6", 1, "F1"), failed), std::string::npos) << output;
  EXPECT_EQ(countOf(output, "[alert] RESULT "), 2u) << output;
  EXPECT_NE(output.find("[IAP] the receipt is checked again in 2 s"), std::string::npos) << output;
  EXPECT_EQ(postsOf(server, 2).size(), 2u);
  EXPECT_TRUE(leftOrders(shop.cache).empty());

  output = shop.run(json::array(), 60);
  EXPECT_EQ(countOf(output, "[alert] RESULT "), 0u) << output;
  EXPECT_TRUE(postsOf(server).empty());
}

// Two instances of a game on one cache folder, each paying while its check
// cannot be made: the next start checks both purchases.
TEST(StoreProgram, TwoInstancesOnOneCacheKeepEachOthersPurchases) {
  int port = freePort();
  std::string later = "http://127.0.0.1:" + std::to_string(port) + "/ok";
  Shop shop;
  auto instance = [&](const std::string& name, const std::string& orderId) {
    json orders = json::array({order(buy(purchase("gem.6", 1, orderId, later)))});
    // Both have read the cache before either pays.
    std::string game = replaced(replaced(storeGame("main.js"), "ORDERS", orders.dump()), "\nbuy();",
                                "\nsetTimeout(buy, 1000);");
    zelo::test::writeTree(shop.dir.file(name), "main.js", game);
    return std::async(std::launch::async, [&shop, name] {
      return zelo::test::runMorix(shop.bundle, shop.dir.file(name), shop.cache, 150);
    });
  };
  auto first = instance("a", "P1");
  auto second = instance("b", "P2");
  EXPECT_NE(first.get().find(result("onFailed", "gem.6", 1, "P1")), std::string::npos);
  EXPECT_NE(second.get().find(result("onFailed", "gem.6", 1, "P2")), std::string::npos);
  EXPECT_EQ(leftOrders(shop.cache), (std::multiset<std::string>{"P1", "P2"}));

  zelo::test::PythonPeerProcess server(serverScript(), {"--port", std::to_string(port)});
  ASSERT_EQ(server.port(), port);
  std::string output = shop.runUntil("calls.js", {{"CALLS", "[]"}, {"EXPECTED", "2"}}, "[alert] DONE", 600);
  EXPECT_NE(output.find(result("onSuccess", "gem.6", 1, "P1")), std::string::npos) << output;
  EXPECT_NE(output.find(result("onSuccess", "gem.6", 1, "P2")), std::string::npos) << output;
  EXPECT_TRUE(leftOrders(shop.cache).empty());
}

// Another instance holds the purchases' lock far past the wait, reading the
// file as it takes the lock and writing its own purchase as it lets go; this
// instance pays meanwhile, and its purchase waits for its record. The
// holder lets go while this instance still plays (the purchase is taken
// then, and checked), or only once it is stopping (it is recorded as the
// program goes, for the next start to check).
TEST(StoreProgram, APurchaseMadeWhileAnotherInstanceHoldsTheLockIsKept) {
  struct Case {
    const char* name;
    const char* letGoWhen;
    int frames;
    bool heard;
  };
  for (const Case& c : {Case{"while it plays", "is held by another instance", 150, true},
                        Case{"as it stops", "kept changes wait for the lock", 20, false}}) {
    SCOPED_TRACE(c.name);
    Shop shop;
    std::filesystem::create_directories(shop.cache);
    int fd = open((shop.cache + "/store-transactions.json.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    // The other instance names itself on its entry by a lease it holds while it lives.
    int lease = open((shop.cache + "/store-transactions.json.owner-1-1").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_EQ(flock(lease, LOCK_EX), 0);
    std::string held = ScratchDir::read(shop.cache + "/store-transactions.json");
    json own = json::parse(held.empty() ? "[]" : held);
    own.push_back({{"id", "other.1"}, {"productId", "gem.6"}, {"quantity", 1},
                   {"note", json{{"order_id", "P0"}}.dump()}, {"receipt", "cmVjZWlwdA=="},
                   {"state", "purchased"}, {"owner", "1-1"}});
    auto letGo = [&] {
      if (fd < 0) return;
      zelo::test::writeTree(shop.cache, "store-transactions.json", own.dump());
      flock(fd, LOCK_UN);
      close(fd);
      fd = -1;
    };
    std::string later = "http://127.0.0.1:" + std::to_string(freePort()) + "/ok";
    std::string game = replaced(storeGame("main.js"), "ORDERS",
                                json::array({order(buy(purchase("gem.6", 1, "P1", later)))}).dump());
    zelo::test::writeTree(shop.dir.file("game"), "main.js", game);
    int status = -1;
    std::string output = zelo::test::runProgramWatched(
        "exec " MORIX_PROGRAM " " + shop.dir.file("game") + " --bundle " + shop.bundle + " --cache " +
            shop.cache + " --frames " + std::to_string(c.frames),
        [&](const std::string& written, pid_t) {
          if (written.find(c.letGoWhen) != std::string::npos) letGo();
        },
        status);
    letGo();
    close(lease);
    EXPECT_EQ(countOf(output, result("onFailed", "gem.6", 1, "P1")), c.heard ? 1u : 0u) << output;
    EXPECT_EQ(leftOrders(shop.cache), (std::multiset<std::string>{"P0", "P1"})) << output;
  }
}

TEST(StoreProgram, ADeviceThatCannotPayRefusesTheOrder) {
  Shop shop(false);
  std::string output =
      shop.run(json::array({order(buy(purchase("gem.6", 1, "C1", "https://127.0.0.1:9/ok")))}), 60);
  EXPECT_NE(output.find(result("onFailed", "gem.6", 1, "C1")), std::string::npos) << output;
  EXPECT_NE(output.find("[IAP] can not make payments!"), std::string::npos) << output;
}

// The JSON an alert line starting with prefix shows.
json alerted(const std::string& output, const std::string& prefix) {
  size_t at = output.find("[alert] " + prefix + " ");
  if (at == std::string::npos) return json();
  at += prefix.size() + 9;
  return json::parse(output.substr(at, output.find('\n', at) - at), nullptr, false);
}

TEST(StoreProgram, ABurstOfCallsInOneLoopBuysOnceAndAnswersEveryCall) {
  zelo::test::PythonPeerProcess server(serverScript());
  ASSERT_GT(server.port(), 0);
  std::string ok = "http://127.0.0.1:" + std::to_string(server.port()) + "/ok";
  Shop shop;
  std::string output = shop.runUntil(
      "burst.js", {{"ORDER", json(buy(purchase("gem.6", 1, "B1", ok))).dump()}, {"COUNT", "10000"}},
      "[alert] AFTER", 6000);
  EXPECT_EQ(alerted(output, "SYNC"), json({{"{}", 10000}})) << output.substr(0, 4000);
  json expected = {{answerText("onFailed", "gem.6", 1, "B1"), 9999},
                   {answerText("onSuccess", "gem.6", 1, "B1"), 1}};
  EXPECT_EQ(alerted(output, "BURST"), expected);
  // The guard is back once the burst's purchase is answered.
  EXPECT_NE(output.find("[alert] AFTER " + answerText("onSuccess", "gem.6", 1, "B1")),
            std::string::npos);
  EXPECT_NE(output.find("[IAP] another payments is processing!"), std::string::npos);
  EXPECT_EQ(postsOf(server, 2).size(), 2u);
}

TEST(StoreProgram, RefusedMalformedAndUnknownCallsAreEachAnswered) {
  zelo::test::PythonPeerProcess server(serverScript());
  ASSERT_GT(server.port(), 0);
  std::string ok = "http://127.0.0.1:" + std::to_string(server.port()) + "/ok";
  auto orderArgs = [](const json& fields) { return json::array({buy(fields)}).dump(); };
  json calls = json::array({
      {"CZ:", orderArgs(purchase("gem.6", 1, "V1", ok))},
      {"CZ:", orderArgs(purchase("gem.6", "2", "V2", ok))}, // refused: V1 is under way
      {"CZ:", "not json"},
      {"CZ:", "{\"product_id\": \"gem.6\"}"},
      {"CZ:", "[]"},
      {"CZ:", "[\"a\", \"b\"]"},
      {"Pay:", "[\"x\"]"},
  });
  Shop shop;
  std::string output = shop.runUntil("calls.js", {{"CALLS", calls.dump()}, {"EXPECTED", "7"}}, "[alert] DONE", 600);
  ASSERT_NE(output.find("[alert] DONE"), std::string::npos) << output;
  std::multiset<std::string> heard, sync;
  for (size_t at = output.find("[alert] "); at != std::string::npos; at = output.find("[alert] ", at + 1)) {
    std::string line = output.substr(at + 8, output.find('\n', at) - at - 8);
    if (line.rfind("RESULT ", 0) == 0) heard.insert(line.substr(7));
    if (line.rfind("SYNC ", 0) == 0) sync.insert(line.substr(5));
  }
  std::string nill = answerText("onFailed", "nill", 0, "nill");
  EXPECT_EQ(heard, (std::multiset<std::string>{answerText("onSuccess", "gem.6", 1, "V1"),
                                               answerText("onFailed", "gem.6", 2, "V2"), nill, nill,
                                               nill, nill, nill}))
      << output;
  EXPECT_EQ(sync.count("{}"), calls.size());
  EXPECT_EQ(sync.size(), calls.size());
  for (const char* reason : {"another payments is processing!", "call of CZ: refused: the arguments are not a JSON array",
                             "call of CZ: refused: wrong number of arguments",
                             "call of Pay: refused: unknown method"})
    EXPECT_NE(output.find(std::string("[IAP] ") + reason), std::string::npos) << reason;
  EXPECT_EQ(postsOf(server, 1).size(), 1u);
}

TEST(StoreProgram, APurchaseLeftUnverifiedIsReportedAtTheNextStart) {
  int port = freePort();
  std::string later = "http://127.0.0.1:" + std::to_string(port) + "/ok";
  Shop shop;
  std::string output = shop.run(json::array({order(buy(purchase("gem.6", 2, "L1", later)))}), 120);
  ASSERT_NE(output.find(result("onFailed", "gem.6", 2, "L1")), std::string::npos) << output;

  zelo::test::PythonPeerProcess server(serverScript(), {"--port", std::to_string(port)});
  ASSERT_EQ(server.port(), port);
  output = shop.runUntil("calls.js", {{"CALLS", "[]"}, {"EXPECTED", "1"}}, "[alert] DONE", 600);
  EXPECT_NE(output.find(result("onSuccess", "gem.6", 2, "L1")), std::string::npos) << output;
  std::vector<Post> posts = postsOf(server);
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].form.at("order-id"), "L1");
  EXPECT_TRUE(json::parse(ScratchDir::read(shop.cache + "/store-transactions.json")).empty());
}

TEST(StoreProgram, EveryLeftEntryIsCheckedWhateverStandsAheadOfIt) {
  zelo::test::PythonPeerProcess server(serverScript());
  ASSERT_GT(server.port(), 0);
  std::string base = "http://127.0.0.1:" + std::to_string(server.port());
  auto entry = [](const std::string& id, const char* state, const std::string& note) {
    return json{{"id", id}, {"productId", "gem.6"}, {"quantity", 1}, {"note", note},
                {"receipt", "cmVjZWlwdA=="}, {"state", state}};
  };
  auto note = [](const std::string& orderId, const std::string& url) {
    return json{{"order_id", orderId}, {"backurl", url}, {"gameid", "g77"}}.dump();
  };
  Shop shop;
  zelo::test::writeTree(shop.cache, "store-transactions.json",
                        json::array({entry("t0", "restored", note("E0", base + "/refused")),
                                     entry("t1", "purchased", ""),
                                     entry("t2", "restored", note("E2", base + "/ok")),
                                     entry("t3", "purchased", note("E3", base + "/ok"))})
                            .dump());
  std::string output =
      shop.runUntil("calls.js", {{"CALLS", "[]"}, {"EXPECTED", "4"}}, "[alert] DONE", 600);
  for (const std::string& expected :
       {result("onFailed", "gem.6", 1, "E0"), result("onFailed", "nill", 0, "nill"),
        result("onSuccess", "gem.6", 1, "E2"), result("onSuccess", "gem.6", 1, "E3")})
    EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output;
  EXPECT_EQ(postsOf(server, 3).size(), 3u);
  EXPECT_TRUE(json::parse(ScratchDir::read(shop.cache + "/store-transactions.json")).empty());
}

// A purchase file or notification schedule damaged on disk (random bytes,
// cut short, emptied) is renamed aside untouched, with a log line naming
// it, and never written over; a new purchase is kept in a fresh file.
TEST(StoreProgram, ADamagedPurchaseFileOrScheduleIsKeptAside) {
  std::string whole = json::array({{{"id", "t0"}, {"productId", "gem.6"}, {"quantity", 1},
                                    {"note", "{}"}, {"receipt", "cmVjZWlwdA=="}, {"state", "purchased"}}})
                          .dump();
  std::string random;
  for (int i = 0; i < 3000; i++) random += static_cast<char>((i * 7919 + 13) % 251);
  std::string later = "http://127.0.0.1:" + std::to_string(freePort()) + "/ok";
  struct Case {
    const char* name;
    std::string bytes;
  };
  for (const Case& c : {Case{"random", random}, Case{"cut", whole.substr(0, whole.size() / 2)}, Case{"empty", ""}}) {
    SCOPED_TRACE(c.name);
    Shop shop;
    zelo::test::writeTree(shop.cache, "store-transactions.json", c.bytes);
    zelo::test::writeTree(shop.cache, "notifications.json", c.bytes);
    std::string output = shop.run(json::array({order(buy(purchase("gem.6", 1, "D1", later)))}), 60);
    EXPECT_NE(output.find(result("onFailed", "gem.6", 1, "D1")), std::string::npos) << output;
    for (const char* file : {"store-transactions.json", "notifications.json"}) {
      std::string logged = shop.cache + "/" + file + " cannot be read; it is kept aside as ";
      size_t at = output.find(logged);
      ASSERT_NE(at, std::string::npos) << file << "\n" << output;
      at += logged.size();
      EXPECT_EQ(ScratchDir::read(output.substr(at, output.find_first_of(" \n", at) - at)), c.bytes) << file;
    }
    EXPECT_EQ(leftOrders(shop.cache), (std::multiset<std::string>{"D1"}));
  }
}

// The name localStorage gives the store of a game in a local folder: its
// origin with every character but letters, digits, '.' and '-' as "_" and
// four hex digits.
std::string storageOriginOf(const std::string& folder) {
  std::string name;
  char code[8];
  for (char c : "file://" + folder) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-') {
      name += c;
      continue;
    }
    std::snprintf(code, sizeof code, "_%04x", static_cast<unsigned char>(c));
    name += code;
  }
  return name;
}

// The program's own files as a player's machine may leave them: something
// it cannot read where a store file should be (a directory, a file of
// another user), or a temporary file of a write a stop cut short. The game
// starts, what could not be read (the purchase file, the notification
// schedule, a localStorage slot) is kept aside untouched, never written
// over, the new purchase and item are kept in fresh files, and the stale
// temporary file is gone.
TEST(StoreProgram, AStoreFileTheProgramCannotReadIsKeptAsideNeverWrittenOver) {
  const std::string kept = "[{\"id\":\"paid-A\"}]";
  struct Case {
    const char* name;
    std::function<void(const std::string& cache, const std::string& name)> spoil;
    // What stands aside holds what was spoilt.
    std::function<std::string(const std::string& aside)> keptIn;
    bool asOtherUser;
  };
  std::vector<Case> cases = {
      {"a directory",
       [&](const std::string& cache, const std::string& name) { zelo::test::writeTree(cache, name + "/inside", kept); },
       [](const std::string& aside) { return ScratchDir::read(aside + "/inside"); }, false},
      {"a file the program may not read",
       [&](const std::string& cache, const std::string& name) {
         chmod(zelo::test::writeTree(cache, name, kept).c_str(), 0);
       },
       [](const std::string& aside) { return ScratchDir::read(aside); }, geteuid() == 0}};
  std::string later = "http://127.0.0.1:" + std::to_string(freePort()) + "/ok";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shop shop;
    std::string slot = "localstorage/webstorage-" + storageOriginOf(shop.dir.file("game")) + ".0";
    std::string names[] = {"store-transactions.json", "notifications.json", slot};
    for (const std::string& name : names) c.spoil(shop.cache, name);
    std::string files[] = {shop.cache + "/" + names[0], shop.cache + "/" + names[1], shop.cache + "/" + slot};
    // A write of a process that is gone left its temporary file.
    pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    std::string stale = zelo::test::writeTree(shop.cache, "store-transactions.json.tmp" + std::to_string(gone) + ".0", "x");
    std::string staleSlot = zelo::test::writeTree(shop.cache, slot + ".tmp" + std::to_string(gone) + ".0", "x");
    std::string program = MORIX_PROGRAM;
    if (c.asOtherUser) {
      // Root reads every file: the game runs as a user the files are not open to.
      std::filesystem::permissions(shop.dir.path(), std::filesystem::perms::all);
      std::string own = "chmod -R a+rX " + shop.dir.path() + " && chown -R 65534 " + shop.cache +
                        " && chown 0 " + files[0] + " " + files[1] + " " + files[2] + " && chmod 600 " +
                        files[0] + " " + files[1] + " " + files[2];
      ASSERT_EQ(system(own.c_str()), 0);
      program = "HOME=" + shop.cache + " setpriv --reuid=65534 --regid=65534 --clear-groups " + program;
    }
    zelo::test::writeTree(shop.dir.file("game"), "main.js",
                          "localStorage.setItem('fresh', 'F');\n" +
                              replaced(storeGame("main.js"), "ORDERS", json::array({order(buy(purchase("gem.6", 1, "D1", later)))}).dump()));
    std::string output = zelo::test::runProgram(program, shop.dir.file("game") + " --bundle " + shop.bundle +
                                                             " --cache " + shop.cache + " --frames 60");
    EXPECT_NE(output.find(result("onFailed", "gem.6", 1, "D1")), std::string::npos) << output;
    for (const std::string& file : files) {
      std::string logged = file + " cannot be read; it is kept aside as ";
      size_t at = output.find(logged);
      ASSERT_NE(at, std::string::npos) << file << "\n" << output;
      at += logged.size();
      EXPECT_EQ(c.keptIn(output.substr(at, output.find_first_of(" \n", at) - at)), kept) << file;
    }
    EXPECT_EQ(leftOrders(shop.cache), (std::multiset<std::string>{"D1"}));
    EXPECT_NE(ScratchDir::read(shop.cache + "/localstorage/webstorage-" + storageOriginOf(shop.dir.file("game")) + ".0")
                  .find("[[\"fresh\",\"F\"]]"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_FALSE(std::filesystem::exists(staleSlot));
  }
}

// A small disk mounted on a folder and filled up; empty when mounting is not
// allowed here (it needs root).
struct FullDisk {
  std::string folder;
  explicit FullDisk(const std::string& at) {
    std::filesystem::create_directories(at);
    if (system(("mount -t tmpfs -o size=1m tmpfs " + at + " 2>/dev/null").c_str()) == 0) folder = at;
  }
  ~FullDisk() {
    if (!folder.empty()) EXPECT_EQ(system(("umount " + folder).c_str()), 0);
  }
  void fill() const {
    int fd = open((folder + "/fill").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    std::string block(4096, 'f');
    while (write(fd, block.data(), block.size()) > 0) {}
    close(fd);
  }
  void makeRoom() const { std::filesystem::remove(folder + "/fill"); }
};

// A game buys while the cache's disk is full and the receipt server is down:
// the purchase is kept all the same, and once both recover it is checked
// again and delivered in the same run, once, and not again at the next
// start; localStorage refuses the value it cannot keep, as a browser does.
TEST(StoreProgram, AnOrderPaidOnAFullDiskIsDeliveredOnceAfterDiskAndServerRecover) {
  Shop shop;
  FullDisk disk(shop.cache);
  if (disk.folder.empty()) GTEST_SKIP() << "a small disk cannot be mounted here (needs root)";
  zelo::test::writeTree(shop.dir.file("game"), "main.js", "alert('PREPARED');");
  ASSERT_NE(zelo::test::runMorix(shop.bundle, shop.dir.file("game"), shop.cache, 3).find("PREPARED"), std::string::npos);
  disk.fill();

  int port = freePort();
  std::string later = "http://127.0.0.1:" + std::to_string(port) + "/ok";
  std::string game = replaced(storeGame("main.js"), "ORDERS", json::array({order(buy(purchase("gem.6", 1, "F1", later)))}).dump());
  zelo::test::writeTree(shop.dir.file("game"), "main.js",
                        "var thrown = 'nothing';\n"
                        "try { localStorage.setItem('K1', 'v1'); } catch (e) { thrown = e.name; }\n"
                        "alert('SET K1 threw ' + thrown + ', reads ' + localStorage.getItem('K1'));\n" + game);
  std::unique_ptr<zelo::test::PythonPeerProcess> server;
  std::multiset<std::string> keptWhileDown;
  std::string output = shop.runUntilDelivered(result("onSuccess", "gem.6", 1, "F1"), [&](const std::string& written) {
    if (server || written.find(result("onFailed", "gem.6", 1, "F1")) == std::string::npos) return;
    keptWhileDown = leftOrders(shop.cache);
    disk.makeRoom();
    server = std::make_unique<zelo::test::PythonPeerProcess>(serverScript(),
                                                             std::vector<std::string>{"--port", std::to_string(port)});
  });
  EXPECT_NE(output.find("SET K1 threw QuotaExceededError, reads null"), std::string::npos) << output;
  EXPECT_EQ(keptWhileDown, (std::multiset<std::string>{"F1"})) << output;
  ASSERT_TRUE(server && server->port() == port) << output;
  EXPECT_EQ(countOf(output, result("onFailed", "gem.6", 1, "F1")), 1u) << output;
  EXPECT_EQ(countOf(output, result("onSuccess", "gem.6", 1, "F1")), 1u) << output;
  EXPECT_EQ(postsOf(*server, 1).size(), 1u);
  EXPECT_TRUE(leftOrders(shop.cache).empty()) << output;

  output = shop.run(json::array(), 60);
  EXPECT_EQ(countOf(output, "[alert] RESULT "), 0u) << output;
  EXPECT_TRUE(postsOf(*server).empty());
}

// The cache folder mounted read-only over itself; empty when mounting is not
// allowed here (it needs root).
struct ReadOnlyFolder {
  std::string folder;
  explicit ReadOnlyFolder(const std::string& at) {
    if (system(("mount --bind " + at + " " + at + " 2>/dev/null").c_str()) != 0) return;
    folder = at;
    EXPECT_EQ(system(("mount -o remount,bind,ro " + at).c_str()), 0);
  }
  void mend() {
    if (!folder.empty()) EXPECT_EQ(system(("umount " + folder).c_str()), 0);
    folder.clear();
  }
  ~ReadOnlyFolder() { mend(); }
};

// A purchase is taken only once its record is on disk. A game buys with the
// receipt server down while the cache folder cannot take the record (a full
// disk from the first start, so no room was ever kept; a read-only folder):
// the purchase is refused before it is taken, nothing reaches the server
// then or at the next start. Where a directory stands in the place of the
// purchase file's lock, the lock file is kept aside like any other kept
// file, the purchase is recorded and, at the next start with the server up,
// delivered once.
TEST(StoreProgram, APurchaseIsTakenOnlyOnceItsRecordIsOnDisk) {
  struct Case {
    const char* name;
    bool taken;
  };
  for (const char* mode : {"1", "2"})
    for (const Case& c : {Case{"full disk from the first start", false}, Case{"read-only folder", false},
                          Case{"directory where the lock goes", true}}) {
      SCOPED_TRACE(std::string(c.name) + ", thread mode " + mode);
      Shop shop;
      std::filesystem::create_directories(shop.cache);
      std::unique_ptr<FullDisk> disk;
      std::unique_ptr<ReadOnlyFolder> readOnly;
      std::string name = c.name;
      if (name == "full disk from the first start") {
        disk = std::make_unique<FullDisk>(shop.cache);
        if (disk->folder.empty()) GTEST_SKIP() << "a small disk cannot be mounted here (needs root)";
        disk->fill();
      } else if (name == "read-only folder") {
        zelo::test::writeTree(shop.dir.file("game"), "main.js", "alert('PREPARED');");
        ASSERT_NE(zelo::test::runMorix(shop.bundle, shop.dir.file("game"), shop.cache, 3).find("PREPARED"),
                  std::string::npos);
        readOnly = std::make_unique<ReadOnlyFolder>(shop.cache);
        if (readOnly->folder.empty()) GTEST_SKIP() << "a folder cannot be mounted read-only here (needs root)";
      } else {
        std::filesystem::create_directories(shop.cache + "/store-transactions.json.lock/inside");
      }
      int port = freePort();
      std::string later = "http://127.0.0.1:" + std::to_string(port) + "/ok";
      auto play = [&](const json& orders) {
        zelo::test::writeTree(shop.dir.file("game"), "main.js",
                              replaced(storeGame("main.js"), "ORDERS", orders.dump()));
        return zelo::test::runProgram(MORIX_PROGRAM, shop.dir.file("game") + " --bundle " + shop.bundle +
                                                         " --cache " + shop.cache + " --thread-mode " + mode +
                                                         " --frames 60");
      };
      std::string output = play(json::array({order(buy(purchase("gem.6", 1, "K1", later)))}));
      EXPECT_EQ(countOf(output, result("onFailed", "gem.6", 1, "K1")), 1u) << output;
      EXPECT_EQ(output.find("is refused before it is taken") == std::string::npos, c.taken) << output;
      if (disk) disk->makeRoom();
      if (readOnly) readOnly->mend();
      EXPECT_EQ(leftOrders(shop.cache).count("K1"), c.taken ? 1u : 0u) << output;

      zelo::test::PythonPeerProcess server(serverScript(), {"--port", std::to_string(port)});
      ASSERT_EQ(server.port(), port);
      output = play(json::array());
      EXPECT_EQ(countOf(output, result("onSuccess", "gem.6", 1, "K1")), c.taken ? 1u : 0u) << output;
      EXPECT_EQ(countOf(output, "[alert] RESULT "), c.taken ? 1u : 0u) << output;
      EXPECT_EQ(postsOf(server, c.taken ? 1 : 0).size(), c.taken ? 1u : 0u);
      EXPECT_EQ(leftOrders(shop.cache).count("K1"), 0u) << output;
    }
}

// A game sets a key to a longer value every frame on a small disk that
// fills up: at one frame the game itself fills it right after setItem, so
// that nothing is left for the write at the end of that turn. Each value
// setItem accepted is the one the next start reads; once the disk cannot
// keep the next, setItem throws QuotaExceededError and the store answers
// what it held.
TEST(StoreProgram, AValueSetItemAcceptedIsKeptWhenTheDiskFillsMidRun) {
  for (const char* mode : {"1", "2"}) {
    SCOPED_TRACE(std::string("thread mode ") + mode);
    Shop shop;
    FullDisk disk(shop.cache);
    if (disk.folder.empty()) GTEST_SKIP() << "a small disk cannot be mounted here (needs root)";
    zelo::test::writeTree(shop.dir.file("game"), "main.js",
                          "var n = 0;\n"
                          "function fill() {\n"
                          "  var at = morixConfig.getStoragePath() + '/fill', files = 0;\n"
                          "  [65536, 4096, 512].forEach(function (size) {\n"
                          "    while (fs_writeFileSync(at + files, 'f'.repeat(size))) files++;\n"
                          "  });\n"
                          "  alert('FILLED');\n"
                          "}\n"
                          "function frame() {\n"
                          "  n++;\n"
                          "  try { localStorage.setItem('K', 'new' + n + ':' + 'x'.repeat(n * 500)); alert('SET ' + n); }\n"
                          "  catch (e) { alert('THREW ' + e.name + ' at ' + n + ', reads ' + localStorage.getItem('K').split(':')[0]); }\n"
                          "  if (n === 20) fill();\n"
                          "  requestAnimationFrame(frame);\n"
                          "}\n"
                          "requestAnimationFrame(frame);\n");
    std::string args = shop.dir.file("game") + " --bundle " + shop.bundle + " --cache " + shop.cache +
                       " --thread-mode " + mode;
    std::string output = zelo::test::runProgram(MORIX_PROGRAM, args + " --frames 90");
    ASSERT_NE(output.find("[alert] FILLED"), std::string::npos) << output;
    size_t lastSet = output.rfind("[alert] SET ");
    ASSERT_NE(lastSet, std::string::npos) << output;
    lastSet += std::string("[alert] SET ").size();
    std::string accepted = "new" + output.substr(lastSet, output.find('\n', lastSet) - lastSet);
    size_t threw = output.find("[alert] THREW QuotaExceededError");
    ASSERT_NE(threw, std::string::npos) << output;
    EXPECT_NE(output.find(", reads " + accepted + "\n", threw), std::string::npos) << output;

    zelo::test::writeTree(shop.dir.file("game"), "main.js", "var k = localStorage.getItem('K'); alert('RESTART reads ' + k.split(':')[0] + ' of ' + k.length);");
    output = zelo::test::runProgram(MORIX_PROGRAM, args + " --frames 3");
    size_t length = accepted.size() + 1 + 500 * std::stoul(accepted.substr(3));
    EXPECT_NE(output.find("[alert] RESTART reads " + accepted + " of " + std::to_string(length) + "\n"), std::string::npos)
        << accepted << "\n" << output;
  }
}

// A store once written, in a folder that can no longer be written (mounted
// read-only): the room kept beside the store from before is no room, so
// setItem throws QuotaExceededError, and the old value is read in that run
// and at the next start.
TEST(StoreProgram, ASetItemAReadOnlyFolderCannotKeepThrows) {
  Shop shop;
  std::string args = shop.dir.file("game") + " --bundle " + shop.bundle + " --cache " + shop.cache + " --frames 3";
  zelo::test::writeTree(shop.dir.file("game"), "main.js", "localStorage.setItem('K', 'old'); alert('PREPARED');");
  ASSERT_NE(zelo::test::runProgram(MORIX_PROGRAM, args).find("PREPARED"), std::string::npos);
  ReadOnlyFolder readOnly(shop.cache);
  if (readOnly.folder.empty()) GTEST_SKIP() << "a folder cannot be mounted read-only here (needs root)";
  zelo::test::writeTree(shop.dir.file("game"), "main.js",
                        "var thrown = 'nothing';\n"
                        "try { localStorage.setItem('K', 'new'); } catch (e) { thrown = e.name; }\n"
                        "alert('SET threw ' + thrown + ', reads ' + localStorage.getItem('K'));");
  std::string output = zelo::test::runProgram(MORIX_PROGRAM, args);
  EXPECT_NE(output.find("SET threw QuotaExceededError, reads old"), std::string::npos) << output;
  readOnly.mend();
  zelo::test::writeTree(shop.dir.file("game"), "main.js", "alert('RESTART reads ' + localStorage.getItem('K'));");
  output = zelo::test::runProgram(MORIX_PROGRAM, args);
  EXPECT_NE(output.find("RESTART reads old"), std::string::npos) << output;
}

// A verdict an earlier run wrote down but did not deliver is answered with
// its order id and without another check, once the game has set its
// handler (a served game sets it only once it has loaded).
TEST(StoreProgram, AVerdictLeftUndeliveredIsAnsweredOnceTheGameListens) {
  Shop shop;
  std::string unreachable = "http://127.0.0.1:" + std::to_string(freePort()) + "/ok";
  json entry = {{"id", "v1"}, {"productId", "gem.6"}, {"quantity", 2},
                {"note", json{{"order_id", "V1"}, {"backurl", unreachable}, {"gameid", "g77"}}.dump()},
                {"receipt", "cmVjZWlwdA=="}, {"state", "purchased"}, {"verdict", "success"}};
  zelo::test::writeTree(shop.cache, "store-transactions.json", json::array({entry}).dump());
  zelo::test::writeTree(shop.dir.file("game"), "main.js",
                        "setTimeout(function () { morix.platCallBack = function (answer) {"
                        "  alert('RESULT ' + answer.mName + ' ' + JSON.stringify(answer.v)); }; }, 500);");
  std::string output = zelo::test::runMorix(shop.bundle, shop.dir.file("game"), shop.cache, 120);
  EXPECT_EQ(countOf(output, result("onSuccess", "gem.6", 2, "V1")), 1u) << output;
  EXPECT_EQ(output.find("Cannot transmit receipt data"), std::string::npos) << output;
  EXPECT_TRUE(leftOrders(shop.cache).empty()) << output;
}

// The program is stopped (killed, or ended as a closed window ends it) the
// moment a verified purchase's verdict is written down, or the moment its
// entry leaves the purchase file. The game hears the purchase at least once
// over that run and the next, exactly once when the entry had left, and
// the receipt is checked only once.
TEST(StoreProgram, AVerifiedPurchaseIsHeardWhateverMomentTheProgramStops) {
  auto verdictWritten = [](const std::string& file) {
    return file.find("\"verdict\":\"success\"") != std::string::npos;
  };
  auto entryLeft = [](const std::string& file) { return file == "[]"; };
  struct Case {
    const char* moment;
    std::function<bool(const std::string&)> reached;
    int signal;
    const char* mode;
    bool exactlyOnce;
  };
  // Each moment with each signal, and each thread mode, once.
  std::vector<Case> cases = {{"entry left", entryLeft, SIGKILL, "1", true},
                             {"entry left", entryLeft, SIGTERM, "2", true},
                             {"verdict written", verdictWritten, SIGKILL, "2", false},
                             {"verdict written", verdictWritten, SIGTERM, "1", false}};
  zelo::test::PythonPeerProcess server(serverScript());
  ASSERT_GT(server.port(), 0);
  std::string ok = "http://127.0.0.1:" + std::to_string(server.port()) + "/ok";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.moment) + " signal " + std::to_string(c.signal) + " mode " + c.mode);
    Shop shop;
    std::string game = replaced(storeGame("busy.js"), "ORDER", json(buy(purchase("gem.6", 1, "K1", ok))).dump());
    zelo::test::writeTree(shop.dir.file("game"), "main.js", game);
    zelo::test::writeTree(shop.dir.file("next"), "main.js", replaced(storeGame("main.js"), "ORDERS", "[]"));
    std::string args = " --bundle " + shop.bundle + " --cache " + shop.cache + " --thread-mode " + c.mode;
    std::atomic<pid_t> pid{0};
    std::atomic<bool> ended{false}, stopped{false};
    std::string file = shop.cache + "/store-transactions.json";
    std::thread watcher([&] {
      while (!ended && !stopped) {
        if (pid && c.reached(ScratchDir::read(file)) && kill(pid, c.signal) == 0) stopped = true;
        std::this_thread::sleep_for(std::chrono::microseconds(300));
      }
    });
    int status = -1;
    std::string first = zelo::test::runProgramWatched(
        "exec " MORIX_PROGRAM " " + shop.dir.file("game") + args + " --frames 150",
        [&](const std::string&, pid_t running) { pid = running; }, status);
    ended = true;
    watcher.join();
    ASSERT_TRUE(stopped) << first;
    // A purchase not yet heard is waited for; one heard shows in a few
    // frames if it comes again.
    std::string heard = result("onSuccess", "gem.6", 1, "K1");
    bool wasHeard = first.find(heard) != std::string::npos;
    std::string next = zelo::test::runProgramUntil(
        MORIX_PROGRAM, shop.dir.file("next") + args + (wasHeard ? " --frames 10" : " --frames 600"), heard);
    size_t count = countOf(first, heard) + countOf(next, heard);
    if (c.exactlyOnce) EXPECT_EQ(count, 1u) << first << next;
    else EXPECT_GE(count, 1u) << first << next;
    EXPECT_TRUE(leftOrders(shop.cache).empty()) << next;
    EXPECT_EQ(postsOf(server, 1).size(), 1u);
  }
}

// An instance killed while its purchase waits for its check leaves the
// entry to whichever instance comes next: two started at once on the same
// cache folder deliver it once between them, with one check.
TEST(StoreProgram, APurchaseOfAnInstanceThatDiedIsTakenOverOnce) {
  Shop shop;
  zelo::test::PythonPeerProcess server(serverScript(), {"--gate", shop.dir.file("gate")});
  ASSERT_GT(server.port(), 0);
  std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/gated";
  zelo::test::writeTree(shop.dir.file("game"), "main.js",
                        replaced(storeGame("faults.js"), "ORDER", json(buy(purchase("gem.6", 1, "G1", url))).dump()));
  std::string args = shop.dir.file("game") + " --bundle " + shop.bundle + " --cache " + shop.cache;
  int status = -1;
  std::string died = zelo::test::runProgramWatched(
      "exec " MORIX_PROGRAM " " + args + " --size 961x640 --frames 3000",
      [&](const std::string&, pid_t pid) {
        for (int i = 0; i < 400 && leftOrders(shop.cache).count("G1") == 0; ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(25));
        kill(pid, SIGKILL);
      },
      status);
  ASSERT_EQ(leftOrders(shop.cache).count("G1"), 1u) << died;
  // The killed instance may have sent its check before it died, or not.
  postsOf(server);
  zelo::test::writeTree(shop.dir.path(), "gate", "open");
  auto instance = [&] {
    return std::async(std::launch::async, [&] {
      return zelo::test::runProgram(MORIX_PROGRAM, args + " --size 962x640 --frames 240");
    });
  };
  auto first = instance();
  auto second = instance();
  std::string output = first.get() + second.get();
  EXPECT_EQ(countOf(output, result("onSuccess", "gem.6", 1, "G1")), 1u) << output;
  EXPECT_EQ(postsOf(server, 1).size(), 1u);
  EXPECT_EQ(leftOrders(shop.cache).count("G1"), 0u) << output;
}

// ---- the store-fault searcher ----------------------------------------------------------
// Every write the program makes of what a player must not lose (a
// purchase's record, its verdict, its removal once the game heard it, a
// localStorage item, the notification schedule) fails as a sick disk fails
// it: ENOSPC, EIO or EROFS through a preloaded write-fault library, or
// another process holding the file's lock. The program runs alone on its
// cache folder, or beside a second living instance of the game that starts
// while the first waits for its purchase's check. Across both instances and
// the next start: every call is answered; a purchase is refused with nothing
// charged, or delivered exactly once (at least once when what fails is its
// removal, written after the game heard it); an item setItem accepted is
// read at the next start; a notification the program accepted is in the
// schedule it leaves.
enum class Write { Purchase, Verdict, Removal, Storage, Schedule };

struct WriteFault {
  const char* name;
  int error; // 0: another process holds the file's lock
};

const WriteFault kWriteFaults[] = {{"ENOSPC", ENOSPC}, {"EIO", EIO}, {"EROFS", EROFS}, {"held lock", 0}};

struct FaultCell {
  Write write;
  bool secondInstance;
};

std::string writeName(Write write) {
  static const char* const names[] = {"purchase", "verdict", "removal", "storage", "schedule"};
  return names[static_cast<int>(write)];
}

// The file a write goes to, and the lock it is made under.
std::string faultedFile(Write write) {
  if (write == Write::Storage) return "webstorage-";
  if (write == Write::Schedule) return "notifications.json";
  return "store-transactions.json";
}

std::string faultedLock(const std::string& cache, Write write) {
  if (write == Write::Storage) return cache + "/localstorage/.webstorage.lock";
  if (write == Write::Schedule) return cache + "/notifications.json.lock";
  return cache + "/store-transactions.json.lock";
}

// The instances that have notification id in what the schedule leaves:
// its file, and the files an instance kept it in beside it while the lock
// was held.
std::set<std::string> ownersScheduling(const std::string& cache, int id) {
  std::set<std::string> owners;
  for (const auto& entry : std::filesystem::directory_iterator(cache)) {
    std::string name = entry.path().filename().string();
    if (name != "notifications.json" && name.rfind("notifications.json.kept-", 0) != 0) continue;
    json schedule = json::parse(ScratchDir::read(entry.path().string()), nullptr, false);
    if (!schedule.is_object() || !schedule["notifications"].is_array()) continue;
    for (const json& n : schedule["notifications"])
      if (n.value("id", -1) == id) owners.insert(n.value("owner", std::string()));
  }
  return owners;
}

class StoreFaultSearch : public testing::TestWithParam<FaultCell> {};

// A purchase's verdict and removal fail once it is in the file (the verdict,
// which the receipt server gives only when the gate opens, after that); the
// other writes from the start.
bool armedNow(Write write, const std::string& file) {
  if (write == Write::Verdict) return file.find("order_id") != std::string::npos && file.find("verdict") == std::string::npos;
  if (write == Write::Removal) return file.find("\"verdict\":\"success\"") != std::string::npos;
  return true;
}

TEST_P(StoreFaultSearch, EveryCallIsAnsweredAndWhatWasAcceptedIsKeptOnce) {
  const FaultCell cell = GetParam();
  for (const WriteFault& fault : kWriteFaults) {
    SCOPED_TRACE(writeName(cell.write) + " fails with " + fault.name +
                 (cell.secondInstance ? ", a second instance living" : ""));
    Shop shop;
    zelo::test::writeTree(shop.bundle, "config.ini", "gameID=g77\nThreadMode=2\nnotification=1\n");
    std::filesystem::create_directories(shop.cache + "/localstorage");
    std::string gate = shop.dir.file("gate"), trigger = shop.dir.file("armed");
    zelo::test::PythonPeerProcess server(serverScript(), {"--gate", gate});
    ASSERT_GT(server.port(), 0);
    std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/gated";
    bool gatedVerdict = cell.write == Write::Verdict;
    if (!gatedVerdict) zelo::test::writeTree(shop.dir.path(), "gate", "open");
    zelo::test::writeTree(shop.dir.file("game"), "main.js",
                          replaced(storeGame("faults.js"), "ORDER", json(buy(purchase("gem.6", 1, "K1", url))).dump()));
    std::string env = "FAULT_MATCH=" + faultedFile(cell.write) + " FAULT_WHEN=" + trigger +
                      " FAULT_ERRNO=" + std::to_string(fault.error) +
                      " ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=" MORIX_WRITE_FAULTS " ";
    std::string args = shop.dir.file("game") + " --bundle " + shop.bundle + " --cache " + shop.cache + " --thread-mode 2";
    // A purchase behind a held lock is refused after a bounded wait.
    int frames = cell.write == Write::Purchase && fault.error == 0 ? 330 : 120;
    std::string command = "exec env " + env + MORIX_PROGRAM " ";

    int lockFd = -1;
    std::atomic<bool> ended{false}, scheduled{false}, armed{false};
    auto arm = [&] {
      armed = true;
      if (fault.error) zelo::test::writeTree(shop.dir.path(), "armed", "");
      else {
        lockFd = open(faultedLock(shop.cache, cell.write).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        flock(lockFd, LOCK_EX);
      }
      if (gatedVerdict) zelo::test::writeTree(shop.dir.path(), "gate", "open");
    };
    if (armedNow(cell.write, "")) arm();
    std::future<std::string> second;
    std::thread watcher([&] {
      while (!ended) {
        if (!armed && armedNow(cell.write, ScratchDir::read(shop.cache + "/store-transactions.json"))) arm();
        if (armed && scheduled && cell.secondInstance && !second.valid())
          second = std::async(std::launch::async, [&] {
            return zelo::test::runProgram("env " + env + MORIX_PROGRAM,
                                          args + " --size 960x640 --frames " + std::to_string(frames));
          });
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    int status = -1;
    std::string first = zelo::test::runProgramWatched(
        command + args + " --size 961x640 --frames " + std::to_string(frames),
        [&](const std::string& written, pid_t) {
          if (written.find("[alert] SCHEDULED") != std::string::npos) scheduled = true;
        },
        status);
    ended = true;
    watcher.join();
    std::string other = second.valid() ? second.get() : std::string();
    if (lockFd >= 0) close(lockFd);
    std::set<std::string> scheduling = ownersScheduling(shop.cache, 7);
    std::filesystem::remove(trigger);
    zelo::test::writeTree(shop.dir.path(), "gate", "open");

    std::string next = zelo::test::runProgram(MORIX_PROGRAM, args + " --size 962x640 --frames 90");
    std::string all = first + other + next;
    std::string trace = "FIRST:\n" + first + "\nSECOND:\n" + other + "\nNEXT:\n" + next;

    EXPECT_GT(countOf(first, result("onSuccess", "gem.6", 1, "K1")) + countOf(first, result("onFailed", "gem.6", 1, "K1")),
              0u) << trace;
    // The second instance answers the first one's purchase only once that one is gone.
    if (countOf(other, "gem.6\",1,\"K1") > 0) EXPECT_NE(other.find("is gone; its entries are taken over"), std::string::npos) << trace;
    size_t delivered = countOf(all, result("onSuccess", "gem.6", 1, "K1"));
    size_t posts = postsOf(server).size();
    if (first.find("is refused before it is taken") != std::string::npos) {
      EXPECT_EQ(delivered, 0u) << trace;
      EXPECT_EQ(posts, 0u) << trace;
    } else if (cell.write == Write::Removal) {
      EXPECT_GE(delivered, 1u) << trace;
      EXPECT_EQ(posts, 1u) << trace;
    } else {
      EXPECT_EQ(delivered, 1u) << trace;
    }
    EXPECT_EQ(leftOrders(shop.cache).count("K1"), 0u) << trace;
    if (first.find("SET threw nothing") != std::string::npos)
      EXPECT_NE(next.find("[alert] READ kept"), std::string::npos) << trace;
    else
      EXPECT_NE(first.find("SET threw QuotaExceededError"), std::string::npos) << trace;
    for (const std::string& run : {first, other}) {
      if (run.empty()) continue;
      if (run.find("[alert] SCHEDULED false") == std::string::npos)
        EXPECT_NE(run.find("[alert] SCHEDULED true"), std::string::npos) << trace;
    }
    // Both schedule id 7: one that took over the other's, gone first, keeps
    // its own of that id, as one instance scheduling an id twice does.
    if (countOf(first + other, "[alert] SCHEDULED true") > 0) EXPECT_FALSE(scheduling.empty()) << trace;
  }
}

std::string faultCellName(const testing::TestParamInfo<FaultCell>& info) {
  return writeName(info.param.write) + (info.param.secondInstance ? "_beside_a_second_instance" : "_alone");
}

INSTANTIATE_TEST_SUITE_P(EveryWrite, StoreFaultSearch,
                         testing::ValuesIn(std::vector<FaultCell>{
                             {Write::Purchase, false}, {Write::Purchase, true}, {Write::Verdict, false},
                             {Write::Verdict, true}, {Write::Removal, false}, {Write::Removal, true},
                             {Write::Storage, false}, {Write::Storage, true}, {Write::Schedule, false},
                             {Write::Schedule, true}}),
                         faultCellName);

} // namespace
