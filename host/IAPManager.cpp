/*
 * Carries an order from its JSON text through payment and receipt verification to an answer on the
 * delegate. CZ checks the order and buy pays for it; the store then reports the transaction,
 * doVerifyTransaction posts its receipt, and verified sorts the reply into a verdict or none. The
 * id sets m_inCheck, m_answered and m_noVerdict decide whether a transaction may be sent, told or
 * sent again, so each path has to keep them in step. initWithGameID must come first, because it
 * fills in fields that verification requires and starts the store's reports. After that, pump has
 * to be called regularly, or neither replies nor repeated checks run.
 */
#include "IAPManager.h"

#include "JMLog.h"
#include "QZVFormNetTool.h"

#include <nlohmann/json.hpp>

#include <sys/utsname.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace zelo {

namespace {

using Json = nlohmann::json;

// The manager constructed last; destroying an earlier one leaves it in place.
IAPManager* instance = nullptr;
const char* const kNill = "nill";
// The wait before a receipt without a verdict is checked again: the first,
// doubled after each check, up to the last.
constexpr std::chrono::seconds kFirstRecheck{2};
constexpr std::chrono::seconds kLongestRecheck{60};

// Enough to tell orders apart in a log, not enough to replay one.
std::string masked(const std::string& text) {
  // Up to four characters become stars only, since two shown letters would give away half or more:
  // "abcd" logs as "****", "abcdef" as "ab***(6)".
  if (text.size() <= 4) return std::string(text.size(), '*');
  return text.substr(0, 2) + "***(" + std::to_string(text.size()) + ")";
}

std::string platformText() {
  struct utsname name {};
  // The fallback is not empty because doVerifyTransaction rejects an empty platform text.
  if (uname(&name) != 0) return "PC,Linux,unknown";
  return std::string(name.machine) + "," + name.sysname + "," + name.release;
}

std::string textAt(const Json& object, const char* key) {
  // A missing key and a value of another type both read as empty, so callers need only one test.
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A number, or a numeric text read by its integer value; anything else,
// and a value past the int range, 0.
int amountAt(const Json& object) {
  auto it = object.find("amount");
  if (it == object.end()) return 0;
  double value = 0;
  // strtod stops at the first character it can't use: "12abc" gives 12, "abc" gives 0.
  if (it->is_number()) value = it->get<double>();
  else if (it->is_string()) value = std::strtod(it->get<std::string>().c_str(), nullptr);
  // Written as a negation so that NaN, which fails both comparisons, also ends as 0. The check
  // must precede the cast, which is undefined for a double outside the int range. Fractions are
  // cut: 2.9 becomes 2.
  if (!(value > INT_MIN && value < INT_MAX)) return 0;
  return static_cast<int>(value);
}

// The order's three values as far as they can be read, for an answer.
struct OrderValues {
  std::string productId = kNill;
  int amount = 0;
  std::string orderId = kNill;
};

OrderValues orderValuesOf(const std::optional<std::string>& orderJson) {
  OrderValues values;
  if (!orderJson) return values;
  // With exceptions turned off, malformed text yields a discarded value, which is not an object
  // and so keeps the defaults.
  Json order = Json::parse(*orderJson, nullptr, false);
  if (!order.is_object()) return values;
  return {textAt(order, "product_id"), amountAt(order), textAt(order, "order_id")};
}

} // namespace

IAPManager::IAPManager(JMStoreStandIn& store, Poster toScript)
    : m_store(store), m_toScript(std::move(toScript)) {
  instance = this;
}

IAPManager::~IAPManager() {
  // The observer captured this, so the store must drop it before the manager is gone.
  m_store.setObserver({});
  if (instance == this) instance = nullptr;
}

IAPManager* IAPManager::getInstance() { return instance; }

void IAPManager::initWithGameID(const std::string& gameId, Delegate delegate) {
  m_gameAppID = gameId;
  m_delegate = std::move(delegate);
  m_strPlateform = platformText();
  JM_LOG_INFO("[IAP]plateform info: %s", m_strPlateform.c_str());
  // Set last, so a transaction reported from here on finds the game id, delegate and platform text
  // filled in.
  m_store.setObserver([this](const std::vector<Transaction>& t) { paymentQueueUpdatedTransactions(t); });
}

bool IAPManager::claimPurchase() {
  bool free = false;
  // Test and set are one atomic step, so of two callers only one gets true. On failure the
  // exchange overwrites the local free, which is not read again.
  return m_underWay->compare_exchange_strong(free, true);
}

// Given back on the script thread ahead of the purchase's answer, so a call
// made while the script hears it is accepted, and no call made before is.
void IAPManager::endPurchase() {
  m_purchaseTransactionId.clear();
  // The task holds its own share of the flag, so it may still run after the manager is destroyed.
  auto underWay = m_underWay;
  if (m_toScript) m_toScript([underWay] { *underWay = false; });
  else *underWay = false;
}

void IAPManager::pump() {
  // Replies go first: a verdict that has just arrived takes its id out of m_noVerdict before the
  // due checks are picked.
  m_replies.runPending();
  recheckDue();
}

// The game was answered once; later checks without a verdict are only logged.
void IAPManager::noVerdict(const Transaction& t, const std::string& orderId) {
  bool first = m_noVerdict.insert(t.id).second;
  if (m_recheckWait.count() == 0) m_recheckWait = kFirstRecheck;
  // The earliest time wins, so several receipts without a verdict share one recheck. Waits run 2,
  // 4, 8, 16, 32 and then 60 seconds while no verdict comes.
  m_recheckAt = std::min(m_recheckAt, std::chrono::steady_clock::now() + m_recheckWait);
  JM_LOG_INFO("[IAP] the receipt is checked again in %lld s", static_cast<long long>(m_recheckWait.count()));
  if (first) return settle(t, false, t.productId, t.quantity, orderId);
  // settle would have cleared this mark on the first answer; here it must be cleared by hand, or
  // recheckDue would skip the transaction from now on.
  m_inCheck.erase(t.id);
}

void IAPManager::recheckDue() {
  if (m_noVerdict.empty() || std::chrono::steady_clock::now() < m_recheckAt) return;
  // Reset before sending, because noVerdict only ever moves the time earlier. Left in the past, it
  // would make every later pump check again without a wait.
  m_recheckAt = std::chrono::steady_clock::time_point::max();
  m_recheckWait = std::min(m_recheckWait * 2, kLongestRecheck);
  // Rebuilt from the store's list, so ids that have left the queue or already carry a verdict drop
  // out.
  std::set<std::string> waiting;
  for (const Transaction& t : m_store.transactions()) {
    if (!m_noVerdict.count(t.id) || !t.verdict.empty()) continue;
    waiting.insert(t.id);
    if (!m_inCheck.count(t.id)) doVerifyTransaction(t);
  }
  m_noVerdict = std::move(waiting);
}

void IAPManager::fail(const std::string& productId, int quantity, const std::string& orderId) {
  // Only the guard is given back here; m_answered stays as it is, since there is no transaction to
  // mark.
  endPurchase();
  if (m_delegate.onFailed) m_delegate.onFailed(productId, quantity, orderId, {});
}

void IAPManager::settle(const Transaction& t, bool success, const std::string& productId,
                        int quantity, const std::string& orderId, bool finishWhenHeard) {
  m_inCheck.erase(t.id);
  m_answered.insert(t.id);
  // The id is empty until addPayment returns. An older transaction settled during the product
  // request therefore doesn't release the guard of the purchase being prepared.
  if (!m_purchaseTransactionId.empty() && t.id == m_purchaseTransactionId) endPurchase();
  Delegate::Heard heard;
  if (finishWhenHeard) {
    // Holds a copy of the id and a weak reference to the manager, because the game may call this
    // long after settle has returned.
    heard = [this, alive = std::weak_ptr<bool>(m_alive), id = t.id] {
      if (alive.lock()) m_store.finishTransaction(id);
    };
  }
  const Delegate::Result& answer = success ? m_delegate.onSuccess : m_delegate.onFailed;
  // Without a handler, heard is dropped uncalled and a transaction waiting on it stays in the
  // queue.
  if (answer) answer(productId, quantity, orderId, std::move(heard));
}

void IAPManager::deliverAgain(const Transaction& t) {
  JM_LOG_INFO("[IAP] a verified purchase the game had not heard is answered again");
  Json note = Json::parse(t.note, nullptr, false);
  std::string orderId = note.is_object() ? textAt(note, "order_id") : std::string();
  settle(t, t.verdict == "success", t.productId, t.quantity, orderId, true);
}

// Leaves the guard alone, unlike fail: it may be held by another purchase that is still running.
void IAPManager::refuse(const std::optional<std::string>& orderJson, const char* reason) {
  JM_LOG_INFO("[IAP] %s", reason);
  OrderValues values = orderValuesOf(orderJson);
  if (m_delegate.onFailed) m_delegate.onFailed(values.productId, values.amount, values.orderId, {});
}

void IAPManager::CZ(const std::optional<std::string>& orderJson) {
  JM_LOG_INFO("[IAP] this is MarketAppStore method pay param=%s",
              orderJson ? masked(*orderJson).c_str() : "(none)");
  if (!orderJson) {
    JM_LOG_ERROR("[IAP] recharge param is nil!");
    return fail(kNill, 0, kNill);
  }
  Json order = Json::parse(*orderJson, nullptr, false);
  if (!order.is_object()) {
    JM_LOG_ERROR("[IAP] buyProps:parser json error");
    return fail(kNill, 0, kNill);
  }
  std::string productId = textAt(order, "product_id");
  std::string orderId = textAt(order, "order_id");
  std::string url = textAt(order, "callback_uri");
  int amount = amountAt(order);
  JM_LOG_INFO("[IAP] buyProps: product_id=%s, amount=%d, order_id=%s,callbackurl=%s",
              masked(productId).c_str(), amount, masked(orderId).c_str(), masked(url).c_str());
  // An amount below one whole unit fails here too: "0.5" was read as 0.
  if (productId.empty() || amount < 1 || orderId.empty() || url.empty()) {
    JM_LOG_ERROR("[IAP] param error!");
    return fail(productId, amount, orderId);
  }
  // Tested before any money moves. doVerifyTransaction applies the same test, but by then the
  // purchase is paid and would be finished as a failure.
  if (!JMAccountHttp::isAllowedAddress(url)) {
    JM_LOG_ERROR("[IAP] param error: the verification address must be https");
    return fail(productId, amount, orderId);
  }
  if (!m_store.canMakePayments()) {
    JM_LOG_ERROR("[IAP] can not make payments!");
    return fail(productId, amount, orderId);
  }
  buy(productId, amount, orderId, url);
}

void IAPManager::buy(const std::string& productId, int amount, const std::string& orderId,
                     const std::string& url) {
  checkLeftTransactions();
  JM_LOG_INFO("[IAP] requesting product information");
  // Travels with the payment and is all that doVerifyTransaction later knows of the order, even in
  // another run. The key names must match the ones read there.
  std::string note = Json{{"order_id", orderId}, {"backurl", url}, {"gameid", m_gameAppID}}.dump();
  m_store.requestProducts({productId}, [this, productId, amount, orderId, note](
                                           const std::vector<JMStoreStandIn::Product>& products,
                                           const std::vector<std::string>& invalid) {
    JM_LOG_INFO("[IAP] product information arrived");
    for (const std::string& id : invalid)
      JM_LOG_INFO("[IAP] Invalid product id: %s", masked(id).c_str());
    if (products.empty()) {
      JM_LOG_ERROR("[IAP] invalid product!");
      return fail(productId, amount, orderId);
    }
    const auto& product = products.front();
    JM_LOG_INFO("[IAP] IAP Response Info %s,%s,%s", product.title.c_str(), product.price.c_str(),
                masked(product.id).c_str());
    // From here on settle can recognise this purchase's own transaction and give the guard back
    // with its answer.
    m_purchaseTransactionId = m_store.addPayment(product, amount, note);
  });
}

void IAPManager::checkLeftTransactions() {
  m_store.takeOverLeft();
  std::vector<Transaction> left = m_store.transactions(); // verifying may finish some
  for (const Transaction& t : left) {
    // Passes over what is out for checking, what was already answered in this run, and the current
    // purchase, which the store's reports take care of.
    if (m_inCheck.count(t.id) || m_answered.count(t.id) || t.id == m_purchaseTransactionId) continue;
    if (!t.verdict.empty()) {
      deliverAgain(t);
      continue;
    }
    JM_LOG_INFO("[IAP] process uncompleteed transaction");
    doVerifyTransaction(t);
  }
}

void IAPManager::paymentQueueUpdatedTransactions(const std::vector<Transaction>& transactions) {
  for (const Transaction& t : transactions) {
    // Purchased and restored transactions take the same path to verification; states not named
    // here cause no action.
    switch (t.state) {
      case JMStoreStandIn::State::Purchased:
        JM_LOG_INFO("[IAP] SKPaymentTransactionStatePurchased");
        doVerifyTransaction(t);
        break;
      case JMStoreStandIn::State::Restored:
        JM_LOG_INFO("[IAP] SKPaymentTransactionStateRestored");
        doVerifyTransaction(t);
        break;
      case JMStoreStandIn::State::Failed: failedTransaction(t); break;
      default: break;
    }
  }
}

void IAPManager::failedTransaction(const Transaction& t) {
  JM_LOG_ERROR("[IAP] Transaction error: %s %ld", t.error.c_str(), 0L);
  // Finished at once, without waiting for the game to hear it: a failed payment has no receipt
  // verdict to preserve.
  m_store.finishTransaction(t.id);
  JM_LOG_INFO("[IAP] SKPaymentTransactionStateFailed");
  Json note = Json::parse(t.note, nullptr, false);
  settle(t, false, t.productId, t.quantity, note.is_object() ? textAt(note, "order_id") : std::string());
}

void IAPManager::doVerifyTransaction(const Transaction& t) {
  // Keeps one POST per transaction in flight, however often the store reports it.
  if (m_inCheck.count(t.id)) return;
  if (t.note.empty()) {
    JM_LOG_ERROR("[IAP] transDoVerifyTransaction  requestData is null");
    m_store.finishTransaction(t.id);
    return settle(t, false, kNill, 0, kNill);
  }
  Json note = Json::parse(t.note, nullptr, false);
  // An unreadable note becomes an empty object, so all three fields read as empty and the check
  // below ends the transaction.
  if (!note.is_object()) note = Json::object();
  std::string orderId = textAt(note, "order_id"), url = textAt(note, "backurl"),
              gameId = textAt(note, "gameid");
  JM_LOG_INFO("[IAP] order:%s backurl:%s gameid:%s", masked(orderId).c_str(), masked(url).c_str(),
              gameId.c_str());
  if (orderId.empty() || url.empty() || gameId.empty() || m_strPlateform.empty() ||
      t.productId.empty() || t.id.empty() || !JMAccountHttp::isAllowedAddress(url)) {
    JM_LOG_ERROR("[IAP] doVerifyTransaction something is NULL");
    m_store.finishTransaction(t.id);
    return settle(t, false, kNill, 0, kNill);
  }
  // The ordered type keeps the fields as written here; plain Json would sort them by key.
  nlohmann::ordered_json form{{"plateform", m_strPlateform}, {"order-id", orderId},
                              {"game-id", gameId}, {"production-id", t.productId},
                              {"transaction-id", t.id},
                              {"receipt-data", JMStoreStandIn::base64(t.receipt)}};
  std::string body = QZVFormNetTool::formBody(form);
  JM_LOG_INFO("[IAP] pruchase param = %zu bytes", body.size());
  // Marked before sending; settle or noVerdict takes the mark away when the reply is handled.
  m_inCheck.insert(t.id);
  // The lambda copies the transaction, since the caller's reference need not last until the reply.
  checkReceipt(url, body, [this, t, orderId](const JMHttpReply& reply) { verified(t, orderId, reply); });
}

void IAPManager::checkReceipt(const std::string& url, const std::string& body,
                              Completion completion) {
  JMHttpRequest request;
  request.url = url;
  request.body = body;
  request.contentType = "application/x-www-form-urlencoded";
  m_http.send(std::move(request), [completion = std::move(completion)](JMHttpReply reply) {
    completion(reply);
  });
}

// Only the receipt server's own verdict ends a paid purchase: an HTTP 200
// whose JSON "error-code" is 0 (success) or another number (the receipt is
// invalid). No answer, another status, an error page or a JSON object
// without a code may be passing trouble of the server: the purchase is
// answered onFailed once, stays in the queue and is checked again.
void IAPManager::verified(const Transaction& t, const std::string& orderId, const JMHttpReply& reply) {
  if (!reply.answered) {
    JM_LOG_ERROR("[IAP] Cannot transmit receipt data. %s", reply.error.c_str());
    return noVerdict(t, orderId);
  }
  JM_LOG_INFO("[IAP] web result = HTTP %ld, %zu bytes", reply.status, reply.body.size());
  Json result = Json::parse(reply.body, nullptr, false);
  auto code = result.is_object() ? result.find("error-code") : result.end();
  // The object test has to come before code is used. A code sent as text, such as "0", is not a
  // number and counts as no verdict, as does any code under a status other than 200.
  if (reply.status != 200 || !result.is_object() || code == result.end() || !code->is_number()) {
    JM_LOG_ERROR("[IAP] no verdict on the receipt (HTTP %ld%s); the purchase stays for the next check",
                 reply.status, result.is_object() ? ", no error-code" : ", not JSON");
    return noVerdict(t, orderId);
  }
  m_noVerdict.erase(t.id);
  // With the last open receipt decided, the next trouble starts again from the shortest wait.
  if (m_noVerdict.empty()) m_recheckWait = std::chrono::seconds(0);
  bool success = code->get<double>() == 0;
  if (!success)
    JM_LOG_ERROR("[IAP] verify err code = %s info = %s", code->dump().c_str(),
                 textAt(result, "error-info").c_str());
  else
    JM_LOG_INFO("[IAP] verify success!");
  tellWhenKept(t, success, orderId);
}

// Kept with its verdict until the game has heard it, and heard only once
// kept: a verdict told but not on disk would be checked and told again at
// the next start. One the disk does not take yet stays in check (no second
// POST) and is told when a later write takes it; the purchase under way is
// answered onFailed meanwhile, as when the server gives no verdict, so the
// game's shop works again.
void IAPManager::tellWhenKept(const Transaction& t, bool success, const std::string& orderId) {
  // May run much later, when the store manages to write, hence the copies and the check that the
  // manager still exists.
  auto tell = [this, alive = std::weak_ptr<bool>(m_alive), t, success, orderId] {
    if (alive.lock()) settle(t, success, t.productId, t.quantity, orderId, true);
  };
  if (m_store.setVerdict(t.id, success ? "success" : "failure", tell)) return;
  JM_LOG_WARN("[IAP] the verdict cannot be written down yet; the game hears it once it is");
  // A receipt that had no verdict at first was already answered onFailed, so the game isn't told a
  // second time. Its id is still in m_inCheck from the last POST.
  if (m_answered.count(t.id)) return;
  settle(t, false, t.productId, t.quantity, orderId);
  // settle has just removed the id; putting it back stops another check until tell runs. The game
  // can thus hear onFailed first and the real verdict later for the same order.
  m_inCheck.insert(t.id);
}

} // namespace zelo
