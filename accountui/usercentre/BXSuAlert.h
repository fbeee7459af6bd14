#pragma once
// A system-style alert of the user centre: a title, an optional message,
// an optional text field with a placeholder, and buttons in order. It is
// presented over a screen; a button closes it and then runs its action
// with the field's text as typed. As in the system's dialogs Escape is
// the cancelling button and Enter the last other one. The first button
// pressed is the alert's answer: a click or key that comes while it closes
// runs nothing. Widgets are named "alertField" and
// "alertButton0", "alertButton1", ... Thread: main.
#include "UIViewController.h"

#include <functional>
#include <string>
#include <vector>

namespace zelo {

class BXSuAlert : public UIViewController {
public:
  struct Action {
    std::string title;
    std::function<void(const std::string& fieldText)> run; // may be empty
    bool cancels = false; // the one Escape presses
  };

  BXSuAlert(std::string title, std::string message, std::vector<Action> actions, bool hasField = false,
            std::string placeholder = "");

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  bool escapePressed() override;
  bool returnPressed() override;
  void tap(size_t index);
  std::string fieldText() const;

private:
  std::string m_title, m_message, m_placeholder;
  std::vector<Action> m_actions;
  bool m_hasField;
  UIView m_box;
  GtkWidget* m_field = nullptr;
  bool m_answered = false;
};

} // namespace zelo
