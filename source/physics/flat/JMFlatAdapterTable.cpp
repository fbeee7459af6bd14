/*
 * Keeps makers and signatures by function name in one process-wide table, filled at registration
 * and read when adapters or signatures are looked up.
 */
#include "JMFlatAdapterTable.h"

#include "JSCGlobal.h"

namespace zelo::flat {

JMFlatAdapterTable& JMFlatAdapterTable::getInstance() {
  static JMFlatAdapterTable instance;
  return instance;
}

void JMFlatAdapterTable::add(JSCGlobal& global, const char* name, MakeAdapter make,
                             Signature signature) {
  // The key is a view, so the name's characters must outlive the table; emplace keeps the first
  // maker of a repeated name.
  m_makers.emplace(name, make);
  m_signatures.emplace(name, signature);
  global.addAdapter(name, make());
}

void JMFlatAdapterTable::describe(std::string name, Signature signature) {
  // A null signature is not stored, so signatureOf answers null either way.
  if (signature) m_signatures.emplace(std::move(name), signature);
}

JMFlatAdapterTable::Signature JMFlatAdapterTable::signatureOf(std::string_view name) const {
  auto found = m_signatures.find(std::string(name));
  return found == m_signatures.end() ? nullptr : found->second;
}

std::unique_ptr<IJSCFunction> JMFlatAdapterTable::make(std::string_view name) const {
  // Each call builds a separate adapter, which the caller owns.
  auto found = m_makers.find(name);
  return found == m_makers.end() ? nullptr : found->second();
}

} // namespace zelo::flat
