/*
 * Makes a script string from body bytes by one of two routes, chosen by whether readPieces got its
 * pieces, and holds neither form afterwards.
 */
#include "JSTextBody.h"

#include <utility>

namespace zelo {

JSTextBody::JSTextBody(std::shared_ptr<unsigned char[]> bytes, size_t length)
    : m_bytes(std::move(bytes)), m_length(m_bytes ? length : 0) {}

void JSTextBody::readPieces() {
  m_pieces = JSChargedText::piecesOfBody(reinterpret_cast<const char*>(m_bytes.get()), m_length);
  // On failure the bytes stay, and make works from them instead.
  if (m_pieces) m_bytes.reset();
}

JSChargedText::Made JSTextBody::make(JSContextRef ctx) {
  JSChargedText::Made text;
  if (m_pieces) {
    text = JSChargedText::join(ctx, *m_pieces);
  } else {
    text = JSChargedText::makeOfBody(ctx, reinterpret_cast<const char*>(m_bytes.get()), m_length,
                                     [this] { m_bytes.reset(); });
  }
  m_bytes.reset();
  m_pieces.reset();
  return text;
}

} // namespace zelo
