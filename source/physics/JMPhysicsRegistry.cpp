#include "JMPhysicsRegistry.h"

#include "JMLog.h"
#include "JMPhysicsCallName.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace zelo {

namespace {

// A handle's bits: the slot (1-based), the slot's generation, then up to
// three fixed members, four bits each (1-based). Below 2^53: a script
// number holds it exactly.
constexpr int kSlotBits = 24;
constexpr int kGenerationBits = 16;
constexpr int kMemberBits = 4;
constexpr int kMaxMembers = 3;
constexpr uint64_t kSlotMask = (uint64_t{1} << kSlotBits) - 1;
static_assert(JMPhysicsRegistry::kMaxSlots == kSlotMask);
constexpr uint64_t kGenerationMask = (uint64_t{1} << kGenerationBits) - 1;
constexpr int kPathShift = kSlotBits + kGenerationBits;
constexpr int kHandleBits = kPathShift + kMemberBits * kMaxMembers;
static_assert(kHandleBits <= 53);

// Refusals are logged once per method and reason, so a script that loops
// over a bad handle does not flood the log.
std::unordered_set<std::string>& loggedRefusals() {
  static std::unordered_set<std::string> logged;
  return logged;
}

} // namespace

JMPhysicsRegistry::JMPhysicsRegistry(uint32_t slotLimit) : m_slotLimit(slotLimit < kMaxSlots ? slotLimit : kMaxSlots) {}

JMPhysicsRegistry& JMPhysicsRegistry::getInstance() {
  static JMPhysicsRegistry registry;
  return registry;
}

JMPhysicsRegistry::Record* JMPhysicsRegistry::recordOf(const void* object) {
  auto it = m_records.find(reinterpret_cast<uintptr_t>(object));
  return it == m_records.end() ? nullptr : &it->second;
}

const JMPhysicsRegistry::Record* JMPhysicsRegistry::recordOf(const void* object) const {
  auto it = m_records.find(reinterpret_cast<uintptr_t>(object));
  return it == m_records.end() ? nullptr : &it->second;
}

void JMPhysicsRegistry::eraseIfUnused(const void* object) {
  auto it = m_records.find(reinterpret_cast<uintptr_t>(object));
  if (it != m_records.end() && it->second.unused()) m_records.erase(it);
}

void JMPhysicsRegistry::countUse(const void* used) { ++recordFor(used).useCount; }

void JMPhysicsRegistry::uncountUse(const void* used) {
  Record* record = recordOf(used);
  if (!record) return;
  if (--record->useCount > 0) return;
  record->useCount = 0;
  eraseIfUnused(used);
}

void JMPhysicsRegistry::addChild(const void* owner, uintptr_t child) {
  Record& record = recordFor(owner);
  if (!record.children) record.children = std::make_unique<std::vector<uintptr_t>>();
  record.children->push_back(child);
}

uint32_t JMPhysicsRegistry::takeSlot(const void* object, PhysKind kind) {
  uint32_t slot;
  if (!m_freeSlots.empty()) {
    slot = m_freeSlots.front();
    m_freeSlots.pop_front();
  } else {
    slot = static_cast<uint32_t>(m_slots.size());
    m_slots.emplace_back();
  }
  Slot& s = m_slots[slot];
  s.object = object;
  s.kind = kind;
  s.used = true;
  return slot;
}

void JMPhysicsRegistry::freeSlot(uint32_t slot) {
  Slot& s = m_slots[slot];
  s.used = false;
  s.object = nullptr;
  s.generation = static_cast<uint32_t>((s.generation + 1) & kGenerationMask);
  // A slot that has handed out every generation is retired: its next use
  // would answer a handle an old one may still hold. One slot in 65,536
  // uses is all this costs.
  if (s.generation != 0) m_freeSlots.push_back(slot);
}

int64_t JMPhysicsRegistry::handleOfSlot(uint32_t slot) const {
  return static_cast<int64_t>((uint64_t{m_slots[slot].generation} << kSlotBits) | (slot + 1));
}

int64_t JMPhysicsRegistry::withMember(int64_t handle, size_t member) {
  auto bits = static_cast<uint64_t>(handle);
  int depth = 0;
  while (depth < kMaxMembers && ((bits >> (kPathShift + kMemberBits * depth)) & 15) != 0) ++depth;
  if (depth == kMaxMembers || member + 1 >= (1u << kMemberBits)) return 0;
  return static_cast<int64_t>(bits | (uint64_t{member + 1} << (kPathShift + kMemberBits * depth)));
}

