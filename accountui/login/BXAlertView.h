#pragma once
// An alert over a controller's view: a title, an optional message, an
// optional text field, and action buttons named by their titles. Any action
// closes it; then its handler runs.
//
// Thread: main.
#include "UITextField.h"
#include "UIViewController.h"

#include <functional>
#include <string>
#include <vector>

namespace zelo {

class BXAlertView {
public:
  struct Action {
    std::string title;
    std::function<void(const std::string& fieldText)> handler;
  };

  // Shown at once over presenter's view; the widget owns the alert.
  static UIView show(UIViewController& presenter, const std::string& title, const std::string& message,
                     const std::string& placeholder, std::vector<Action> actions, bool withField);
};

} // namespace zelo
