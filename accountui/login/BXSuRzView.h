#pragma once
// The real-name check without the links and without a close button: the
// same fields, checks and request as the login window's panel.
//
// Thread: main.
#include "BXLoginRzView.h"

namespace zelo {

class BXSuRzView : public BXLoginRzView {
public:
  BXSuRzView();
  // Stores the result; the close button stays hidden.
  void setLoginData(const LoginResult& data);
};

} // namespace zelo
