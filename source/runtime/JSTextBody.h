#pragma once
// A body on its way to the script as text: read into the engine's pieces
// on the thread where it is (its bytes go once they are), then made into
// the script's string on the script thread. A body the budget had no room
// for as pieces away from the script thread keeps its bytes, and is made on
// the script thread, where a collection can make room.
#include "JSChargedText.h"

#include <cstddef>
#include <memory>

namespace zelo {

class JSTextBody {
public:
  JSTextBody(std::shared_ptr<unsigned char[]> bytes, size_t length);

  // Thread: any.
  void readPieces();
  // Thread: script. Uses the body up.
  JSChargedText::Made make(JSContextRef ctx);

private:
  std::shared_ptr<unsigned char[]> m_bytes;
  size_t m_length = 0;
  std::shared_ptr<JSChargedText::Pieces> m_pieces;
};

} // namespace zelo
