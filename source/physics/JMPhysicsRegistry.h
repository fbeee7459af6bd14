#pragma once
// Every physics handle the script holds was handed out here: objects the
// script made (owned), objects and members Bullet keeps (live, tied to an
// owner), and the per-function result objects (scratch). A handle that is
// not here, or not of a kind the function accepts, is refused before
// anything is read, written or freed through it.
//
// Lifetimes Bullet leaves to the caller are enforced as uses: a body uses
// its shape and motion state, a world the bodies, constraints and actions
// it holds and the parts it was built from. An object still in use is not
// destroyed. Handles into memory that Bullet may move or free on its own
// (manifolds, contact points, elements of result arrays) are volatile: they
// stay valid only until the next call that can change that memory.
//
// Everything the script made is freed at script-thread exit, in an order
// that never frees an object something still uses.
//
// A handle is no address: it names a slot of a table, with the slot's
// generation when it was handed out, and the path of fixed members (a
// body's transform, that transform's origin) below the slot's object. A
// check is an index into the table and a comparison, whatever the number
// of objects; an entry that ends frees its slot, whose next use has another
// generation (a slot whose generations have all been used is never used
// again), so an old handle never names a new object. One object of one
// kind has one slot while it is handed out: the same object answers the
// same handle.
// Thread: script, everything here.
#include "JMPhysicsKind.h"

#include "JMSmallVector.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace zelo {

class JMPhysicsRegistry {
public:
  using Deleter = void (*)(void*);

  static JMPhysicsRegistry& getInstance();

  // A handle names one of at most 2^24 - 1 slots; fewer can be asked for.
  static constexpr uint32_t kMaxSlots = (uint32_t{1} << 24) - 1;
  explicit JMPhysicsRegistry(uint32_t slotLimit = kMaxSlots);

  // A new object the script owns; `deleter` frees it the way it was made.
  int64_t addOwned(void* object, PhysKind kind, Deleter deleter);
  // An object or member that `owner` (a handle of `ownerKind`) keeps; valid
  // while the owner lives. An owner that is itself a member handed out with
  // no record (a body's transform) ties it to the object it is a member of,
  // at any depth.
  int64_t addLive(const void* object, PhysKind kind, const void* owner,
                  PhysKind ownerKind = PhysKind::Any);
  // A member every object of `ownerKind` keeps `offset` bytes from its
  // start (a body's transform, a transform's origin): a handle of it is
  // valid exactly while its owner is, so it is handed out with no record.
  void addFixedMember(PhysKind kind, PhysKind ownerKind, ptrdiff_t offset);
  // Memory Bullet may move or free: valid until the next change.
  int64_t addVolatile(const void* object, PhysKind kind);
  // A result object that lives for the whole process.
  int64_t addScratch(const void* object, PhysKind kind);

  // The object behind a handle if it is live and of the wanted kind, else
  // null (logged once per method, with the handle).
  void* find(int64_t handle, PhysKind wanted, const char* method) const;
  template <class T>
  T* get(int64_t handle, PhysKind wanted, const char* method) const {
    return static_cast<T*>(find(handle, wanted, method));
  }
  PhysKind kindOf(int64_t handle) const;
  bool isRegistered(int64_t handle) const;
  // The handle `object` is handed out as, as a `wanted` (or a subclass), or
  // 0 when it is not.
  int64_t handleFor(const void* object, PhysKind wanted) const;
  // Whether `object` is handed out now as a handle of the wanted kind (or
  // a subclass): a pointer Bullet still holds to a freed object is not.
  bool isLive(const void* object, PhysKind wanted) const;
  // Whether the script made `object` and it has not been destroyed.
  bool isOwned(const void* object) const;

  // Frees an owned object of the wanted kind; 0 does nothing. Refused
  // (logged) for live and scratch handles, objects in use and while a
  // simulation step runs.
  bool destroy(int64_t handle, PhysKind wanted, const char* method);
  // Whether destroy would free it (refusals logged the same way), so a
  // destroy that must first undo other state can check before it acts.
  bool canDestroy(int64_t handle, PhysKind wanted, const char* method) const;

  void addUse(const void* user, const void* used);
  void removeUse(const void* user, const void* used);
  // Drops every use `user` holds (a world emptied, a body destroyed).
  void dropUses(const void* user);
  int useCount(const void* used) const;

  // Membership of a world: one world at a time, and a member is in use
  // while in it. join answers false when the member is in a world already.
  bool join(const void* member, const void* world);
  bool leave(const void* member, const void* world);
  bool isMember(const void* member) const;
  bool isMemberOf(const void* member, const void* world) const;
  // The world `member` is in, or null.
  const void* worldOf(const void* member) const;
  // Memory Bullet manages may have changed: volatile handles expire, and
  // their records go with them.
  void touch();

