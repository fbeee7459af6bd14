#pragma once
// The panel that binds a phone number to the account with an SMS code
// (type "4"); on success it hands the number, masked, to backBlock and
// closes. Thread: main.
#include "BXSuPhonePanel.h"

#include <functional>

namespace zelo {

class BXSuBangView : public BXSuPhonePanel {
public:
  BXSuBangView();

  std::function<void(const std::string& maskedNumber)> backBlock;

  void doSendCode();
  bool isOK();
  void doCommit();
  void doClose() override;
};

} // namespace zelo
