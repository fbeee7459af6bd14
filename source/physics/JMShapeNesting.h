#pragma once
// How deep the compound shapes a script builds nest, and how many shapes
// Bullet visits through each. Bullet collides a compound, casts rays into
// it and scales it by recursing once per level of nesting on the script
// thread's stack, so a tree deeper than kMaxNesting is refused where a
// child is added. It visits a child once per place it holds it in, at every
// level: a compound that holds one child twice, at each of 20 levels, is a
// million shapes to Bullet. So the shapes visited through a compound,
// counted through every place, are bounded as its depth is. Each compound's
// height and count are kept and carried to the compounds that hold it as a
// child joins or leaves: a check costs the compounds above the one that
// changes, each once, never a walk of the tree below, and nothing here
// recurses.
// Thread: script, everything here.
#include "JMSmallVector.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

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
  // A ball resting where every shape of such a compound is takes a step of
  // a second or two (Bullet makes a collision record per path through the
  // tree); a game's compounds hold tens to thousands of children.
  static constexpr int64_t kMaxVisited = int64_t{1} << 15;

  static JMShapeNesting& getInstance();

  // Why `child` may not join `compound` (it is or holds the compound, the
  // tree would nest deeper than kMaxNesting, or Bullet would visit more than
  // kMaxVisited shapes through a compound), or null when it may.
  const char* refusal(const btCompoundShape* compound, const btCollisionShape* child) const;
  void added(const btCompoundShape* compound, const btCollisionShape* child);
  // `child` left `compound` (one of its places, when it was added twice).
  void removed(const btCompoundShape* compound, const btCollisionShape* child);
  // The compound is being freed: its children no longer have it as parent.
  void forget(const btCompoundShape* compound);
  void clear() { m_nodes.clear(); }
  // Levels of compounds from `shape` down (0 for any other shape).
  int heightOf(const btCollisionShape* shape) const;
  // The shapes Bullet visits through `shape`: itself, and through each
  // child in each of its places (1 for any shape but a compound).
  int64_t visitedOf(const btCollisionShape* shape) const;

private:
  struct Node {
    int height = 1;
    int64_t visited = 1;
    // Once per place the compound holds this one in.
    JMSmallVector<const btCompoundShape*, 2> parents;
  };
  // What a compound becomes when a child joins or leaves.
  struct Change {
    const btCompoundShape* compound;
    int height;
    int64_t visited;
  };

  JMShapeNesting() = default;
  // `compound` and every compound that holds it, each once, lowest first:
  // a compound is higher than any it holds.
  std::vector<const btCompoundShape*> withHolders(const btCompoundShape* compound) const;
  // What `compound` and its holders become when `child` joins it, into
  // `changes`; or why that is refused.
  const char* grow(const btCompoundShape* compound, const btCollisionShape* child,
                   std::vector<Change>& changes) const;
  void shrink(const btCompoundShape* compound, int64_t visited);
  int heightFromChildren(const btCompoundShape* compound) const;
  void lowerFrom(const btCompoundShape* compound);

  std::unordered_map<const btCollisionShape*, Node> m_nodes;
};

} // namespace zelo
