#pragma once
// A large UTF-8 text (an answer read as text) made into a script string,
// with every copy made for it charged to the memory budget while it is in
// use, and the string while the token made with it lives.
// The text goes over in pieces, so the engine's own UTF-16 copy is never
// larger than a piece, and the pieces are joined into one string (one byte a
// character when all is ASCII) that the engine lays out in one run when it
// is first read. The bytes go once the pieces are made: at its peak a text
// costs its pieces and the joined string.
// Reading the bytes into the engine's pieces is most of the work, and needs
// no script context: a body that arrives on another thread is made into
// pieces there (piecesOfBody), so the script thread only joins them.
//
// Thread: script, except where a member says otherwise.
#include <JavaScriptCore/JavaScript.h>

#include <cstddef>
#include <functional>
#include <memory>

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

  // A text's pieces as the engine's strings, charged to the budget until
  // they are joined or dropped. Dropped on any thread.
  class Pieces;
  // What a text's pieces are charged.
  struct Totals;

  // The text of bytes, or nulls when the budget has no room for it even
  // after a collection. dropBytes is called once the bytes are no longer
  // read, so their block may go before the string is joined.
  static Made make(JSContextRef ctx, const char* bytes, size_t length, const std::function<void()>& dropBytes);
  // The text of a body's bytes as a reader of text takes it: a leading byte
  // order mark dropped, and the budget's room made first (see makeRoomFor).
  static Made makeOfBody(JSContextRef ctx, const char* bytes, size_t length,
                         const std::function<void()>& dropBytes);
  // Thread: any. The pieces of a body's text as makeOfBody reads it; null
  // when the budget has no room for them now (nothing can be collected
  // away from the script thread: makeOfBody is the way that collects).
  static std::shared_ptr<Pieces> piecesOfBody(const char* bytes, size_t length);
  // The text the pieces join to, or nulls when the budget has no room for
  // it even after a collection. The pieces are used up either way.
  static Made join(JSContextRef ctx, Pieces& pieces);

private:
  // Collects when the budget may lack room for a text of length bytes.
  // Called before anything of the text is made, where the native stack is
  // shallow: a collection from deep in a call may find stale words there
  // that keep the strings of earlier answers alive, and with them their
  // charge.
  static void makeRoomFor(JSContextRef ctx, size_t length);
  static std::shared_ptr<Pieces> piecesOf(const char* bytes, size_t length);
};

} // namespace zelo
