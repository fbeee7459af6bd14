/*
 * Walks the flat layer list recursively: composeRange() sends canvases to drawCanvas() and groups
 * to drawGroup(), which calls it again for the members. A group's members go into the picture of
 * its depth, which is then blended into the group's own target. The weight passed down is 1 except
 * inside a group that got no picture, where it carries that group's opacity. m_screenDrawn is
 * shared by the whole walk and tells whether plain copying is still possible.
 */
#include "JMLayerCompositor.h"

#include <algorithm>

#include "JMDefaultFramebuffer.h"
#include "JMLog.h"

namespace zelo {

namespace {
// The texture bound to unit 0 and the active unit, put back when the
// picture is made: the script's state lives in the same context.
class TextureBindingScope {
public:
  TextureBindingScope() {
    glGetIntegerv(GL_ACTIVE_TEXTURE, &m_unit);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_texture);
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &m_unpackBuffer);
    // An unpack buffer left bound would make the null pointer given to glTexImage2D an offset into
    // it.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
  }
  ~TextureBindingScope() {
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(m_unpackBuffer));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_texture));
    glActiveTexture(static_cast<GLenum>(m_unit));
  }
  TextureBindingScope(const TextureBindingScope&) = delete;
  TextureBindingScope& operator=(const TextureBindingScope&) = delete;

private:
  GLint m_unit = GL_TEXTURE0, m_texture = 0, m_unpackBuffer = 0;
};
} // namespace

void JMLayerCompositor::compose(const std::vector<Layer>& layers, GLuint screen, int32_t screenWidth,
                                int32_t screenHeight) {
  m_screen = screen;
  m_screenWidth = screenWidth;
  m_screenHeight = screenHeight;
  m_screenDrawn = false;
  composeRange(layers, 0, layers.size(), screen, 0, 1);
}

void JMLayerCompositor::composeRange(const std::vector<Layer>& layers, size_t begin, size_t end, GLuint target,
                                     size_t depth, float weight) {
  for (size_t i = begin; i < end; ++i) {
    const Layer& layer = layers[i];
    if (layer.members < 0) {
      drawCanvas(layer, target, target == m_screen && !m_screenDrawn, weight);
      continue;
    }
    // The members follow their group, and the range's end caps a count that is too large. A group
    // at 2 with 3 members gives last 6; i becomes 5 and the loop goes on at 6.
    size_t last = std::min(end, i + 1 + static_cast<size_t>(layer.members));
    drawGroup(layers, i, last, target, depth, weight);
    i = last - 1;
  }
}

// The bottom layer of the screen, opaque, is copied as it is: the screen
// beneath it is cleared anyway.
void JMLayerCompositor::drawCanvas(const Layer& layer, GLuint target, bool copyAsIs, float weight) {
  float opacity = layer.opacity * weight;
  if (layer.source == 0 || opacity <= 0) return;
  // Set only past the check above, so a canvas that shows nothing does not cost the next one its
  // plain copy.
  if (target == m_screen) m_screenDrawn = true;
  // A bottom canvas below full opacity still needs the blender, as a blit cannot weigh colour.
  if (!copyAsIs || opacity < 1) {
    m_blender.blend(layer.source, layer.width, layer.height, layer.x, layer.y, layer.placedWidth,
                    layer.placedHeight, opacity, target);
    return;
  }
  bool sameSize = layer.placedWidth == layer.width && layer.placedHeight == layer.height;
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, layer.source);
  glBlitFramebuffer(0, 0, layer.width, layer.height, layer.x, layer.y, layer.x + layer.placedWidth,
                    layer.y + layer.placedHeight, GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
}

void JMLayerCompositor::drawGroup(const std::vector<Layer>& layers, size_t at, size_t end, GLuint target,
                                  size_t depth, float weight) {
  float opacity = layers[at].opacity * weight;
  if (opacity <= 0) return;
  const Picture* picture = depth < static_cast<size_t>(kMaxGroupDepth) ? clearedPicture(depth) : nullptr;
  // Without a picture the members go straight to the target, weighed by the product: a group of
  // 0.5 under a weight of 0.5 passes on 0.25. The depth stays, as no picture was taken.
  if (!picture) return composeRange(layers, at + 1, end, target, depth, opacity);
  // The members are drawn into the picture and do not set this, yet the group will cover the
  // screen, so later canvases must blend.
  if (target == m_screen) m_screenDrawn = true;
  composeRange(layers, at + 1, end, picture->framebuffer, depth + 1, 1);
  // The picture has the screen's size, so it is drawn at the origin unscaled.
  m_blender.blendTexture(picture->texture, 0, 0, picture->width, picture->height, false, opacity, target);
}

const JMLayerCompositor::Picture* JMLayerCompositor::clearedPicture(size_t depth) {
  if (m_screenWidth <= 0 || m_screenHeight <= 0) return nullptr;
  Picture& picture = m_pictures[depth];
  if (!picture.texture) {
    glGenTextures(1, &picture.texture);
    glGenFramebuffers(1, &picture.framebuffer);
  }
  // Bound on every call, as the clear at the end needs it even when the size has not changed.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, picture.framebuffer);
  if (picture.width != m_screenWidth || picture.height != m_screenHeight) {
    TextureBindingScope scope;
    glBindTexture(GL_TEXTURE_2D, picture.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_screenWidth, m_screenHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture.texture, 0);
    bool complete = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // A refused picture is kept as 0 x 0, so the next call allocates again.
    picture.width = complete ? m_screenWidth : 0;
    picture.height = complete ? m_screenHeight : 0;
    if (!complete) {
      JM_LOG_ERROR("JMLayerCompositor::clearedPicture no %dx%d group picture", m_screenWidth, m_screenHeight);
      return nullptr;
    }
  }
  // The picture still holds what the last group at this depth drew.
  JMDefaultFramebuffer::clearTo(0, 0, 0, 0);
  return &picture;
}

} // namespace zelo
