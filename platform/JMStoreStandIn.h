#pragma once
// Linux has no platform store, so purchases go through this stand-in with
// the behaviour the purchase manager relies on:
// - products come from "store.json" in the bundle:
//     {"canMakePayments": true,
//      "products": [{"id": "gem.6", "price": "6.00", "title": "Six gems",
//                    "outcome": "purchased"}]}
//   where "outcome" (purchased, failed or restored; purchased when absent)
//   scripts what paying for the product ends in;
// - the payment queue reports every transaction to its observer
//   asynchronously, on the main thread (through the poster);
// - each transaction carries opaque receipt bytes and the purchase note its
//   payment was made with;
// - unfinished transactions are kept in the cache root and are in the queue
//   again after a restart, until they are finished; two instances of a game
//   on one cache keep each other's. The file is only written under its
//   lock: while another instance holds that, a change is kept and written
//   at a later turn (or, at the latest, as the store goes);
// - every entry names the instance that took it by a lease that dies with
//   its process (JMOwnerLeases): another instance leaves it alone while its
//   owner lives, and takes it over, once, when its owner is gone;
// - the file is kept the one way saved state is (JMKeptFile): a file that
//   cannot be read is kept aside or, when it cannot be moved, never written
//   over; a change that cannot be written (a full disk, a file in the way)
//   stays in memory and is written at a later turn, and the file keeps
//   room beside it so that a full disk still takes a new purchase;
// - a purchase is taken only once its record is in the file, as a store
//   keeps a transaction until the app finishes it: while another instance
//   holds the lock it waits a bounded time (and is not taken at all if the
//   program stops first); when the file cannot be written (a full disk with
//   no room kept, a read-only folder) or the wait is over, it is refused
//   before it is taken, with the reason;
// - a verified transaction stays with its verdict until the game has heard
//   it; the verdict is an extra field, so an older program reading the file
//   still sees the purchase and checks it again. Whoever is to tell the game
//   a verdict hears first that it is on disk: one that cannot be written is
//   held, tried again, and told when written.
// Thread: main, every method.
#include "JMFileLockTurn.h"
#include "JMKeptFile.h"
#include "JMOwnerLeases.h"

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace zelo {

class JMStoreStandIn {
public:
  enum class State { Purchasing, Purchased, Failed, Restored, Deferred };

  struct Product {
    std::string id;
    std::string price;
    std::string title;
    std::string outcome;
  };
  struct Transaction {
    std::string id;
    std::string productId;
    int quantity = 0;
    std::string note; // the payment's request data
    std::string receipt;
    State state = State::Purchasing;
    std::string error; // why a failed one failed
    // The receipt server's verdict once it is known ("success" or
    // "failure"), kept until the game has heard it; empty before.
    std::string verdict;
    // The token of the instance that took it (JMOwnerLeases).
    std::string owner;
  };
  using Poster = std::function<void(std::function<void()>)>;
  using Observer = std::function<void(const std::vector<Transaction>&)>;
  using ProductsReply =
      std::function<void(const std::vector<Product>& products, const std::vector<std::string>& invalid)>;

  // Reads the bundle's products and the cache root's unfinished transactions.
  JMStoreStandIn(const std::string& bundleDir, const std::string& cacheDir, Poster poster);
  ~JMStoreStandIn();
  JMStoreStandIn(const JMStoreStandIn&) = delete;
  JMStoreStandIn& operator=(const JMStoreStandIn&) = delete;

  bool canMakePayments() const { return m_canMakePayments; }
  void setObserver(Observer observer) { m_observer = std::move(observer); }
  // The answer comes later, through the poster.
  void requestProducts(const std::set<std::string>& ids, ProductsReply reply);
  // The id of the transaction the payment makes.
  std::string addPayment(const Product& product, int quantity, const std::string& note);
  void finishTransaction(const std::string& transactionId);
  // Records the verdict on an unfinished transaction, so a run that ends
  // before the game hears it hands it on at the next start. kept runs once
  // the verdict is on disk: now (the answer is true) or at a later write.
  bool setVerdict(const std::string& transactionId, const std::string& verdict, std::function<void()> kept);
  // Takes over the entries of the file whose owners are gone; they join
  // transactions().
  void takeOverLeft() { takeOverLeft(kLockWaitMs); }
  static std::string base64(const std::string& bytes);
  // The unfinished transactions, oldest first.
  const std::vector<Transaction>& transactions() const { return m_queue; }
  // Called every frame: tries again to write the changes that could not be
  // written yet (another instance's lock, a full disk).
  void saveKeptChanges();
  // As the program stops: tries once more, waiting longer for the lock,
  // to write the changes not yet written; says what is lost when it cannot.
  void keepChanges();

private:
  static constexpr int kLockWaitMs = 250;

  void load(const std::string& bundleDir);
  void takeOverLeft(int waitMs);
  // Under the lock: the file as this instance's changes leave it.
  bool merged(std::vector<Transaction>& list);
  bool ours(const std::string& transactionId) const;
  bool readPending(std::vector<Transaction>& list, bool mayMoveAside);
  using Change = std::function<void(std::vector<Transaction>&)>;
  bool updatePending(Change change, std::function<void()> kept = {});
  bool save(int waitMs);
  // Saves, and refuses the purchases waiting for their record when the file
  // cannot take it (rather than is held by another instance).
  void saveOrRefuse(int waitMs);
  void report(const Transaction& t);
  void refuseUntaken();

  std::string m_path;
  JMKeptFile m_file;
  std::string m_whyUnsaved; // what kept the last save from being made
  Poster m_poster;
  Observer m_observer;
  bool m_canMakePayments = false;
  std::vector<Product> m_products;
  std::vector<Transaction> m_queue;
  unsigned m_serial = 0;
  // The file's lock, taken in turns with the other instances.
  JMFileLockTurn m_lock;
  std::vector<Change> m_unsaved; // in the order they were made
  // Run once the changes they came with are on disk.
  std::vector<std::function<void()>> m_whenKept;
  JMOwnerLeases m_leases;
  // Purchases paid for that are taken once their record is written.
  std::vector<Transaction> m_untaken;
  // While another instance holds the lock, the purchases waiting for their
  // record are refused at this moment.
  std::chrono::steady_clock::time_point m_refuseUntakenAt;
  bool m_heldElsewhere = false; // at the last save
  bool m_going = false;         // nothing is reported any more
  std::chrono::steady_clock::time_point m_nextTry;
};

} // namespace zelo
