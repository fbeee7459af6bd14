#pragma once
// Keeps the script memory behind a borrowed shared buffer alive while a
// record refers to it. The script binding implements it over its engine;
// the record destroys it when it lets go of the bytes.
namespace zelo {

class IArrayBufferHold {
public:
  // Thread: the script thread (records that borrow live only there).
  virtual ~IArrayBufferHold() = default;
};

} // namespace zelo
