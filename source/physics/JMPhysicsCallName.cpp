/*
 * Keeps the logged call name in one global: each object saves the previous pointer and restores
 * it, so scopes must nest.
 */
#include "JMPhysicsCallName.h"

namespace zelo::phys {

namespace {

const char* g_callName = nullptr;

} // namespace

JMPhysicsCallName::JMPhysicsCallName(const char* name) : m_saved(g_callName) { g_callName = name; }

JMPhysicsCallName::~JMPhysicsCallName() { g_callName = m_saved; }

const char* JMPhysicsCallName::of(const char* definition) {
  return g_callName ? g_callName : definition;
}

} // namespace zelo::phys
