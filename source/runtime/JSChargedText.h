#pragma once
// A large UTF-8 text (an answer read as text) made into a script string,
// with every copy made for it charged to the memory budget while it is in
// use, and the string while the token made with it lives.
// The text goes over in pieces of a few MiB, so the engine's own UTF-16
// copy is never larger than a piece, and the pieces are joined into one
// string by the engine (one byte a character when all is ASCII): at its
// peak a text costs its bytes, its pieces and the joined string.
//
// Thread: script.
#include <JavaScriptCore/JavaScript.h>

#include <cstddef>
#include <functional>

namespace zelo {

class JSChargedText {
public:
  // Small enough that each piece's passing copies reuse memory already
  // touched: larger pieces pay for fresh pages on every copy, and made a
  // 100 MiB text several times slower.
  static constexpr size_t kPieceBytes = 256 << 10;

  struct Made {
    JSValueRef string = nullptr;
    // Holds the string's charge until it is collected; the script keeps it
    // beside the string.
    JSValueRef charge = nullptr;
  };

  // The text of bytes, or nulls when the budget has no room for it even
  // after a collection. dropBytes is called once the bytes are no longer
  // read, so their block may go before the string is joined.
  static Made make(JSContextRef ctx, const char* bytes, size_t length, const std::function<void()>& dropBytes);
  // The text of a body's bytes as a reader of text takes it: a leading byte
  // order mark dropped, and the budget's room made first (see makeRoomFor).
  static Made makeOfBody(JSContextRef ctx, const char* bytes, size_t length,
                         const std::function<void()>& dropBytes);

private:
  // Collects when the budget may lack room for a text of length bytes.
  // Called before anything of the text is made, where the native stack is
  // shallow: a collection from deep in a call may find stale words there
  // that keep the strings of earlier answers alive, and with them their
  // charge.
  static void makeRoomFor(JSContextRef ctx, size_t length);
};

} // namespace zelo
