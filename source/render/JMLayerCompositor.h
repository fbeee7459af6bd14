#pragma once
// Composites the page's shown layers onto the screen as a browser
// composites its canvases: bottom first, each drawn over what lies
// beneath it. A group (an element of opacity below 1 that holds more than
// one shown canvas) is one layer: its members are drawn at full strength
// into a transparent picture of the screen's size, and that picture is
// then drawn once with the group's opacity, so members that overlap hide
// one another as they would in an opaque group. Groups nest, each in a
// picture of its own, down to kMaxGroupDepth; a group deeper than that
// weighs its members by its opacity instead (overlaps then show through).
//
// Thread: GL (the context must be current in every call).
#include <array>
#include <cstdint>
#include <vector>

#include <GLES3/gl3.h>

#include "JMLayerBlender.h"

namespace zelo {

class JMLayerCompositor {
public:
  // One entry of the shown list. A canvas: its framebuffer (0 shows
  // nothing), its picture's size and the rectangle it is drawn at in the
  // screen's pixels, rows from the bottom, weighed by opacity. A group:
  // members >= 0, the entries after it that belong to it (nested groups
  // and their members counted), and its opacity.
  struct Layer {
    GLuint source = 0;
    int32_t width = 0, height = 0, x = 0, y = 0, placedWidth = 0, placedHeight = 0;
    float opacity = 1;
    int32_t members = -1;
    bool operator==(const Layer&) const = default;
  };
  static constexpr int32_t kMaxGroupDepth = 8;

  // Draws the layers onto the screen framebuffer (screenWidth x
  // screenHeight), which the caller has cleared; the caller keeps its
  // framebuffer bindings and scissor test.
  void compose(const std::vector<Layer>& layers, GLuint screen, int32_t screenWidth, int32_t screenHeight);

private:
  struct Picture {
    GLuint texture = 0, framebuffer = 0;
    int32_t width = 0, height = 0;
  };
  void composeRange(const std::vector<Layer>& layers, size_t begin, size_t end, GLuint target, size_t depth,
                    float weight);
  void drawCanvas(const Layer& layer, GLuint target, bool copyAsIs, float weight);
  void drawGroup(const std::vector<Layer>& layers, size_t at, size_t end, GLuint target, size_t depth,
                 float weight);
  // The transparent picture a group at this depth is drawn into, bound for
  // drawing; null when GL refused it.
  const Picture* clearedPicture(size_t depth);

  JMLayerBlender m_blender;
  // One a depth, made at first use; never moved, as a group's picture
  // stays in use while those nested in it are drawn.
  std::array<Picture, kMaxGroupDepth> m_pictures{};
  GLuint m_screen = 0;
  int32_t m_screenWidth = 0, m_screenHeight = 0;
  // Whether a layer reached the screen yet in this composite.
  bool m_screenDrawn = false;
};

} // namespace zelo