  // A step or query runs: world changes and destroys are refused until it
  // ends, so Bullet is never re-entered from a handler.
  bool busy() const { return m_busy > 0; }
  bool refuseWhileBusy(const char* method) const;
  // Script code runs while Bullet code is on the stack only inside a
  // handler Bullet called, and Bullet goes on with references it took
  // before (a wheel in the vehicle's wheel array, a pair, an island): the
  // handler may only read, and write math values. Every other call is
  // refused (logged) while busy.
  bool refuseInHandler(const char* method) const;
  // `used` is in use while a handler of it runs: a destroy from inside the
  // handler is refused.
  struct UseScope {
    UseScope(JMPhysicsRegistry& r, const void* used) : m_r(r), m_used(used) { m_r.countUse(used); }
    ~UseScope() { m_r.uncountUse(m_used); }
    JMPhysicsRegistry& m_r;
    const void* m_used;
  };
  struct BusyScope {
    explicit BusyScope(JMPhysicsRegistry& r) : m_r(r) { ++m_r.m_busy; }
    ~BusyScope() { --m_r.m_busy; }
    JMPhysicsRegistry& m_r;
  };

  // Frees every owned object (worlds emptied first) and forgets every
  // handle. `emptyWorld` removes a world's members before anything goes.
  void releaseAll(const std::function<void(void* world)>& emptyWorld);
  // Addresses the registry knows anything of.
  size_t size() const { return m_records.size(); }

private:
  enum class Origin : uint8_t { Owned, Live, Volatile, Scratch };
  // Each origin needs one word: the deleter of an owned object, the owner
  // of a live one, the epoch a volatile one was handed out in.
  struct Entry {
    PhysKind kind;
    Origin origin;
    uint32_t slot;
    union {
      Deleter deleter;
      const void* owner;
      uint64_t epoch;
    };
    const void* ownerOrNull() const { return origin == Origin::Live ? owner : nullptr; }
  };
  // Everything known of one address, in one node: a resting body and its
  // motion state cost one record each, the uses and world held in place.
  // The children (live handles into the object) are rare: a block of
  // their own, made when the first is handed out.
  struct Record {
    JMSmallVector<Entry, 1> entries;
    JMSmallVector<const void*, 2> uses;
    std::unique_ptr<std::vector<uintptr_t>> children;
    const void* world = nullptr;
    int32_t useCount = 0;
    bool unused() const {
      return entries.empty() && uses.empty() && !children && !world && useCount == 0;
    }
  };

  struct FixedMember {
    PhysKind kind;
    PhysKind ownerKind;
    ptrdiff_t offset;
  };
  struct Slot {
    const void* object = nullptr;
    PhysKind kind = PhysKind::Any;
    uint32_t generation = 0;
    bool used = false;
  };
  // The object and kind a handle names, if it is live.
  struct Named {
    const void* object;
    PhysKind kind;
    const Slot* slot;
    uint32_t path;
  };

  static Entry makeEntry(PhysKind kind, Origin origin) {
    Entry entry;
    entry.kind = kind;
    entry.origin = origin;
    entry.slot = 0;
    entry.epoch = 0;
    return entry;
  }
  uint32_t takeSlot(const void* object, PhysKind kind);
  void freeSlot(uint32_t slot);
  int64_t handleOfSlot(uint32_t slot) const;
  static int64_t withMember(int64_t handle, size_t member);
  bool name(int64_t handle, Named& named) const;
  const void* resolve(int64_t handle, PhysKind wanted) const;
  int64_t handleFor(const void* object, PhysKind wanted, int depth) const;
  // Entries end: their slots are freed.
  template <class Pred>
  void eraseEntries(Record& record, Pred pred) {
    record.entries.eraseIf([&](const Entry& e) {
      if (!pred(e)) return false;
      freeSlot(e.slot);
      return true;
    });
  }
  void clearEntries(Record& record) {
    eraseEntries(record, [](const Entry&) { return true; });
  }
  Record* recordOf(const void* object);
  const Record* recordOf(const void* object) const;
  Record& recordFor(const void* object) { return m_records[reinterpret_cast<uintptr_t>(object)]; }
  void eraseIfUnused(const void* object);
  void countUse(const void* used);
  void uncountUse(const void* used);
  void addChild(const void* owner, uintptr_t child);

  int64_t add(const void* object, Entry entry);
  const Entry* match(const JMSmallVector<Entry, 1>& entries, PhysKind wanted) const;
  // The fixed member `object` is as a `wanted` (through live owners), or null.
  const FixedMember* fixedMember(const void* object, PhysKind wanted, int depth = 0) const;
  bool known(const void* object, PhysKind wanted, int depth = 0) const;
  // The object whose record a handle into `owner` is tied to: the owner, or
  // for a member with no record the object that member is in.
  const void* anchorOf(const void* owner, PhysKind ownerKind) const;
  const Entry* destroyable(int64_t handle, PhysKind wanted, const char* method) const;
  bool valid(const Entry& e) const;
  void forgetChildren(const void* owner);
  void freeOwned(uintptr_t address, Entry entry);
  void logRefusal(const char* method, const char* why, int64_t handle) const;
  void refuseOwned(const void* object, Deleter deleter);

  std::unordered_map<uintptr_t, Record> m_records;
  std::vector<FixedMember> m_fixedMembers;
  std::vector<Slot> m_slots;
  // Freed slots, oldest first: a slot is used again as late as can be.
  std::deque<uint32_t> m_freeSlots;
  uint32_t m_slotLimit;
  // Addresses handed out as volatile since the last change.
  std::vector<uintptr_t> m_volatile;
  uint64_t m_epoch = 1;
  int m_busy = 0;
};

} // namespace zelo
