/*
 * Keeps a running height and visit count for compound shapes, so that a nesting that would form a
 * loop, go too deep or cost too many visits can be refused before it is made. The refusal check
 * and the recording of an added child share one upward walk, which works out new totals for the
 * compound and its direct and indirect holders without writing them. Removal subtracts the child's
 * count along the same holders, then recomputes heights from Bullet's own child lists. Forgetting
 * a compound drops its node and its entries in its children's parent lists.
 */
#include "JMShapeNesting.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>

#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace zelo {

namespace {

const btCompoundShape* asCompound(const btCollisionShape* shape) {
  if (!shape || shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return nullptr;
  return static_cast<const btCompoundShape*>(shape);
}

const char* holdsCompound() { return "the child shape holds the compound"; }

const char* tooLarge() {
  // The text is static because callers get a bare pointer into it, which has to outlive the call.
  static const std::string text = "Bullet would visit more than " +
                                  std::to_string(JMShapeNesting::kMaxVisited) +
                                  " shapes through the compound (a child counts once per place it is held in)";
  return text.c_str();
}

const char* tooDeep() {
  static const std::string text =
      "compound shapes may nest at most " + std::to_string(JMShapeNesting::kMaxNesting) + " deep";
  return text.c_str();
}

} // namespace

JMShapeNesting& JMShapeNesting::getInstance() {
  static JMShapeNesting nesting;
  return nesting;
}

// A plain shape has height 0 and a compound with no node has 1, so a compound holding only spheres
// comes out as 0 + 1 = 1.
int JMShapeNesting::heightOf(const btCollisionShape* shape) const {
  if (!asCompound(shape)) return 0;
  auto found = m_nodes.find(shape);
  return found == m_nodes.end() ? 1 : found->second.height;
}

int64_t JMShapeNesting::visitedOf(const btCollisionShape* shape) const {
  auto found = asCompound(shape) ? m_nodes.find(shape) : m_nodes.end();
  return found == m_nodes.end() ? 1 : found->second.visited;
}

// Walks up the parent lists, taking a holder once however many places it holds the shape in. A
// holder is higher than what it holds, so sorting by height puts a shape before its holders; grow
// and shrink need that order to have a shape's full total before passing it up.
std::vector<const btCompoundShape*> JMShapeNesting::withHolders(const btCompoundShape* compound) const {
  std::vector<const btCompoundShape*> found{compound};
  std::unordered_set<const btCompoundShape*> seen{compound};
  for (size_t at = 0; at < found.size(); ++at) {
    auto node = m_nodes.find(found[at]);
    if (node == m_nodes.end()) continue;
    for (const btCompoundShape* parent : node->second.parents) {
      if (seen.insert(parent).second) found.push_back(parent);
    }
  }
  std::stable_sort(found.begin(), found.end(), [this](auto* a, auto* b) { return heightOf(a) < heightOf(b); });
  return found;
}

// Fills `changes` with new totals, or returns the reason for refusal. Example: A holds B twice and
// both are otherwise empty, so their counts are 3 and 1. Adding a sphere to B gains B 1 and A 2,
// giving 5 and 2.
const char* JMShapeNesting::grow(const btCompoundShape* compound, const btCollisionShape* child,
                                 std::vector<Change>& changes) const {
  if (child == compound) return holdsCompound();
  std::vector<const btCompoundShape*> shapes = withHolders(compound);
  // What each compound gains, through every place it holds the one below.
  std::unordered_map<const btCompoundShape*, Change> gains;
  gains[compound] = {compound, heightOf(child) + 1, visitedOf(child)};
  for (const btCompoundShape* shape : shapes) {
    // If the child is already among the holders, adding it would close a loop.
    if (shape == child) return holdsCompound();
    Change gain = gains[shape];
    Change now{shape, std::max(heightOf(shape), gain.height), visitedOf(shape) + gain.visited};
    if (now.height > kMaxNesting) return tooDeep();
    if (now.visited > kMaxVisited) return tooLarge();
    changes.push_back(now);
    auto node = m_nodes.find(shape);
    if (node == m_nodes.end()) continue;
    // A parent is listed once per place it holds the shape, so repeats here are what multiply the
    // gain.
    for (const btCompoundShape* parent : node->second.parents) {
      Change& up = gains[parent];
      up.height = std::max(up.height, now.height + 1);
      // Past the bound is refused however far past: the count stays small.
      up.visited = std::min(up.visited + gain.visited, kMaxVisited + 1);
    }
  }
  return nullptr;
}

const char* JMShapeNesting::refusal(const btCompoundShape* compound,
                                    const btCollisionShape* child) const {
  std::vector<Change> changes;
  return grow(compound, child, changes);
}

void JMShapeNesting::added(const btCompoundShape* compound, const btCollisionShape* child) {
  std::vector<Change> changes;
  // Totals are written after the whole walk has succeeded, so a refused pair leaves the nodes as
  // they were.
  if (grow(compound, child, changes)) return;
  for (const Change& change : changes) {
    Node& node = m_nodes[change.compound];
    node.height = change.height;
    node.visited = change.visited;
  }
  if (const btCompoundShape* inner = asCompound(child)) m_nodes[inner].parents.push_back(compound);
}

void JMShapeNesting::shrink(const btCompoundShape* compound, int64_t visited) {
  std::unordered_map<const btCompoundShape*, int64_t> losses{{compound, visited}};
  for (const btCompoundShape* shape : withHolders(compound)) {
    auto node = m_nodes.find(shape);
    if (node == m_nodes.end()) continue;
    // Holders come after what they hold, so the loss is complete here, with one share for each
    // place.
    int64_t loss = losses[shape];
    node->second.visited -= loss;
    for (const btCompoundShape* parent : node->second.parents) losses[parent] += loss;
  }
}

int JMShapeNesting::heightFromChildren(const btCompoundShape* compound) const {
  int below = 0;
  for (int i = 0; i < compound->getNumChildShapes(); ++i) {
    below = std::max(below, heightOf(compound->getChildShape(i)));
  }
  return below + 1;
}

// Climbs until a height stays the same. A holder reached before another of its children was
// lowered is pushed again when that child changes, so the visiting order does not matter.
void JMShapeNesting::lowerFrom(const btCompoundShape* compound) {
  std::vector<const btCompoundShape*> pending{compound};
  while (!pending.empty()) {
    const btCompoundShape* shape = pending.back();
    pending.pop_back();
    auto node = m_nodes.find(shape);
    if (node == m_nodes.end()) continue;
    int height = heightFromChildren(shape);
    if (height == node->second.height) continue;
    node->second.height = height;
    for (const btCompoundShape* parent : node->second.parents) pending.push_back(parent);
  }
}

// Call this after Bullet has dropped the child, since heights are reread from the compound's
// current children, and while the child's own node still exists, since its count is what gets
// subtracted.
void JMShapeNesting::removed(const btCompoundShape* compound, const btCollisionShape* child) {
  shrink(compound, visitedOf(child));
  if (const btCompoundShape* inner = asCompound(child)) {
    auto node = m_nodes.find(inner);
    if (node != m_nodes.end()) {
      auto& parents = node->second.parents;
      auto* place = std::find(parents.begin(), parents.end(), compound);
      // One entry goes for the one place removed; the child may still be held in others.
      if (place != parents.end()) parents.erase(place);
    }
  }
  lowerFrom(compound);
}

// The children must still be alive, as their types are read here. Holders' totals are not
// adjusted, so the compound should already be out of them. A node left behind would be taken for
// that of a new compound at the same address.
void JMShapeNesting::forget(const btCompoundShape* compound) {
  for (int i = 0; i < compound->getNumChildShapes(); ++i) {
    const btCompoundShape* inner = asCompound(compound->getChildShape(i));
    auto node = inner ? m_nodes.find(inner) : m_nodes.end();
    if (node == m_nodes.end()) continue;
    node->second.parents.eraseIf([compound](const btCompoundShape* p) { return p == compound; });
  }
  m_nodes.erase(compound);
}

} // namespace zelo
