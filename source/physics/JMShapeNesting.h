#pragma once
// How deep the compound shapes a script builds nest. Bullet collides a
// compound, casts rays into it and scales it by recursing once per level of
// nesting on the script thread's stack, so a tree deeper than kMaxNesting is
// refused where a child is added. Each compound's height (its own level and
// the deepest below it) is kept and raised along its parents as a child
// joins: a check costs the compounds whose height it changes, never a walk
// of the whole tree, and no walk here recurses.
// Thread: script, everything here.
#include "JMSmallVector.h"

#include <unordered_map>

class btCollisionShape;
class btCompoundShape;

namespace zelo {

class JMShapeNesting {
public:
  // Bullet steps one chain of compounds 5,000 levels deep on the script
  // thread's 8 MiB stack (in both thread modes) and overflows it near
  // 10,000; two chains that collide recurse through both, at a higher cost
  // per level: two chains 256 deep that collide and take a ray need 1-2 MiB
  // (release) and 2-2.5 MiB (AddressSanitizer). Two chains 64 deep do it
  // in 512 KiB and 768 KiB: a tenth of the stack, the rest left to the
  // script's own frames above the call.
  static constexpr int kMaxNesting = 64;

  static JMShapeNesting& getInstance();

  // Why `child` may not join `compound` (it is or holds the compound, or the
  // tree would nest deeper than kMaxNesting), or null when it may.
  const char* refusal(const btCompoundShape* compound, const btCollisionShape* child) const;
  void added(const btCompoundShape* compound, const btCollisionShape* child);
  // `child` left `compound` (one of its places, when it was added twice).
  void removed(const btCompoundShape* compound, const btCollisionShape* child);
  // The compound is being freed: its children no longer have it as parent.
  void forget(const btCompoundShape* compound);
  void clear() { m_nodes.clear(); }
  // Levels of compounds from `shape` down (0 for any other shape).
  int heightOf(const btCollisionShape* shape) const;

private:
  struct Node {
    int height = 1;
    // Once per place the compound holds this one in.
    JMSmallVector<const btCompoundShape*, 2> parents;
  };
  using Heights = std::unordered_map<const btCompoundShape*, int>;

  JMShapeNesting() = default;
  // The heights `compound` and its ancestors take when the compound reaches
  // `height`, into `raised`; or why that is refused (`child` met on the way
  // up holds the compound).
  const char* raise(const btCompoundShape* compound, int height, const btCollisionShape* child,
                    Heights& raised) const;
  int heightFromChildren(const btCompoundShape* compound) const;
  void lowerFrom(const btCompoundShape* compound);

  std::unordered_map<const btCollisionShape*, Node> m_nodes;
};

} // namespace zelo
