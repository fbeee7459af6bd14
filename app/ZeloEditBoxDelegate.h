#pragma once
// The native text field's delegate: the input filter every edit of the
// player passes, the report of each change to the script side, and the
// on-screen keyboard's move of the game view. A desktop has no on-screen
// keyboard; the host's keyboard height setting (points, 0: none) stands
// for one, and while it is not 0 a focused field the keyboard would cover
// moves the game view up until editing ends.
//
// Thread: main.
#include "UIEditBox.h"

#include <functional>
#include <string>
#include <utility>

namespace zelo {

class ZeloEditBoxDelegate {
public:
  // What the filter lets happen to an insertion.
  struct Edit {
    enum Kind { kAccept, kRefuse, kResign, kReplace } kind = kAccept;
    std::string text;  // kReplace: the field's new text
    long cursor = 0;   // kReplace: where the cursor goes, in characters

    Edit(Kind k = kAccept, std::string t = {}, long c = 0) : kind(k), text(std::move(t)), cursor(c) {}
  };
  // text is the field's whole text; location and length (characters) the
  // part the replacement takes the place of; composed says the replacement
  // ends an input-method composition.
  static Edit shouldChangeText(const UIEditBox& box, const std::string& text, long location,
                               long length, const std::string& replacement, bool composed);

  // The keyboard's frame (kw, kh) and the screen (rw, rh) and game view
  // (vw, vh) in points, r pixels per point, p the field's bottom in pixels.
  // Answers how far the game view moves down in points (negative: up), or
  // 0 when the field's bottom lies above the keyboard.
  static int keyboardOffset(float r, float rw, float rh, float vw, float vh, int p, float kw,
                            float kh);

  struct Host {
    std::function<void(bool)> ignoreTouches;
    // Points the game view moves down (negative: up); 0 puts it back.
    std::function<void(int)> moveGameView;
    int keyboardHeight = 0;
    float screenWidth = 0;  // points
    float screenHeight = 0; // points
  };
  void setHost(Host host) { m_host = std::move(host); }
  void setRetinaValue(float ratio) { m_fRetinaValue = ratio; }

  // Editing begins: the field (points) has the keyboard now.
  void textViewDidBeginEditing(int viewY, int viewHeight);
  void textViewDidEndEditing();
  // The player changed the text.
  void textViewDidChange();
  int editBoxPosY() const { return m_nEditBoxPosY; }
  int gameViewOffset() const { return m_offset; }

private:
  void keyboardWasShown();
  void keyboardWasShownEnd(int viewY, int viewHeight);

  Host m_host;
  float m_fRetinaValue = 1.0f;
  int m_nEditBoxPosY = 0;
  int m_offset = 0;
};

} // namespace zelo