bool JMPhysicsRegistry::name(int64_t handle, Named& named) const {
  auto bits = static_cast<uint64_t>(handle);
  if (handle <= 0 || bits >> kHandleBits) return false;
  uint64_t index = bits & kSlotMask;
  if (index == 0 || index > m_slots.size()) return false;
  const Slot& slot = m_slots[index - 1];
  if (!slot.used || slot.generation != ((bits >> kSlotBits) & kGenerationMask)) return false;
  named = {slot.object, slot.kind, &slot, static_cast<uint32_t>(bits >> kPathShift)};
  return true;
}

const void* JMPhysicsRegistry::resolve(int64_t handle, PhysKind wanted) const {
  Named named;
  if (!name(handle, named)) return nullptr;
  auto object = reinterpret_cast<uintptr_t>(named.object);
  PhysKind kind = named.kind;
  for (uint32_t path = named.path; path; path >>= kMemberBits) {
    uint32_t code = path & 15;
    if (code == 0 || code > m_fixedMembers.size()) return nullptr;
    const FixedMember& member = m_fixedMembers[code - 1];
    if (!physKindIsA(kind, member.ownerKind)) return nullptr;
    object += static_cast<uintptr_t>(member.offset);
    kind = member.kind;
  }
  if (physKindIsA(kind, wanted)) return reinterpret_cast<const void*>(object);
  // A member at the start of its owner shares the owner's handle (a
  // transform's basis).
  for (const FixedMember& member : m_fixedMembers) {
    if (member.offset == 0 && physKindIsA(kind, member.ownerKind) && physKindIsA(member.kind, wanted)) {
      return reinterpret_cast<const void*>(object);
    }
  }
  return nullptr;
}

int64_t JMPhysicsRegistry::add(const void* object, Entry entry) {
  if (!object) return 0;
  auto address = reinterpret_cast<uintptr_t>(object);
  Record& record = recordFor(object);
  const void* owner = entry.ownerOrNull();
  for (Entry& e : record.entries) {
    // An object the script made keeps its own handle, whatever answers it.
    if (e.origin == Origin::Owned && valid(e) && physKindIsA(e.kind, entry.kind)) return handleOfSlot(e.slot);
    if (e.kind != entry.kind || e.origin == Origin::Owned) continue;
    // A lasting handle stays lasting when a handler is passed the same
    // record for one call.
    if (entry.origin == Origin::Volatile && e.origin != Origin::Volatile) return handleOfSlot(e.slot);
    if (e.origin == Origin::Volatile || e.ownerOrNull() == owner) {
      bool newOwner = owner && e.ownerOrNull() != owner;
      uint32_t slot = e.slot;
      e = entry;
      e.slot = slot;
      if (newOwner) addChild(owner, address);
      return handleOfSlot(slot);
    }
  }
  if (m_freeSlots.empty() && m_slots.size() >= m_slotLimit) {
    logRefusal("handle", "too many physics handles", 0);
    if (entry.origin == Origin::Owned) refuseOwned(object, entry.deleter);
    return 0;
  }
  entry.slot = takeSlot(object, entry.kind);
  record.entries.push_back(entry);
  if (owner) addChild(owner, address);
  if (entry.origin == Origin::Volatile) m_volatile.push_back(address);
  return handleOfSlot(entry.slot);
}

void JMPhysicsRegistry::touch() {
  ++m_epoch;
  // A game hands out volatile handles every frame (contact points, wheel
  // records, broadphase handles): kept, their records would grow with
  // every address Bullet ever used.
  std::vector<uintptr_t> expired = std::move(m_volatile);
  m_volatile.clear();
  for (uintptr_t address : expired) {
    auto it = m_records.find(address);
    if (it == m_records.end()) continue;
    eraseEntries(it->second, [this](const Entry& e) { return !valid(e); });
    if (it->second.unused()) m_records.erase(it);
  }
}

// A new object no handle can name is not kept: what it was built from is
// free of it again, and it is freed.
void JMPhysicsRegistry::refuseOwned(const void* object, Deleter deleter) {
  dropUses(object);
  eraseIfUnused(object);
  if (deleter) deleter(const_cast<void*>(object));
}

int64_t JMPhysicsRegistry::addOwned(void* object, PhysKind kind, Deleter deleter) {
  Entry entry = makeEntry(kind, Origin::Owned);
  entry.deleter = deleter;
  return add(object, entry);
}

