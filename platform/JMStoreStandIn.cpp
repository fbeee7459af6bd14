#include "JMStoreStandIn.h"

#include "JMBase64.h"
#include "JMFileLockTurn.h"
#include "JMFileUtil.h"
#include "JMLog.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>

namespace zelo {

namespace {

using Json = nlohmann::json;

constexpr int kRetryMs = 250;
// A purchase waits this long at most for another instance to let go of the
// file; then it is refused, and the game's shop works again.
constexpr auto kLongestTakeWait = std::chrono::seconds(4);
constexpr int kLastWaitMs = 600;
// Some hundred purchases' worth of disk kept for a full disk.
constexpr size_t kRoomBytes = 64 * 1024;

Json readJson(const std::string& path) {
  return Json::parse(readFileToString(path.c_str()), nullptr, false);
}

std::string text(const Json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Unfinished transactions are purchased or restored ones; others finish at
// once in a real store too, so only these two are kept.
const char* stateName(JMStoreStandIn::State state) {
  return state == JMStoreStandIn::State::Restored ? "restored" : "purchased";
}

std::string fromBase64(const std::string& text) {
  size_t length = 0;
  auto bytes = base64Decode(text.c_str(), text.size(), &length);
  return bytes ? std::string(reinterpret_cast<const char*>(bytes.get()), length) : std::string();
}

} // namespace

std::string JMStoreStandIn::base64(const std::string& bytes) {
  std::string out(base64EncodedSize(bytes.size()), '\0');
  out.resize(base64Encode(out.data(), bytes.data(), bytes.size()));
  return out;
}

JMStoreStandIn::JMStoreStandIn(const std::string& bundleDir, const std::string& cacheDir,
                               Poster poster)
    : m_path(cacheDir + "/store-transactions.json"), m_file(m_path, "The purchase file", kRoomBytes),
      m_poster(std::move(poster)), m_lock(m_path + ".lock"), m_leases(m_path + ".owner-") {
  load(bundleDir);
}

void JMStoreStandIn::load(const std::string& bundleDir) {
  Json config = readJson(bundleDir + "/store.json");
  if (config.is_object()) {
    m_canMakePayments = config.value("canMakePayments", false);
    if (config.contains("products") && config["products"].is_array())
      for (const Json& p : config["products"])
        if (p.is_object() && !text(p, "id").empty())
          m_products.push_back({text(p, "id"), text(p, "price"), text(p, "title"), text(p, "outcome")});
  }
  takeOverLeft(kLockWaitMs);
}

bool JMStoreStandIn::ours(const std::string& transactionId) const {
  auto same = [&](const Transaction& t) { return t.id == transactionId; };
  return std::any_of(m_queue.begin(), m_queue.end(), same) || std::any_of(m_untaken.begin(), m_untaken.end(), same);
}

// An entry is left by an earlier run only when its owner is gone: found in
// the file is not enough, as another instance may be checking it now.
void JMStoreStandIn::takeOverLeft(int waitMs) {
  auto lock = m_lock.take(waitMs);
  std::vector<Transaction> list;
  if (!lock || !lock->locked() || !merged(list)) {
    JM_LOG_WARN("JMStoreStandIn: the purchases left in %s are looked at later: it %s", m_path.c_str(),
                !lock ? "is held by another instance" : "cannot be read");
    return;
  }
  for (const Transaction& t : list)
    if (!ours(t.id) && m_leases.hold(JMOwnerLeases::checked(t.owner))) m_queue.push_back(t);
}

bool JMStoreStandIn::merged(std::vector<Transaction>& list) {
  if (!readPending(list, true)) {
    m_whyUnsaved = "cannot be read and is not written over (" + m_file.error() + ")";
    return false;
  }
  for (const Change& change : m_unsaved) change(list);
  list.insert(list.end(), m_untaken.begin(), m_untaken.end());
  return true;
}

// A file that is there but cannot be read or holds no list of purchases is
// kept aside, never written over: the purchases in it may still be
// recovered by hand. Damaged content is moved only with the file's lock
// held (mayMoveAside), so another instance's write in between is never
// taken for damage; false when the file is still in place.
bool JMStoreStandIn::readPending(std::vector<Transaction>& list, bool mayMoveAside) {
  list.clear();
  std::string bytes;
  JMKeptFile::Read read = m_file.read(bytes);
  if (read != JMKeptFile::Read::Whole) return read == JMKeptFile::Read::Missing;
  Json pending = Json::parse(bytes, nullptr, false);
  if (!pending.is_array()) return mayMoveAside && m_file.keepAside();
  for (const Json& t : pending) {
    if (!t.is_object()) continue;
    auto quantity = t.find("quantity");
    Transaction tx{text(t, "id"), text(t, "productId"),
                   quantity != t.end() && quantity->is_number_integer() ? quantity->get<int>() : 0,
                   text(t, "note"), fromBase64(text(t, "receipt")),
                   text(t, "state") == "restored" ? State::Restored : State::Purchased, {},
                   text(t, "verdict"), text(t, "owner")};
    if (!tx.id.empty()) list.push_back(std::move(tx));
  }
  return true;
}

// Another instance of the game may share the cache folder: the file is
// changed under its lock, from what it holds now, never rewritten from
// this instance's own list alone. Writing without the lock could lose the
// other instance's paid purchase, so a change the lock keeps back waits for
// a later turn instead; the game is held up a short while at most. So does
// a change the disk refuses: it stays in memory until it is written.
bool JMStoreStandIn::updatePending(Change change, std::function<void()> kept) {
  m_unsaved.push_back(std::move(change));
  if (kept) m_whenKept.push_back(std::move(kept));
  saveOrRefuse(kLockWaitMs);
  return m_unsaved.empty();
}

void JMStoreStandIn::saveOrRefuse(int waitMs) {
  if (save(waitMs)) return;
  if (waitMs > 0 && !m_unsaved.empty())
    JM_LOG_WARN("JMStoreStandIn: %s %s; the change is kept and saved later", m_path.c_str(),
                m_whyUnsaved.c_str());
  if (waitMs > 0 && m_heldElsewhere && !m_untaken.empty())
    JM_LOG_WARN("JMStoreStandIn: %s %s; the purchase is taken once its record is written", m_path.c_str(),
                m_whyUnsaved.c_str());
  if (m_heldElsewhere && !m_untaken.empty() && std::chrono::steady_clock::now() >= m_refuseUntakenAt)
    m_whyUnsaved = "is held by another instance past the wait a purchase is given";
  else if (m_heldElsewhere)
    return;
  refuseUntaken();
}

bool JMStoreStandIn::save(int waitMs) {
  if (m_unsaved.empty() && m_untaken.empty()) return true;
  auto lock = m_lock.take(waitMs);
  m_nextTry = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRetryMs);
  m_heldElsewhere = !lock;
  if (!lock || !lock->locked()) {
    m_whyUnsaved = lock ? "cannot be written: its lock file cannot be made in its folder"
                        : "is held by another instance";
    return false;
  }
  std::string owner = m_untaken.empty() ? std::string() : m_leases.own();
  if (!m_untaken.empty() && owner.empty()) {
    m_whyUnsaved = "cannot be written: the lease naming this instance cannot be made in its folder";
    return false;
  }
  for (Transaction& t : m_untaken) t.owner = owner;
  std::vector<Transaction> list;
  if (!merged(list)) return false;
  Json out = Json::array();
  std::set<std::string> owners;
  for (const Transaction& t : list) {
    Json entry{{"id", t.id}, {"productId", t.productId}, {"quantity", t.quantity},
               {"note", t.note}, {"receipt", base64(t.receipt)}, {"state", stateName(t.state)}};
    if (!t.verdict.empty()) entry["verdict"] = t.verdict;
    if (!t.owner.empty()) entry["owner"] = t.owner;
    owners.insert(JMOwnerLeases::checked(t.owner));
    out.push_back(std::move(entry));
  }
  std::string bytes = out.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (!m_file.write(bytes)) {
    m_whyUnsaved = "cannot be written (" + m_file.error() + ")";
    return false;
  }
  m_unsaved.clear();
  m_leases.releaseUnnamed(owners);
  lock.reset();
  for (const Transaction& t : m_untaken) {
    m_queue.push_back(t);
    report(t);
  }
  m_untaken.clear();
  std::vector<std::function<void()>> kept;
  kept.swap(m_whenKept);
  for (const auto& told : kept)
    if (!m_going) told();
  return true;
}

// Nothing was taken for these: the game hears the purchase failed, and why.
void JMStoreStandIn::refuseUntaken() {
  for (Transaction& t : m_untaken) {
    JM_LOG_ERROR("JMStoreStandIn: the purchase of %s is refused before it is taken, nothing is charged: "
                 "%s %s",
                 t.productId.c_str(), m_path.c_str(), m_whyUnsaved.c_str());
    t.state = State::Failed;
    t.error = "the purchase cannot be recorded: " + m_path + " " + m_whyUnsaved;
    report(t);
  }
  m_untaken.clear();
}

void JMStoreStandIn::report(const Transaction& t) {
  if (m_going) return;
  m_poster([this, t] {
    if (m_observer) m_observer({t});
  });
}

void JMStoreStandIn::saveKeptChanges() {
  if ((m_unsaved.empty() && m_untaken.empty()) || std::chrono::steady_clock::now() < m_nextTry) return;
  bool changes = !m_unsaved.empty();
  saveOrRefuse(0);
  if (changes && m_unsaved.empty()) JM_LOG_INFO("JMStoreStandIn: the kept changes are saved");
}

// The last try waits longer, though within the time a step of the
// program's stop is given. A purchase still waiting for its record is
// not taken.
JMStoreStandIn::~JMStoreStandIn() { keepChanges(); }

// The game is stopping: what this write takes is told at the next start.
void JMStoreStandIn::keepChanges() {
  m_going = true;
  if (m_unsaved.empty() && m_untaken.empty()) return;
  JM_LOG_WARN("JMStoreStandIn: %zu kept changes wait for the lock of %s", m_unsaved.size() + m_untaken.size(),
              m_path.c_str());
  if (save(kLastWaitMs)) return;
  if (!m_unsaved.empty())
    JM_LOG_ERROR("JMStoreStandIn: %zu changes of unfinished purchases could not be saved: %s %s",
                 m_unsaved.size(), m_path.c_str(), m_whyUnsaved.c_str());
  if (!m_untaken.empty())
    JM_LOG_ERROR("JMStoreStandIn: %zu purchases are not taken, nothing is charged: %s %s", m_untaken.size(),
                 m_path.c_str(), m_whyUnsaved.c_str());
}

void JMStoreStandIn::requestProducts(const std::set<std::string>& ids, ProductsReply reply) {
  std::vector<Product> found;
  std::vector<std::string> invalid;
  for (const std::string& id : ids) {
    bool known = false;
    for (const Product& p : m_products)
      if (p.id == id) {
        found.push_back(p);
        known = true;
      }
    if (!known) invalid.push_back(id);
  }
  m_poster([reply = std::move(reply), found, invalid] { reply(found, invalid); });
}

std::string JMStoreStandIn::addPayment(const Product& product, int quantity, const std::string& note) {
  auto stamp = std::chrono::system_clock::now().time_since_epoch().count();
  Transaction tx;
  tx.id = std::to_string(stamp) + "." + std::to_string(++m_serial);
  tx.productId = product.id;
  tx.quantity = quantity;
  tx.note = note;
  // Opaque bytes, as a store's receipt is; the high bytes make its Base64
  // form hold '+' and '/'.
  tx.receipt = "receipt " + tx.id + " " + product.id + "\xfb\xef\xbe\xff";
  if (product.outcome == "failed") {
    tx.state = State::Failed;
    tx.error = "payment declined";
    report(tx);
  } else {
    tx.state = product.outcome == "restored" ? State::Restored : State::Purchased;
    if (m_untaken.empty()) m_refuseUntakenAt = std::chrono::steady_clock::now() + kLongestTakeWait;
    m_untaken.push_back(tx);
    saveOrRefuse(kLockWaitMs);
  }
  return tx.id;
}

// The entry in the queue takes its verdict only once it is on disk: until
// then the transaction is still one to be checked.
bool JMStoreStandIn::setVerdict(const std::string& transactionId, const std::string& verdict,
                                std::function<void()> kept) {
  auto mark = [transactionId, verdict](std::vector<Transaction>& list) {
    for (Transaction& t : list)
      if (t.id == transactionId) t.verdict = verdict;
  };
  return updatePending(mark, [this, mark, kept = std::move(kept)] {
    mark(m_queue);
    if (kept) kept();
  });
}

void JMStoreStandIn::finishTransaction(const std::string& transactionId) {
  auto same = [transactionId](const Transaction& t) { return t.id == transactionId; };
  // One never taken (refused, declined) has no record to remove.
  if (std::erase_if(m_queue, same) == 0) return;
  updatePending([same](std::vector<Transaction>& list) { std::erase_if(list, same); });
}

} // namespace zelo
