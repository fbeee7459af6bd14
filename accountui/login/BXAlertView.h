#pragma once
// An alert over a controller's view: a title, an optional message, an
// optional text field, and action buttons named by their titles. Any action
// closes it; then its handler runs. It takes the keyboard while it shows:
// Enter is the last action that does not cancel, Escape the one that
// cancels (or the only one).
//
// Thread: main.
#include "UITextField.h"
#include "UIViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelo {

class BXAlertView {
public:
  struct Action {
    std::string title;
    std::function<void(const std::string& fieldText)> handler;
    bool cancels = false;
  };

  // Shown at once over presenter's view; the widget owns the alert.
  static UIView show(UIViewController& presenter, const std::string& title, const std::string& message,
                     const std::string& placeholder, std::vector<Action> actions, bool withField);

private:
  // What the buttons and keys of one alert share; the first press closes it.
  struct Pressed {
    std::vector<Action> actions;
    GtkWidget* catcher = nullptr;
    std::shared_ptr<UITextField> field;
    void press(size_t index);
    bool key(unsigned keyval);
  };
  static void takeKeys(const std::shared_ptr<Pressed>& pressed);
};

} // namespace zelo
