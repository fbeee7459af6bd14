#pragma once
// The platform functions between the script's text input boxes and the one
// native text field: commands go to the main thread without waiting; the
// field's text is read from a copy the main thread keeps up to date, so
// the script thread never touches the widget.
#include <string>

namespace zelo {

// Thread: any. Runs the edit-box command on the main thread later, in
// posting order; without a text field (no window) it is dropped.
void iosPostCmdToEditBox(int code, int p1, int p2, bool flag, const char* text);
// Thread: any. The field's text as the main thread last saw it.
std::string iosEditBoxGetValue();

// Thread: main. Keeps the field's new text for iosEditBoxGetValue.
void editBoxKeepValue(const std::string& text);
// Thread: main. The player changed the text: the focused input box's
// "input" event runs on the script thread, unless that box is gone by then.
void editBoxPostToC();

} // namespace zelo
