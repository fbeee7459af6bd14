// Behaviour of the command target on a real context.
#include "GLFixture.h"

#include <cmath>
#include <cstring>

#include "IPixelReadback.h"
#include "JMEngineEnv.h"
#include "JMScreenPlacement.h"
#include "LogCapture.h"

namespace zelo::test {
namespace {

using ZeloGLTest = GLFixture;

GLint integer(GLenum name) {
  GLint v = 0;
  glGetIntegerv(name, &v);
  return v;
}

TEST_F(ZeloGLTest, BindFramebufferZeroBindsTheDefaultOne) {
  m_gl->createFramebuffer(3);
  m_gl->bindFramebuffer(GL_FRAMEBUFFER, 3);
  EXPECT_NE(integer(GL_FRAMEBUFFER_BINDING), 1);
  m_gl->bindFramebuffer(GL_FRAMEBUFFER, 0);
  EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), 1);
}

TEST_F(ZeloGLTest, ObjectTableGrowsAndEveryCreatedNameIsDeletedOnce) {
  GLuint first = m_gl->createTexture(10);
  ASSERT_EQ(m_objectIds.size(), 11u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(m_objectIds[i], 0u);
  EXPECT_EQ(m_objectIds[10], first);
  GLuint second = m_gl->createTexture(10);
  EXPECT_EQ(m_gl->trackedCount(), 2u);
  m_gl->deleteTexture(50); // beyond the table: nothing
  EXPECT_EQ(m_objectIds.size(), 11u);
  EXPECT_EQ(m_gl->trackedCount(), 2u);
  m_gl->deleteAllObjects();
  EXPECT_EQ(m_gl->trackedCount(), 0u);
  EXPECT_FALSE(glIsTexture(first));
  EXPECT_FALSE(glIsTexture(second));
}

TEST_F(ZeloGLTest, DeletedVertexArrayEntryIsCleared) {
  GLuint name = m_gl->createVertexArray(4);
  ASSERT_NE(name, 0u);
  m_gl->deleteVertexArray(4);
  EXPECT_EQ(m_objectIds[4], 0u);
  // A new object may reuse the name; binding the old id must not reach it.
  GLuint other = m_gl->createVertexArray(5);
  m_gl->bindVertexArray(4);
  EXPECT_EQ(integer(GL_VERTEX_ARRAY_BINDING), 0);
  EXPECT_EQ(m_gl->trackedCount(), 1u);
  (void)other;
}

TEST_F(ZeloGLTest, BoundBufferAndDrawGuards) {
  m_gl->createBuffer(1);
  m_gl->bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 1);
  EXPECT_EQ(m_gl->boundBuffer(), m_objectIds[1]);
  m_gl->bindBuffer(GL_ARRAY_BUFFER, 0);
  EXPECT_EQ(m_gl->boundBuffer(), 0u);
}

TEST_F(ZeloGLTest, IdZeroBindsNothingEvenWhenAnObjectWasMadeUnderIt) {
  m_gl->createTexture(0);
  m_gl->createVertexArray(1);
  m_gl->bindTexture(GL_TEXTURE_2D, 0);
  EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0);
  m_gl->deleteVertexArray(0);
  EXPECT_NE(m_objectIds[0], 0u);
}

// An id no getUniformLocation filled (a null location) writes nothing, as
// WebGL says, not the program's first uniform.
TEST_F(ZeloGLTest, UniformWithUnknownLocationIdSetsNothing) {
  StreamBuilder s;
  addProgram(s, "precision mediump float;\nuniform float u;\n"
                "void main() { gl_FragColor = vec4(u); }\n", 1);
  run(s);
  m_gl->uniform1f(77, 0.5f);
  m_gl->uniform1f(0, 0.5f);
  GLfloat value = 0;
  glGetUniformfv(m_objectIds[1], 0, &value);
  EXPECT_EQ(value, 0.0f);
}

