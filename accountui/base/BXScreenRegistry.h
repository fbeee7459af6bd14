#pragma once
// The storyboards of the screens: instantiate(storyboard, identifier) makes
// the controller registered under that pair. Each area registers its
// screens from its own register<Area>Screens(registry), all called from
// registerAccountScreens (accountui/JMAccountScreens.cpp).
//
// Thread: main.
#include "UIViewController.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zelo {

class BXScreenRegistry {
public:
  using Factory = std::function<std::shared_ptr<UIViewController>()>;

  // Filled by registerAccountScreens on first use.
  static BXScreenRegistry& shared();

  void registerScreen(const std::string& storyboard, const std::string& identifier, Factory factory);
  template <typename T> void registerClass(const std::string& storyboard, const std::string& identifier) {
    registerScreen(storyboard, identifier, [] { return std::make_shared<T>(); });
  }
  // Null for an unknown pair.
  std::shared_ptr<UIViewController> instantiate(const std::string& storyboard, const std::string& identifier) const;
  template <typename T>
  std::shared_ptr<T> instantiateAs(const std::string& storyboard, const std::string& identifier) const {
    return std::dynamic_pointer_cast<T>(instantiate(storyboard, identifier));
  }
  // "storyboard/identifier" of every screen, in order.
  std::vector<std::string> names() const;

private:
  std::map<std::string, Factory> m_factories;
};

} // namespace zelo
