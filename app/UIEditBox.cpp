/*
 * Compiles the field's pattern with ICU and tests inserted text against it. Both pass through
 * utf16(), whose result carries one closing 0, hence the size minus one given to ICU.
 */
#include "UIEditBox.h"

#include "JMLog.h"

#include <unicode/uregex.h>
#include <unicode/ustring.h>

#include <vector>

namespace zelo {

namespace {

std::vector<UChar> utf16(const std::string& text) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  // This call only measures. It leaves a buffer overflow status, which has to be reset because ICU
  // functions return at once on a failed status. Malformed UTF-8 turns into U+FFFD.
  u_strFromUTF8WithSub(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), 0xFFFD,
                       nullptr, &status);
  std::vector<UChar> out(static_cast<size_t>(length) + 1);
  status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(out.data(), length + 1, &length, text.data(),
                       static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) length = 0;
  out.resize(static_cast<size_t>(length) + 1); // ends in 0, so never empty
  return out;
}

} // namespace

UIEditBox::~UIEditBox() {
  if (m_pRegular) uregex_close(m_pRegular);
}

void UIEditBox::setRegular(const std::string& pattern) {
  m_sRegular = pattern;
  if (m_pRegular) uregex_close(m_pRegular);
  m_pRegular = nullptr;
  if (pattern.empty()) return;
  std::vector<UChar> text = utf16(pattern);
  UErrorCode status = U_ZERO_ERROR;
  UParseError where{};
  m_pRegular = uregex_open(text.data(), static_cast<int32_t>(text.size()) - 1, UREGEX_CASE_INSENSITIVE,
                           &where, &status);
  if (U_FAILURE(status)) {
    JM_LOG_WARN("UIEditBox::setRegular invalid pattern [%s]: %s", pattern.c_str(),
                u_errorName(status));
    if (m_pRegular) uregex_close(m_pRegular);
    m_pRegular = nullptr;
  }
}

bool UIEditBox::IsInputValid(const std::string& text) const {
  if (m_sRegular.empty() || !m_pRegular) return true;
  std::vector<UChar> subject = utf16(text);
  UErrorCode status = U_ZERO_ERROR;
  uregex_setText(m_pRegular, subject.data(), static_cast<int32_t>(subject.size()) - 1, &status);
  // Searches from the start without anchoring, so "[0-9]" accepts "a1"; a whole match needs ^ and
  // $ in the pattern.
  bool found = U_SUCCESS(status) && uregex_find(m_pRegular, 0, &status) && U_SUCCESS(status);
  // The expression must not keep pointing at the subject's storage.
  static const UChar kNone[1] = {0};
  // A status of its own, since an earlier failure in the other one would make this reset do
  // nothing.
  UErrorCode reset = U_ZERO_ERROR;
  uregex_setText(m_pRegular, kNone, 0, &reset);
  return found;
}

} // namespace zelo