TEST_F(ZeloGLTest, ViewportAndScissorOnTheMainFramebufferArePlaced) {
  int savedHeight = screenHeight;
  screenHeight = 1536;
  m_gl->setMainContextSize(1024, 768);
  JMScreenPlacement::set(2, 2, 0, 0);
  m_gl->bindFramebuffer(GL_FRAMEBUFFER, 0);
  GLint box[4];
  m_gl->viewport(0, 0, 100, 100);
  glGetIntegerv(GL_VIEWPORT, box);
  EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint>{0, 0, 200, 200}));
  JMScreenPlacement::set(2, 2, 0, 100);
  m_gl->viewport(0, 0, 100, 100);
  glGetIntegerv(GL_VIEWPORT, box);
  EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint>{0, -100, 200, 200}));
  m_gl->viewport(5, 5, 0, 100); // no call at all
  glGetIntegerv(GL_VIEWPORT, box);
  EXPECT_EQ(box[0], 0);
  m_gl->scissor(5, 5, 0, 100);
  glGetIntegerv(GL_SCISSOR_BOX, box);
  EXPECT_EQ(box[0], 10);
  // Another framebuffer: unchanged.
  m_gl->createFramebuffer(2);
  m_gl->bindFramebuffer(GL_FRAMEBUFFER, 2);
  m_gl->viewport(1, 2, 3, 4);
  glGetIntegerv(GL_VIEWPORT, box);
  EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint>{1, 2, 3, 4}));
  JMScreenPlacement::set(1, 1, 0, 0);
  screenHeight = savedHeight;
}

// The screen outside the engine's commands, as another painter would leave it.
void paintScreenGreen(const JMZeloGL& gl) {
  GLint bound = integer(GL_FRAMEBUFFER_BINDING);
  glBindFramebuffer(GL_FRAMEBUFFER, gl.screenFramebuffer());
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
}

// The shown canvas goes to the screen again only after a command ran or
// when its place changed: a frame that ran nothing copies nothing.
TEST_F(ZeloGLTest, TheShownFramebufferIsCopiedAgainOnlyAfterCommandsOrAMove) {
  int savedWidth = screenWidth, savedHeight = screenHeight;
  screenWidth = kSize;
  screenHeight = kSize;
  m_gl->setMainContextSize(kSize, kSize);
  m_gl->createFramebuffer(2);
  m_gl->createRenderbuffer(3);
  m_gl->bindRenderbuffer(GL_RENDERBUFFER, 3);
  m_gl->renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSize, kSize);
  m_gl->bindFramebuffer(GL_FRAMEBUFFER, 2);
  m_gl->framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 3);
  m_gl->showLayers(1);
  m_gl->placeLayer(0, 2, kSize, kSize, 0, 0, kSize, kSize, 1);
  StreamBuilder red;
  red.op(glcmd::bindFramebuffer, {GL_FRAMEBUFFER, 2}).op(glcmd::clearColor).floats({1, 0, 0, 1}).op(glcmd::clear, {0x4000});
  run(red);
  const std::vector<unsigned char> kRed = {255, 0, 0, 255}, kGreen = {0, 255, 0, 255};
  const int32_t middle = kSize / 2;
  m_gl->copyShownFramebuffer();
  EXPECT_EQ(pixelAt(middle, middle), kRed);
  paintScreenGreen(*m_gl);
  m_gl->copyShownFramebuffer();
  EXPECT_EQ(pixelAt(middle, middle), kGreen) << "nothing ran: no copy";
  StreamBuilder noDraw;
  noDraw.op(glcmd::clearColor).floats({0, 0, 1, 1});
  run(noDraw);
  m_gl->copyShownFramebuffer();
  EXPECT_EQ(pixelAt(middle, middle), kRed) << "a command ran";
  paintScreenGreen(*m_gl);
  JMScreenPlacement::set(1, 1, 0, 1);
  m_gl->copyShownFramebuffer();
  EXPECT_EQ(pixelAt(middle, middle), kRed) << "the place changed";
  JMScreenPlacement::set(1, 1, 0, 0);
  screenWidth = savedWidth;
  screenHeight = savedHeight;
}

// A canvas-sized framebuffer of the given id (its colour the id + 1),
// cleared to a premultiplied colour.
void canvasFramebuffer(JMZeloGL& gl, int32_t id, int32_t width, int32_t height, std::vector<float> colour) {
  gl.createFramebuffer(id);
  gl.createRenderbuffer(id + 1);
  gl.bindRenderbuffer(GL_RENDERBUFFER, id + 1);
  gl.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  gl.bindFramebuffer(GL_FRAMEBUFFER, id);
  gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, id + 1);
  glClearColor(colour[0], colour[1], colour[2], colour[3]);
  glClear(GL_COLOR_BUFFER_BIT);
}

