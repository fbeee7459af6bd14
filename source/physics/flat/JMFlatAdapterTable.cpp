#include "JMFlatAdapterTable.h"

#include "JSCGlobal.h"

namespace zelo::flat {

JMFlatAdapterTable& JMFlatAdapterTable::getInstance() {
  static JMFlatAdapterTable instance;
  return instance;
}

void JMFlatAdapterTable::add(JSCGlobal& global, const char* name, MakeAdapter make) {
  m_makers.emplace(name, make);
  global.addAdapter(name, make());
}

std::unique_ptr<IJSCFunction> JMFlatAdapterTable::make(std::string_view name) const {
  auto found = m_makers.find(name);
  return found == m_makers.end() ? nullptr : found->second();
}

} // namespace zelo::flat