void JMPhysicsRegistry::addFixedMember(PhysKind kind, PhysKind ownerKind, ptrdiff_t offset) {
  for (const FixedMember& m : m_fixedMembers) {
    if (m.kind == kind && m.ownerKind == ownerKind && m.offset == offset) return;
  }
  m_fixedMembers.push_back({kind, ownerKind, offset});
}

namespace {

// How many members deep a fixed member may lie in the object that has the
// record (a vector in a transform in a body is two).
constexpr int kMaxMemberDepth = 3;

// Handles are script numbers, not pointers yet: the owner's address is
// worked out as a number.
const void* ownerAt(const void* member, ptrdiff_t offset) {
  return reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(member) -
                                       static_cast<uintptr_t>(offset));
}

} // namespace

const JMPhysicsRegistry::FixedMember* JMPhysicsRegistry::fixedMember(const void* object,
                                                                     PhysKind wanted,
                                                                     int depth) const {
  // A transform's origin in a body's transform is two members deep.
  if (depth > kMaxMemberDepth) return nullptr;
  for (const FixedMember& member : m_fixedMembers) {
    if (!physKindIsA(member.kind, wanted)) continue;
    if (known(ownerAt(object, member.offset), member.ownerKind, depth + 1)) return &member;
  }
  return nullptr;
}

bool JMPhysicsRegistry::known(const void* object, PhysKind wanted, int depth) const {
  const Record* record = recordOf(object);
  if (record && match(record->entries, wanted)) return true;
  return fixedMember(object, wanted, depth) != nullptr;
}

const void* JMPhysicsRegistry::anchorOf(const void* owner, PhysKind ownerKind) const {
  for (int depth = 0; depth <= kMaxMemberDepth; ++depth) {
    const Record* record = recordOf(owner);
    if (record && match(record->entries, ownerKind)) return owner;
    const FixedMember* member = fixedMember(owner, ownerKind);
    if (!member) return owner;
    owner = ownerAt(owner, member->offset);
    ownerKind = member->ownerKind;
  }
  return owner;
}

int64_t JMPhysicsRegistry::handleFor(const void* object, PhysKind wanted) const {
  return handleFor(object, wanted, 0);
}

int64_t JMPhysicsRegistry::handleFor(const void* object, PhysKind wanted, int depth) const {
  const Record* record = recordOf(object);
  if (const Entry* e = record ? match(record->entries, wanted) : nullptr) return handleOfSlot(e->slot);
  if (depth > kMaxMemberDepth) return 0;
  for (size_t i = 0; i < m_fixedMembers.size(); ++i) {
    const FixedMember& member = m_fixedMembers[i];
    if (!physKindIsA(member.kind, wanted)) continue;
    int64_t owner = handleFor(ownerAt(object, member.offset), member.ownerKind, depth + 1);
    if (int64_t handle = owner ? withMember(owner, i) : 0) return handle;
  }
  return 0;
}

int64_t JMPhysicsRegistry::addLive(const void* object, PhysKind kind, const void* owner,
                                   PhysKind ownerKind) {
  for (size_t i = 0; i < m_fixedMembers.size(); ++i) {
    const FixedMember& member = m_fixedMembers[i];
    if (member.kind != kind || ownerAt(object, member.offset) != owner) continue;
    int64_t of = handleFor(owner, member.ownerKind);
    if (int64_t handle = of ? withMember(of, i) : 0) return handle;
  }
  // A part of a member with no record (the basis of a body's transform)
  // must end with the body itself, which forgets its children when it goes.
  if (ownerKind != PhysKind::Any) owner = anchorOf(owner, ownerKind);
  // A member of memory that Bullet may move is as short-lived as its owner.
  const Record* of = recordOf(owner);
  if (of && !of->entries.empty() && of->entries[0].origin == Origin::Volatile) {
    return addVolatile(object, kind);
  }
  Entry entry = makeEntry(kind, Origin::Live);
  entry.owner = owner;
  return add(object, entry);
}

bool JMPhysicsRegistry::isRegistered(int64_t handle) const {
  return resolve(handle, PhysKind::Any) != nullptr;
}

bool JMPhysicsRegistry::isLive(const void* object, PhysKind wanted) const {
  return known(object, wanted);
}

bool JMPhysicsRegistry::isOwned(const void* object) const {
  const Record* record = recordOf(object);
  if (!record) return false;
  return std::any_of(record->entries.begin(), record->entries.end(),
                     [](const Entry& e) { return e.origin == Origin::Owned; });
}

int64_t JMPhysicsRegistry::addVolatile(const void* object, PhysKind kind) {
  Entry entry = makeEntry(kind, Origin::Volatile);
  entry.epoch = m_epoch;
  return add(object, entry);
}

