#pragma once
// The settings of the native text field that its input filter reads:
// digits only, read-only, multi-line, the maximum length (-1: none) and a
// regular expression, compiled case-insensitively with ICU, that every
// inserted text must match somewhere. An invalid pattern accepts all.
//
// Thread: main.
#include <string>

struct URegularExpression;

namespace zelo {

class UIEditBox {
public:
  UIEditBox() = default;
  ~UIEditBox();
  UIEditBox(const UIEditBox&) = delete;
  UIEditBox& operator=(const UIEditBox&) = delete;

  void setNumberOnly(bool on) { m_bNumberOnly = on; }
  bool getNumberOnly() const { return m_bNumberOnly; }
  void setForbidEdit(bool on) { m_bForbidEdit = on; }
  bool getForbidEdit() const { return m_bForbidEdit; }
  void setMultiAble(bool on) { m_bIsMultiAble = on; }
  bool getMultiAble() const { return m_bIsMultiAble; }
  void SetMaxLength(int length) { m_nMaxLength = length; }
  int GetMaxLength() const { return m_nMaxLength; }
  void setRegular(const std::string& pattern);
  bool IsInputValid(const std::string& text) const;

private:
  bool m_bNumberOnly = false;
  bool m_bForbidEdit = false;
  bool m_bIsMultiAble = false;
  int m_nMaxLength = -1;
  std::string m_sRegular;
  URegularExpression* m_pRegular = nullptr;
};

} // namespace zelo