// Layers are composited bottom first, each where the page put it: a half
// transparent layer lets the one beneath show through, as does an opaque
// one of opacity 0.5 (an opacity out of 0..1 is refused), one placed
// larger than its picture is scaled, and the script's GL state is as it
// was.
TEST_F(ZeloGLTest, LayersAreCompositedInOrderWhereThePagePutThem) {
  int savedWidth = screenWidth, savedHeight = screenHeight;
  screenWidth = kSize;
  screenHeight = kSize;
  canvasFramebuffer(*m_gl, 2, kSize, kSize, {0, 1, 0, 1});
  canvasFramebuffer(*m_gl, 4, 8, 8, {0.5f, 0, 0, 0.5f});
  canvasFramebuffer(*m_gl, 6, 4, 4, {0, 0, 1, 1});
  canvasFramebuffer(*m_gl, 8, 8, 8, {0, 0, 1, 1});
  glEnable(GL_BLEND);
  glBlendFunc(GL_DST_COLOR, GL_ZERO);
  glViewport(1, 2, 3, 4);
  m_gl->showLayers(4);
  m_gl->placeLayer(0, 2, kSize, kSize, 0, 0, kSize, kSize, 1);
  m_gl->placeLayer(1, 4, 8, 8, 16, 8, 8, 8, 1);
  m_gl->placeLayer(2, 6, 4, 4, 40, 40, 16, 16, 1);
  m_gl->placeLayer(3, 8, 8, 8, 0, 48, 8, 8, 0.5f);
  for (float refused : {std::nanf(""), 1.5f, -0.5f}) m_gl->placeLayer(3, 8, 8, 8, 0, 48, 8, 8, refused);
  m_gl->copyShownFramebuffer();
  const std::vector<unsigned char> green = {0, 255, 0, 255}, blue = {0, 0, 255, 255};
  struct Point {
    int32_t x, top;
    std::vector<unsigned char> colour;
  } points[] = {{2, 2, green}, {15, 10, green}, {24, 10, green}, {40, 39, green}, {56, 56, green},
                {40, 40, blue}, {55, 55, blue}};
  for (const Point& p : points) EXPECT_EQ(pixelAt(p.x, p.top), p.colour) << p.x << "," << p.top;
  for (auto [x, top] : {std::pair{16, 8}, std::pair{23, 15}}) {
    std::vector<unsigned char> mixed = pixelAt(x, top);
    EXPECT_NEAR(mixed[0], 128, 2) << x << "," << top;
    EXPECT_NEAR(mixed[1], 128, 2) << x << "," << top;
    EXPECT_EQ(mixed[2], 0) << x << "," << top;
  }
  for (auto [x, top] : {std::pair{0, 48}, std::pair{7, 55}}) {
    std::vector<unsigned char> faded = pixelAt(x, top);
    EXPECT_EQ(faded[0], 0) << x << "," << top;
    EXPECT_NEAR(faded[1], 128, 2) << x << "," << top;
    EXPECT_NEAR(faded[2], 128, 2) << x << "," << top;
  }
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_DST_COLOR);
  GLint box[4];
  glGetIntegerv(GL_VIEWPORT, box);
  EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint>{1, 2, 3, 4}));
  m_gl->showLayers(0);
  m_gl->copyShownFramebuffer();
  EXPECT_EQ(pixelAt(40, 40), (std::vector<unsigned char>{0, 0, 0, 255})) << "no layer: black";
  screenWidth = savedWidth;
  screenHeight = savedHeight;
}