int64_t JMPhysicsRegistry::addScratch(const void* object, PhysKind kind) {
  return add(object, makeEntry(kind, Origin::Scratch));
}

bool JMPhysicsRegistry::valid(const Entry& e) const {
  return e.origin != Origin::Volatile || e.epoch == m_epoch;
}

const JMPhysicsRegistry::Entry* JMPhysicsRegistry::match(const JMSmallVector<Entry, 1>& entries,
                                                          PhysKind wanted) const {
  for (const Entry& e : entries) {
    if (valid(e) && physKindIsA(e.kind, wanted)) return &e;
  }
  return nullptr;
}

void* JMPhysicsRegistry::find(int64_t handle, PhysKind wanted, const char* method) const {
  if (const void* object = resolve(handle, wanted)) return const_cast<void*>(object);
  logRefusal(method, handle == 0 ? "null handle" : "not a live handle of the right kind", handle);
  return nullptr;
}

PhysKind JMPhysicsRegistry::kindOf(int64_t handle) const {
  Named named;
  if (!name(handle, named)) return PhysKind::Any;
  PhysKind kind = named.kind;
  for (uint32_t path = named.path; path; path >>= kMemberBits) {
    uint32_t code = path & 15;
    if (code == 0 || code > m_fixedMembers.size()) return PhysKind::Any;
    kind = m_fixedMembers[code - 1].kind;
  }
  return kind;
}

void JMPhysicsRegistry::logRefusal(const char* definition, const char* why, int64_t handle) const {
  const char* method = phys::JMPhysicsCallName::of(definition);
  std::string key = std::string(method) + "|" + why;
  if (!loggedRefusals().insert(key).second) return;
  JM_LOG_ERROR("zeloMorixBullet::%s: %s (%lld)", method, why, static_cast<long long>(handle));
}

bool JMPhysicsRegistry::refuseWhileBusy(const char* method) const {
  if (!busy()) return false;
  logRefusal(method, "refused while a simulation step or query runs", 0);
  return true;
}

bool JMPhysicsRegistry::refuseInHandler(const char* method) const {
  if (!busy()) return false;
  logRefusal(method, "refused while Bullet runs a handler: a handler may only read, and write math values", 0);
  return true;
}

const JMPhysicsRegistry::Entry* JMPhysicsRegistry::destroyable(int64_t handle, PhysKind wanted,
                                                                const char* method) const {
  if (handle == 0) return nullptr;
  Named named;
  if (!name(handle, named)) {
    logRefusal(method, "not a live handle (destroyed twice?)", handle);
    return nullptr;
  }
  if (named.path) {
    logRefusal(method, "not an object the script owns", handle);
    return nullptr;
  }
  const Record* record = recordOf(named.object);
  if (!record || record->entries.empty()) {
    logRefusal(method, "not a live handle (destroyed twice?)", handle);
    return nullptr;
  }
  auto owned = std::find_if(record->entries.begin(), record->entries.end(), [&](const Entry& e) {
    return e.origin == Origin::Owned && physKindIsA(e.kind, wanted);
  });
  if (owned == record->entries.end()) {
    logRefusal(method, "not an object the script owns of this kind", handle);
    return nullptr;
  }
  if (record->useCount > 0) {
    logRefusal(method, "still in use", handle);
    return nullptr;
  }
  if (refuseWhileBusy(method)) return nullptr;
  return owned;
}

bool JMPhysicsRegistry::canDestroy(int64_t handle, PhysKind wanted, const char* method) const {
  return destroyable(handle, wanted, method) != nullptr;
}

bool JMPhysicsRegistry::destroy(int64_t handle, PhysKind wanted, const char* method) {
  const Entry* owned = destroyable(handle, wanted, method);
  if (!owned) return false;
  Entry entry = *owned;
  const void* object = m_slots[entry.slot].object;
  clearEntries(recordFor(object));
  freeOwned(reinterpret_cast<uintptr_t>(object), entry);
  return true;
}

void JMPhysicsRegistry::freeOwned(uintptr_t address, Entry entry) {
  void* object = reinterpret_cast<void*>(address);
  forgetChildren(object);
  dropUses(object);
  if (Record* record = recordOf(object)) record->useCount = 0;
  eraseIfUnused(object);
  touch();
  entry.deleter(object);
}

