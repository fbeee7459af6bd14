#pragma once
// The script runtime's table of callback objects by id. It does not own the
// objects: each removes itself when its script object is collected. Ids are
// checked where they enter: negative ids and ids above kMaxId are refused.
// Thread: script, everything here.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelo {

class JSCallbackFuncObj;

class JMOrderResManager {
public:
  static constexpr int32_t kMaxId = 65535;

  // An occupied entry keeps the earlier object (logged); false when refused.
  bool setRes(int32_t id, JSCallbackFuncObj* object);
  // Null for an id outside the table or an empty entry.
  JSCallbackFuncObj* getRes(int32_t id) const;
  // Empties the entry only when it still holds this object.
  void clearRes(int32_t id, const JSCallbackFuncObj* object);
  // Empties the table without deleting the objects.
  void clear() { m_res.clear(); }
  size_t size() const { return m_res.size(); }

  // The table of the script runtime running on this thread; the runtime sets
  // it when its script thread starts and clears it before the table goes.
  static JMOrderResManager* current();
  static void setCurrent(JMOrderResManager* table);

private:
  std::vector<JSCallbackFuncObj*> m_res;
};

} // namespace zelo
