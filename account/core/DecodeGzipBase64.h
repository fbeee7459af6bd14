#pragma once
// The account server's encoded channel: JSON -> Base64 (64-character lines
// joined by CR LF) -> each character shifted by the code of a 64-entry table
// and written as a decimal number ("x" n_n_..._n "y") -> gzip, and back.
// Replies use Base64 without line breaks; the decoder accepts nothing else.
// The format is framing shared with the server, not a protection.
// Thread: any; the object is immutable after construction.
#include "JMAccountJson.h"

#include <optional>
#include <string>

namespace zelo {

class DecodeGzipBase64 {
public:
  // table: 64 distinct printable ASCII characters, the server's own.
  explicit DecodeGzipBase64(std::string table);

  bool valid() const { return m_valid; }

  // The wire body, or nothing when the value cannot be written as JSON.
  std::optional<std::string> codingJSON(const JMJson& value) const;
  // The JSON object or array of a wire body, or nothing.
  std::optional<JMJson> decodingJSON(const std::string& body) const;

  // The JSON container of a gzip body that holds plain JSON, or nothing.
  static std::optional<JMJson> qzv_decodingJSON(const std::string& body);
  // Parses an object or array; anything else gives nothing.
  static std::optional<JMJson> parseContainer(const std::string& bytes);

private:
  std::string shiftedNumbers(const std::string& base64) const;
  std::optional<std::string> unshift(const std::u16string& numbers) const;

  std::string m_table;
  bool m_valid = false;
};

} // namespace zelo