// A group is one picture weighed once by its opacity: members that
// overlap hide one another inside it, groups nest, a group of opacity 0
// shows nothing, a group of one is its member weighed, an entry that shows
// nothing keeps its place in the count, and a group reaching past the
// shown layers is refused (its members are then drawn on their own).
// Every layer covers the whole screen; the middle pixel is read.
TEST_F(ZeloGLTest, GroupsOfLayersAreCompositedAsOnePicture) {
  int savedWidth = screenWidth, savedHeight = screenHeight;
  screenWidth = kSize;
  screenHeight = kSize;
  const int32_t red = 2, green = 4, blue = 6, white = 8, none = 0;
  canvasFramebuffer(*m_gl, red, kSize, kSize, {1, 0, 0, 1});
  canvasFramebuffer(*m_gl, green, kSize, kSize, {0, 1, 0, 1});
  canvasFramebuffer(*m_gl, blue, kSize, kSize, {0, 0, 1, 1});
  canvasFramebuffer(*m_gl, white, kSize, kSize, {1, 1, 1, 1});
  // A layer's framebuffer, or a group of so many members (members >= 0).
  struct Entry {
    int32_t framebuffer;
    float opacity = 1;
    int32_t members = -1;
  };
  auto group = [](int32_t members, float opacity) { return Entry{0, opacity, members}; };
  struct Case {
    const char* name;
    std::vector<Entry> entries;
    std::vector<int> colour;
  };
  // Nine groups one in another, the outermost of 0.6 and the innermost of
  // 0.5 holding red under blue: the ninth is past the deepest picture and
  // weighs its members instead, so its red shows through.
  std::vector<Entry> deep;
  for (int32_t d = 0; d < 9; ++d) deep.push_back(group(10 - d, d == 0 ? 0.6f : d == 8 ? 0.5f : 1));
  deep.push_back({red});
  deep.push_back({blue});
  Case cases[] = {
      {"two overlapping in a group of 0.6", {group(2, 0.6f), {red}, {blue}}, {0, 0, 153}},
      {"the same weighed one by one", {{red, 0.6f}, {blue, 0.6f}}, {61, 0, 153}},
      {"a group of 2/3 in a group of 0.6 over red",
       {group(4, 0.6f), {red}, group(2, 2.0f / 3), {green}, {blue}}, {51, 0, 102}},
      {"a group of opacity 0", {{green}, group(2, 0), {red}, {blue}}, {0, 255, 0}},
      {"a group of one", {group(1, 0.6f), {white}}, {153, 153, 153}},
      {"a group over an opaque layer", {{green}, group(2, 0.6f), {red}, {blue}}, {0, 102, 153}},
      {"a member that shows nothing keeps its place", {group(2, 0.6f), {red}, {none}, {blue, 0.2f}}, {122, 0, 51}},
      {"a group past the last layer is refused", {group(5, 0.6f), {red}, {blue, 0.6f}}, {102, 0, 153}},
      {"groups nested past the deepest picture", deep, {38, 0, 77}},
  };
  for (const Case& c : cases) {
    m_gl->showLayers(static_cast<int32_t>(c.entries.size()));
    for (size_t i = 0; i < c.entries.size(); ++i) {
      const Entry& e = c.entries[i];
      int32_t index = static_cast<int32_t>(i);
      if (e.members >= 0) m_gl->placeLayerGroup(index, e.members, e.opacity);
      else m_gl->placeLayer(index, e.framebuffer, kSize, kSize, 0, 0, kSize, kSize, e.opacity);
    }
    m_gl->copyShownFramebuffer();
    std::vector<unsigned char> got = pixelAt(kSize / 2, kSize / 2);
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(got[k], c.colour[k], 2) << c.name << " channel " << k;
  }
  m_gl->showLayers(0);
  screenWidth = savedWidth;
  screenHeight = savedHeight;
}

TEST_F(ZeloGLTest, DepthStencilRenderbufferIsStoredAs24And8) {
  m_gl->createRenderbuffer(1);
  m_gl->bindRenderbuffer(GL_RENDERBUFFER, 1);
  m_gl->renderbufferStorage(GL_RENDERBUFFER, 34041, 4, 4);
  EXPECT_EQ(m_gl->getRenderbufferParameter(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT),
            GL_DEPTH24_STENCIL8);
}

class CapturedPixels : public IPixelReadback {
public:
  void getPixelsRenderToJS(std::vector<unsigned char> p, int32_t w, int32_t h, int32_t object,
                           int32_t function) override {
    pixels = std::move(p);
    calls.push_back({w, h, object, function});
  }
  std::vector<unsigned char> pixels;
  std::vector<std::vector<int32_t>> calls;
};

