#pragma once
// Shorthands the physics bindings share: handles in and out through the
// registry, objects made and freed the way their class wants.
// Thread: script.
#include "JMPhysicsRegistry.h"

#include <cstdint>
#include <type_traits>

class btActionInterface;
class btCompoundShape;
class btDiscreteDynamicsWorld;
template <typename T>
class btAlignedObjectArray;

namespace zelo::phys {

inline JMPhysicsRegistry& registry() { return JMPhysicsRegistry::getInstance(); }

// A user pointer Bullet stores and never follows, as the script's number
// (handles of objects come from the registry).
inline int64_t numberOf(const void* object) {
  return static_cast<int64_t>(reinterpret_cast<uintptr_t>(object));
}

template <class T>
void deleteAs(void* object) {
  delete static_cast<T*>(object);
}

// Frees a compound shape (given as the collision shape it is) and its place
// in the nesting of shapes.
void deleteCompound(void* shape);

// A new object the script owns, freed through its Base (whose destructor is
// virtual where Bullet made it so).
template <class Base, class T>
int64_t own(T* object, PhysKind kind) {
  if constexpr (std::is_base_of_v<btCompoundShape, T>) {
    return registry().addOwned(static_cast<Base*>(object), kind, &deleteCompound);
  } else {
    return registry().addOwned(static_cast<Base*>(object), kind, &deleteAs<Base>);
  }
}

// A handle that may be 0 (no object): ok is false only for a refused one.
template <class T>
bool optional(int64_t handle, PhysKind kind, const char* method, T*& out) {
  out = nullptr;
  if (handle == 0) return true;
  out = registry().get<T>(handle, kind, method);
  return out != nullptr;
}

// An index below count, else logged and false.
bool indexOk(int32_t index, int32_t count, const char* method);

// World membership changes: refused (logged) while a step or query runs,
// when the member is already in a world, or is not in this one.
bool joinWorld(const void* member, const void* world, const char* method);
bool leaveWorld(const void* member, const void* world, const char* method);

// Runs a query or step with world changes refused until it ends; handles
// into memory Bullet manages expire after it.
template <class F>
auto runBusy(F f) {
  struct Touch {
    ~Touch() { registry().touch(); }
  } touch;
  JMPhysicsRegistry::BusyScope busy(registry());
  return f();
}

// The world as Bullet's discrete dynamics world if it is one, else null.
btDiscreteDynamicsWorld* discreteWorld(void* world);
// The actions a world runs in each step.
const btAlignedObjectArray<btActionInterface*>& actionsOf(const btDiscreteDynamicsWorld& world);

// Removes every constraint, action and collision object from a world and
// ends their membership; the world can then go.
void emptyWorld(void* world);

} // namespace zelo::phys

#define ZELO_GET(Type, kind, handle) \
  ::zelo::phys::registry().get<Type>(handle, ::zelo::PhysKind::kind, __func__)
