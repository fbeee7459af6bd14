/*
 * Maps a "storyboard/identifier" key to a factory, so each instantiate call runs the factory
 * registered for that pair.
 */
#include "BXScreenRegistry.h"

#include "JMAccountScreens.h"

namespace zelo {

BXScreenRegistry& BXScreenRegistry::shared() {
  static BXScreenRegistry* registry = [] {
    // The new registry is passed on directly: calling shared() from a registration would re-enter
    // the static's initialisation.
    auto* made = new BXScreenRegistry;
    registerAccountScreens(*made);
    return made;
  }();
  return *registry;
}

void BXScreenRegistry::registerScreen(const std::string& storyboard, const std::string& identifier, Factory factory) {
  // Registering a pair again replaces its earlier factory.
  m_factories[storyboard + "/" + identifier] = std::move(factory);
}

std::shared_ptr<UIViewController> BXScreenRegistry::instantiate(const std::string& storyboard,
                                                                const std::string& identifier) const {
  auto found = m_factories.find(storyboard + "/" + identifier);
  return found == m_factories.end() ? nullptr : found->second();
}

std::vector<std::string> BXScreenRegistry::names() const {
  std::vector<std::string> names;
  for (const auto& [name, factory] : m_factories) names.push_back(name);
  return names;
}

} // namespace zelo
