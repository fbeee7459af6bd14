#pragma once
// What the comment input bar tells its owner. Every callback is optional: the
// defaults do nothing and allow editing.
namespace zelo {

class BXInputView;

class BXInputViewDelegate {
public:
  virtual ~BXInputViewDelegate() = default;
  virtual void inputViewDidClickSendButton(BXInputView&) {}
  virtual bool inputViewShouldBeginEditing(BXInputView&) { return true; }
  virtual void inputViewDidEndEditing(BXInputView&) {}
  virtual void inputViewDidChange(BXInputView&) {}
};

} // namespace zelo