void JMPhysicsRegistry::forgetChildren(const void* owner) {
  Record* of = recordOf(owner);
  if (!of || !of->children) return;
  std::unique_ptr<std::vector<uintptr_t>> children = std::move(of->children);
  for (uintptr_t child : *children) {
    const void* object = reinterpret_cast<const void*>(child);
    Record* record = recordOf(object);
    if (!record) continue;
    // The owner's memory is gone: whatever else the address was handed out
    // as (another owner's member, a handler's record) ends with it.
    eraseEntries(*record,
                 [](const Entry& e) { return e.origin == Origin::Live || e.origin == Origin::Volatile; });
    bool owned = std::any_of(record->entries.begin(), record->entries.end(),
                             [](const Entry& e) { return e.origin == Origin::Owned; });
    if (!owned) dropUses(object);
    forgetChildren(object);
    eraseIfUnused(object);
  }
  eraseIfUnused(owner);
}

void JMPhysicsRegistry::addUse(const void* user, const void* used) {
  if (!user || !used) return;
  recordFor(user).uses.push_back(used);
  countUse(used);
}

void JMPhysicsRegistry::removeUse(const void* user, const void* used) {
  Record* record = recordOf(user);
  if (!record) return;
  auto pos = std::find(record->uses.begin(), record->uses.end(), used);
  if (pos == record->uses.end()) return;
  record->uses.erase(pos);
  uncountUse(used);
  eraseIfUnused(user);
}

void JMPhysicsRegistry::dropUses(const void* user) {
  Record* record = recordOf(user);
  if (!record || record->uses.empty()) return;
  // Moved out first: a use of itself may end the user's own record.
  JMSmallVector<const void*, 2> uses = std::move(record->uses);
  for (const void* used : uses) uncountUse(used);
  eraseIfUnused(user);
}

// Members are counted as used but not listed under the world: a world of a
// million bodies is emptied without searching a list per body.
bool JMPhysicsRegistry::join(const void* member, const void* world) {
  if (!member || !world) return false;
  Record& record = recordFor(member);
  if (record.world) return false;
  record.world = world;
  ++record.useCount;
  return true;
}

bool JMPhysicsRegistry::leave(const void* member, const void* world) {
  Record* record = recordOf(member);
  if (!record || !record->world || record->world != world) return false;
  record->world = nullptr;
  uncountUse(member);
  return true;
}

bool JMPhysicsRegistry::isMember(const void* member) const {
  const Record* record = recordOf(member);
  return record && record->world;
}

bool JMPhysicsRegistry::isMemberOf(const void* member, const void* world) const {
  const Record* record = recordOf(member);
  return record && record->world && record->world == world;
}

const void* JMPhysicsRegistry::worldOf(const void* member) const {
  const Record* record = recordOf(member);
  return record ? record->world : nullptr;
}

int JMPhysicsRegistry::useCount(const void* used) const {
  const Record* record = recordOf(used);
  return record ? record->useCount : 0;
}

void JMPhysicsRegistry::releaseAll(const std::function<void(void* world)>& emptyWorld) {
  // Listed first: emptying a world ends records of its members.
  std::vector<uintptr_t> worlds;
  for (auto& [address, record] : m_records) {
    for (const Entry& e : record.entries) {
      if (e.origin == Origin::Owned && physKindIsA(e.kind, PhysKind::CollisionWorld)) {
        worlds.push_back(address);
      }
    }
  }
  for (uintptr_t world : worlds) emptyWorld(reinterpret_cast<void*>(world));
  // Free whatever nothing uses, again and again: users go before what they use.
  bool progress = true;
  while (progress) {
    progress = false;
    std::vector<std::pair<uintptr_t, Entry>> ready;
    for (auto& [address, record] : m_records) {
      for (const Entry& e : record.entries) {
        if (e.origin == Origin::Owned && record.useCount == 0) ready.emplace_back(address, e);
      }
    }
    for (auto& [address, entry] : ready) {
      Record* record = recordOf(reinterpret_cast<const void*>(address));
      if (!record || record->entries.empty()) continue;
      clearEntries(*record);
      freeOwned(address, entry);
      progress = true;
    }
  }
  size_t left = 0;
  for (auto& [address, record] : m_records) {
    for (const Entry& e : record.entries) left += e.origin == Origin::Owned;
  }
  // A cycle of uses cannot arise from the script surface; whatever is left
  // is not freed rather than freed in an unsafe order.
  if (left) JM_LOG_ERROR("zeloMorixBullet: %zu physics objects left at exit", left);
  for (auto& [address, record] : m_records) clearEntries(record);
  m_records.clear();
  touch();
}

} // namespace zelo
