#include "JMShapeNesting.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace zelo {

namespace {

const btCompoundShape* asCompound(const btCollisionShape* shape) {
  if (!shape || shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return nullptr;
  return static_cast<const btCompoundShape*>(shape);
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

int JMShapeNesting::heightOf(const btCollisionShape* shape) const {
  if (!asCompound(shape)) return 0;
  auto found = m_nodes.find(shape);
  return found == m_nodes.end() ? 1 : found->second.height;
}

const char* JMShapeNesting::raise(const btCompoundShape* compound, int height,
                                  const btCollisionShape* child, Heights& raised) const {
  std::vector<std::pair<const btCompoundShape*, int>> pending{{compound, height}};
  while (!pending.empty()) {
    auto [shape, h] = pending.back();
    pending.pop_back();
    auto seen = raised.find(shape);
    int now = seen != raised.end() ? seen->second : heightOf(shape);
    if (h <= now) continue;
    if (shape == child) return "the child shape holds the compound";
    if (h > kMaxNesting) return tooDeep();
    raised[shape] = h;
    auto node = m_nodes.find(shape);
    if (node == m_nodes.end()) continue;
    for (const btCompoundShape* parent : node->second.parents) pending.emplace_back(parent, h + 1);
  }
  return nullptr;
}

const char* JMShapeNesting::refusal(const btCompoundShape* compound,
                                    const btCollisionShape* child) const {
  if (child == compound) return "the child shape holds the compound";
  Heights raised;
  return raise(compound, heightOf(child) + 1, child, raised);
}

void JMShapeNesting::added(const btCompoundShape* compound, const btCollisionShape* child) {
  Heights raised;
  if (raise(compound, heightOf(child) + 1, child, raised)) return;
  for (auto [shape, h] : raised) m_nodes[shape].height = h;
  if (const btCompoundShape* inner = asCompound(child)) m_nodes[inner].parents.push_back(compound);
}

int JMShapeNesting::heightFromChildren(const btCompoundShape* compound) const {
  int below = 0;
  for (int i = 0; i < compound->getNumChildShapes(); ++i) {
    below = std::max(below, heightOf(compound->getChildShape(i)));
  }
  return below + 1;
}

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

void JMShapeNesting::removed(const btCompoundShape* compound, const btCollisionShape* child) {
  if (const btCompoundShape* inner = asCompound(child)) {
    auto node = m_nodes.find(inner);
    if (node != m_nodes.end()) {
      auto& parents = node->second.parents;
      auto* place = std::find(parents.begin(), parents.end(), compound);
      if (place != parents.end()) parents.erase(place);
    }
  }
  lowerFrom(compound);
}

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
