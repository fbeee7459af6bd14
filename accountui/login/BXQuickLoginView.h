#pragma once
// The quick-login card: one button that opens the operator's box app, or,
// where the app cannot be opened, its download page in the browser with
// the channel id as "ag". The page's host is the bundle setting
// "BEXORA_BOX_HOST".
//
// Thread: main.
#include "BXLoginPanel.h"

#include <functional>

namespace zelo {

class BXQuickLoginView : public BXLoginPanel {
public:
  static constexpr const char* kBoxScheme = "korvanetBox://";

  BXQuickLoginView();
  void doBtnClick();
  // The box app's address for this game.
  static std::string boxAddress();
  // The download page; empty when the host is not set.
  static std::string downloadAddress();
  // Opens an address outside the app; false when nothing handles it.
  // Replaceable for tests.
  static std::function<bool(const std::string&)>& opener();
};

} // namespace zelo
