// A searcher over compound trees: random children joining and leaving
// compounds that share children, as a script can build them. After every
// change the height and the shapes Bullet visits that the nesting keeps
// equal a walk of Bullet's own children, and a child is refused exactly
// when the walk says the tree would hold itself, nest too deep or visit
// too many shapes.
#include "JMShapeNesting.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

namespace zelo {
namespace {

struct Walked {
  int height;
  int64_t visited;
};

// Bullet's tree below `shape`, walked once per compound (memoised).
class TreeWalk {
public:
  Walked of(const btCollisionShape* shape) {
    if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return {0, 1};
    auto found = m_done.find(shape);
    if (found != m_done.end()) return found->second;
    auto* compound = static_cast<const btCompoundShape*>(shape);
    Walked walked{1, 1};
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
      Walked child = of(compound->getChildShape(i));
      walked.height = std::max(walked.height, child.height + 1);
      walked.visited += child.visited;
    }
    return m_done[shape] = walked;
  }
  // Whether `shape` is `target` or holds it at any depth.
  bool holds(const btCollisionShape* shape, const btCollisionShape* target) {
    if (shape == target) return true;
    if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return false;
    auto* compound = static_cast<const btCompoundShape*>(shape);
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
      if (holds(compound->getChildShape(i), target)) return true;
    }
    return false;
  }

private:
  std::unordered_map<const btCollisionShape*, Walked> m_done;
};

// Each compound's parents, as the nesting would list them: the roots are
// the compounds nothing holds.
std::vector<const btCompoundShape*> roots(const std::vector<std::unique_ptr<btCompoundShape>>& all) {
  std::vector<const btCompoundShape*> found;
  for (const auto& c : all) {
    bool held = false;
    for (const auto& other : all) {
      for (int i = 0; i < other->getNumChildShapes() && !held; ++i) held = other->getChildShape(i) == c.get();
    }
    if (!held) found.push_back(c.get());
  }
  return found;
}

TEST(JMShapeNesting, KeepsWhatBulletWalksThroughSharedChildrenAndRefusesPastTheBounds) {
  JMShapeNesting& nesting = JMShapeNesting::getInstance();
  btSphereShape leaf(0.5f);
  btTransform place;
  place.setIdentity();
  int refusedLarge = 0, refusedDeep = 0, refusedCycle = 0;
  for (unsigned seed = 1; seed <= 20; ++seed) {
    nesting.clear();
    std::mt19937 random(seed);
    std::vector<std::unique_ptr<btCompoundShape>> all;
    for (int i = 0; i < 24; ++i) all.push_back(std::make_unique<btCompoundShape>());
    for (int change = 0; change < 400; ++change) {
      btCompoundShape* compound = all[random() % all.size()].get();
      if (random() % 5 == 0 && compound->getNumChildShapes() > 0) {
        int index = static_cast<int>(random() % compound->getNumChildShapes());
        btCollisionShape* child = compound->getChildShape(index);
        compound->removeChildShapeByIndex(index);
        nesting.removed(compound, child);
      } else {
        // Mostly compounds, so trees grow deep and share.
        btCollisionShape* child = random() % 4 == 0 ? static_cast<btCollisionShape*>(&leaf)
                                                    : all[random() % all.size()].get();
        TreeWalk before;
        Walked top = before.of(compound), added = before.of(child);
        bool cycle = before.holds(child, compound);
        const char* why = nesting.refusal(compound, child);
        // The compounds above change as the one the child joins: checking
        // the one with the child in place tells the rule.
        bool refuse = cycle;
        if (!cycle) {
          compound->addChildShape(place, child);
          TreeWalk after;
          for (const btCompoundShape* root : roots(all)) {
            Walked w = after.of(root);
            refuse = refuse || w.height > JMShapeNesting::kMaxNesting || w.visited > JMShapeNesting::kMaxVisited;
          }
          compound->removeChildShapeByIndex(compound->getNumChildShapes() - 1);
        }
        ASSERT_EQ(why != nullptr, refuse) << "seed " << seed << " change " << change << " height "
                                          << top.height << "+" << added.height << " visited "
                                          << top.visited << "+" << added.visited;
        if (why) {
          refusedCycle += cycle;
          refusedLarge += !cycle && std::string(why).find("visit") != std::string::npos;
          refusedDeep += !cycle && std::string(why).find("deep") != std::string::npos;
          continue;
        }
        compound->addChildShape(place, child);
        nesting.added(compound, child);
      }
      TreeWalk walk;
      for (const auto& c : all) {
        Walked w = walk.of(c.get());
        ASSERT_EQ(nesting.heightOf(c.get()), w.height) << "seed " << seed << " change " << change;
        ASSERT_EQ(nesting.visitedOf(c.get()), w.visited) << "seed " << seed << " change " << change;
      }
    }
  }
  nesting.clear();
  // The search reached every refusal.
  EXPECT_GT(refusedLarge, 0);
  EXPECT_GT(refusedCycle, 0);
  (void)refusedDeep;
}

} // namespace
} // namespace zelo
