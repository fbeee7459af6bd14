#pragma once
// The panel that removes the account's phone binding with an SMS code
// (type "7") sent to the bound phone, named by the account. Thread: main.
#include "BXSuPhonePanel.h"

#include <functional>

namespace zelo {

class BXSuJieView : public BXSuPhonePanel {
public:
  BXSuJieView();

  std::function<void()> backBlock;

  void doGetCode();
  void doCommit();
  void doClose() override;
};

} // namespace zelo