TEST_F(ZeloGLTest, ReadPixelsToCallbackConvertsToTheAskedFormat) {
  CapturedPixels sink;
  m_gl->setPixelReadback(&sink);
  m_gl->bindFramebuffer(GL_FRAMEBUFFER, 0);
  m_gl->clearColor(1.0f, 0.0f, 1.0f, 0.2f);
  m_gl->clear(GL_COLOR_BUFFER_BIT);
  struct Case {
    GLenum format, type;
    std::vector<unsigned char> first;
  } cases[] = {
      {GL_RGBA, GL_UNSIGNED_BYTE, {255, 0, 255, 51}},
      {GL_RGB, GL_UNSIGNED_BYTE, {255, 0, 255}},
      {GL_ALPHA, GL_UNSIGNED_BYTE, {51}},
      {GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {0x1F, 0xF8}},
      {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, {0xF3, 0xF0}},
  };
  for (const Case& c : cases) {
    m_gl->readPixelsToCallback(1, 1, 3, 2, c.format, c.type, 8, 9);
    ASSERT_FALSE(sink.calls.empty());
    EXPECT_EQ(sink.calls.back(), (std::vector<int32_t>{3, 2, 8, 9}));
    size_t per = c.first.size();
    ASSERT_EQ(sink.pixels.size(), per * 6) << c.format << " " << c.type;
    EXPECT_EQ(std::vector<unsigned char>(sink.pixels.begin(), sink.pixels.begin() + per), c.first);
  }
  m_gl->readPixelsToCallback(0, 0, 1, 1, GL_RGBA, GL_FLOAT, 1, 1);
  ASSERT_EQ(sink.pixels.size(), 16u);
  float red = 0;
  std::memcpy(&red, sink.pixels.data(), 4);
  EXPECT_EQ(red, 1.0f);
  size_t calls = sink.calls.size();
  LogCapture log(1);
  m_gl->readPixelsToCallback(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_SHORT_5_6_5, 1, 1);
  m_gl->readPixelsToCallback(0, 0, 1, 1, GL_LUMINANCE, GL_UNSIGNED_BYTE, 1, 1);
  m_gl->readPixelsToCallback(-1, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, 1, 1);
  EXPECT_EQ(sink.calls.size(), calls);
  EXPECT_TRUE(log.contains("ZeloGL Invalid operation"));
  EXPECT_TRUE(log.contains("ZeloGL Invalid parameter"));
}

TEST_F(ZeloGLTest, FlipTextureYFlipsTheNamedTextureAndRestoresBindings) {
  const unsigned char rows[] = {255, 0, 0, 255, 0, 0, 255, 255};
  m_gl->createTexture(1);
  m_gl->createTexture(2);
  m_gl->bindTexture(GL_TEXTURE_2D, 1);
  m_gl->texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, rows, 8);
  m_gl->bindTexture(GL_TEXTURE_2D, 2);
  m_gl->flipTextureY(1, 2, 1);
  EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(m_objectIds[2]));
  EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), 1);
  // Read texture 1 back through a framebuffer of our own.
  GLuint fb = 0;
  glGenFramebuffers(1, &fb);
  glBindFramebuffer(GL_FRAMEBUFFER, fb);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_objectIds[1], 0);
  unsigned char back[8] = {};
  glReadPixels(0, 0, 1, 2, GL_RGBA, GL_UNSIGNED_BYTE, back);
  glDeleteFramebuffers(1, &fb);
  glBindFramebuffer(GL_FRAMEBUFFER, 1);
  EXPECT_EQ(std::vector<unsigned char>(back, back + 8),
            (std::vector<unsigned char>{0, 0, 255, 255, 255, 0, 0, 255}));
}

TEST_F(ZeloGLTest, GetErrorLogsTheCode) {
  LogCapture log(1);
  m_gl->enable(0x1234);
  EXPECT_EQ(m_gl->getError(), static_cast<GLenum>(GL_INVALID_ENUM));
  EXPECT_TRUE(log.contains("GL_ERROR (0x500)"));
}

} // namespace
} // namespace zelo::test
