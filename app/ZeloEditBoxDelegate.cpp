/*
 * Decides what becomes of each insertion into the native text field, and moves the game view when
 * the on-screen keyboard would cover that field. The filter keeps no state: it works from the
 * text, range and limits it is given and hands back a verdict for the field to carry out. The
 * editing callbacks share m_offset, which records that the view was moved, so that the end of
 * editing puts it back once.
 */
#include "ZeloEditBoxDelegate.h"

#include "JMEditBoxFunctions.h"
#include "JMLog.h"

#include <glib.h>

namespace zelo {

namespace {

// Counts code points, not bytes, to agree with locations given in characters: "é" takes two bytes
// but counts as one.
long characters(const std::string& text) {
  return static_cast<long>(g_utf8_strlen(text.c_str(), static_cast<gssize>(text.size())));
}

// The first count characters of text (all of it when shorter).
std::string prefix(const std::string& text, long count) {
  const char* start = text.c_str();
  long total = characters(text);
  if (count >= total) return text;
  if (count <= 0) return {};
  return std::string(start, static_cast<size_t>(g_utf8_offset_to_pointer(start, count) - start));
}

// The length check comes first because g_utf8_offset_to_pointer does not stop at the end of the
// string.
std::string suffix(const std::string& text, long from) {
  long total = characters(text);
  if (from >= total) return {};
  const char* start = text.c_str();
  return std::string(g_utf8_offset_to_pointer(start, from < 0 ? 0 : from));
}

// A line feed passes too, so a multi-line number field can still have several lines.
bool digitsOnly(const std::string& text) {
  return text.find_first_not_of("0123456789\n") == std::string::npos;
}

} // namespace

// A single-line field takes no line feed whether or not a maximum length is
// set; past the maximum nothing is inserted, and a composition's text is
// cut to what fits without dropping the text after it.
ZeloEditBoxDelegate::Edit ZeloEditBoxDelegate::shouldChangeText(
    const UIEditBox& box, const std::string& text, long location, long length,
    const std::string& replacement, bool composed) {
  if (box.getForbidEdit()) return {Edit::kRefuse};
  // An empty replacement is a deletion: it can't break a limit, so it skips the checks below, but
  // a field with editing forbidden has already refused it.
  if (replacement.empty()) return {Edit::kAccept};
  if (!box.getMultiAble() && replacement == "\n") return {Edit::kResign};
  long max = box.GetMaxLength();
  if (max != -1) {
    if (location >= max) return {Edit::kRefuse};
    long kept = characters(text) - length;
    long adding = characters(replacement);
    if (composed) {
      if (kept + adding > max) {
        // With max 5, text "abcd", location 2, length 0 and replacement "xyz", kept is 4, so only
        // "x" fits: the field becomes "abxcd" with the cursor at 3. When nothing fits, prefix gets
        // a count of 0 or less and gives an empty string.
        std::string fitted = prefix(replacement, max - kept);
        std::string head = prefix(text, location);
        return {Edit::kReplace, head + fitted + suffix(text, location + length),
                characters(head) + characters(fitted)};
      }
    } else if (kept + adding > max) {
      return {Edit::kRefuse};
    }
  }
  if (box.getNumberOnly() && !digitsOnly(replacement)) return {Edit::kRefuse};
  return {box.IsInputValid(replacement) ? Edit::kAccept : Edit::kRefuse};
}

int ZeloEditBoxDelegate::keyboardOffset(float r, float rw, float rh, float vw, float vh, int p,
                                        float kw, float kh) {
  (void)rw;
  (void)vw;
  int k = static_cast<int>(rh == vh ? kh : kw);
  // With r 2, rh 800, p 1400 and k 300, 200 pixels lie below the field but the keyboard needs 600,
  // so the result is 800 - 700 - 300 - 5 = -205. A covered field gives -5 or lower, which leaves 0
  // free to mean no move.
  if (r * rh - static_cast<float>(p) >= r * static_cast<float>(k)) return 0;
  return static_cast<int>(rh - static_cast<float>(p) / r - static_cast<float>(k) - 5);
}

void ZeloEditBoxDelegate::textViewDidBeginEditing(int viewY, int viewHeight) {
  m_nEditBoxPosY = static_cast<int>(static_cast<float>(viewY + viewHeight) * m_fRetinaValue);
  if (m_host.keyboardHeight <= 0) return;
  keyboardWasShown();
  keyboardWasShownEnd(viewY, viewHeight);
}

// keyboardWasShownEnd has to follow, since it lifts the hold on touches set here.
void ZeloEditBoxDelegate::keyboardWasShown() {
  if (m_host.ignoreTouches) m_host.ignoreTouches(true);
}

void ZeloEditBoxDelegate::keyboardWasShownEnd(int viewY, int viewHeight) {
  if (m_host.ignoreTouches) m_host.ignoreTouches(false);
  m_nEditBoxPosY = static_cast<int>(static_cast<float>(viewY + viewHeight) * m_fRetinaValue);
  auto kh = static_cast<float>(m_host.keyboardHeight);
  JM_LOG_INFO("keyboard height:%f", static_cast<double>(kh));
  // The keyboard spans the screen's width; the game view fills the screen.
  int offset = keyboardOffset(m_fRetinaValue, m_host.screenWidth, m_host.screenHeight,
                              m_host.screenWidth, m_host.screenHeight, m_nEditBoxPosY,
                              m_host.screenWidth, kh);
  if (offset == 0) return;
  m_offset = offset;
  if (m_host.moveGameView) m_host.moveGameView(offset);
}

void ZeloEditBoxDelegate::textViewDidEndEditing() {
  if (m_offset == 0) return;
  m_offset = 0;
  m_nEditBoxPosY = 0;
  if (m_host.moveGameView) m_host.moveGameView(0);
}

void ZeloEditBoxDelegate::textViewDidChange() { editBoxPostToC(); }

} // namespace zelo
