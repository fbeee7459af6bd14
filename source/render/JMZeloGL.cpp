/*
 * Carries out a script's WebGL-style commands on OpenGL ES. The script names objects by integer
 * ids; creating one stores its GL name and kind in tables, and later calls turn the id back into a
 * name. Buffer, vertex array and draw calls are checked against bookkeeping objects before GL sees
 * them, and a refusal is kept until getError hands it over. Storage for buffers, textures and
 * renderbuffers is charged to a memory ledger before GL makes it. Layers announced by showLayers
 * are filled in by placeLayer and placeLayerGroup, then put on the screen by copyShownFramebuffer.
 * The GL context must be current on the calling thread.
 */
#include "JMZeloGL.h"

#include <GLES2/gl2ext.h>
// For the size of a texture level; GL ES 3.1, which every context here has.
#include <GLES3/gl31.h>

#include <cstdlib>
#include <cstring>

#include "IImageManager.h"
#include "IPerfOverlay.h"
#include "IPixelReadback.h"
#include "JMArrayBufferManager.h"
#include "JMDefaultFramebuffer.h"
#include "JMGLQueryValues.h"
#include "JMImageTokens.h"
#include "JMLog.h"
#include "JMMemoryBudget.h"
#include "JMTexturePixels.h"
#include "JMWebGLPlus.h"
#include "JMScreenPlacement.h"
#include "JMEngineEnv.h"
#include "JMZeloGLDispatch.h"

namespace zelo {

namespace {
// Set by the constructor, so the newest target wins; the destructor clears it only if it still
// points at the target being destroyed.
JMZeloGL* g_current = nullptr;

// These wrappers give GL's deleters, some of which take a count and a pointer, one signature, so
// that deleteTracked and deleteNames can take any of them as a plain function pointer.
void deleteTextureName(GLuint n) { glDeleteTextures(1, &n); }
void deleteFramebufferName(GLuint n) { glDeleteFramebuffers(1, &n); }
void deleteProgramName(GLuint n) { glDeleteProgram(n); }
void deleteShaderName(GLuint n) { glDeleteShader(n); }
void deleteRenderbufferName(GLuint n) { glDeleteRenderbuffers(1, &n); }
void deleteBufferName(GLuint n) { glDeleteBuffers(1, &n); }
void deleteVertexArrayName(GLuint n) { glDeleteVertexArrays(1, &n); }

// Locations of the attributes a linked program reads, one bit each; a
// matrix takes one location per column.
uint32_t consumedAttribs(GLuint program) {
  GLint count = 0, longest = 0;
  glGetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &count);
  glGetProgramiv(program, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &longest);
  // GL's longest length already counts the terminator and is 0 for a program without attributes;
  // the clamp and the extra byte keep the buffer non-empty in that case too.
  std::vector<char> name(static_cast<size_t>(longest > 0 ? longest : 1) + 1);
  uint32_t mask = 0;
  for (GLint i = 0; i < count; ++i) {
    GLint size = 0;
    GLenum type = 0;
    glGetActiveAttrib(program, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()), nullptr,
                      &size, &type, name.data());
    GLint location = glGetAttribLocation(program, name.data());
    // Built-in inputs such as gl_VertexID can be listed as active but have no location; shifting
    // by -1 would be undefined.
    if (location < 0) continue;
    // A mat4 at location 2 takes locations 2 to 5, so it sets the bits 0x3C; types not named here
    // take one location.
    int columns = type == GL_FLOAT_MAT2 ? 2 : type == GL_FLOAT_MAT3 ? 3 : type == GL_FLOAT_MAT4 ? 4 : 1;
    for (int c = 0; c < columns * (size > 0 ? size : 1); ++c) {
      // The mask has 32 bits, and a shift by 32 or more is undefined, so higher locations are left
      // out.
      if (location + c < 32) mask |= 1u << (location + c);
    }
  }
  return mask;
}

// Adapts GL's count-and-pointer generators to return one name; the result stays 0 if GL writes
// nothing.
template <typename Gen>
GLuint genOne(Gen gen) {
  GLuint name = 0;
  gen(1, &name);
  return name;
}
} // namespace

// The pointers are kept, not owned: the destructor frees none of them. objectIds and locationIds
// must not be null, since the id lookups dereference them directly, while images and arrayBuffers
// may be null because their users test for it.
JMZeloGL::JMZeloGL(int32_t mainWidth, int32_t mainHeight, JMArrayBufferManager* arrayBuffers,
                   IImageManager* images, std::vector<uint32_t>* objectIds,
                   std::vector<int32_t>* locationIds, JMRegister* registers,
                   JMWebGLPlus* webGLPlus)
    : m_pWebGLPlus(webGLPlus), m_pImageManager(images), m_pArrayBufferManager(arrayBuffers),
      m_pRegister(registers), m_pObjectIds(objectIds), m_pLocationIds(locationIds),
      m_nMainContextWidth(mainWidth), m_nMainContextHeight(mainHeight) {
  for (NameSet* names : {&m_textureNames, &m_framebufferNames, &m_programNames, &m_shaderNames,
                         &m_renderbufferNames, &m_bufferNames, &m_vertexArrayNames}) {
    names->max_load_factor(1.0f);
  }
  g_current = this;
}

// The body deletes no GL objects; that is the work of deleteAllObjects, which has to be called
// while the context is still current.
JMZeloGL::~JMZeloGL() {
  // A newer target may have taken the place already, and then it must stay current.
  if (g_current == this) g_current = nullptr;
  // The module outlives the target: leave it no setter that points here.
  if (m_pBoundSetters && JMWebGLPlus::instanceIfAny() == m_pBoundSetters &&
      m_pBoundSetters->setterOwner() == this) {
    // Assigning a fresh set drops the lambdas made by bindUniformSetters, each of which holds a
    // raw pointer to this target. The owner test above keeps a later target's setters from being
    // wiped.
    m_pBoundSetters->setters() = JMUniformSetters();
    m_pBoundSetters->setSetterOwner(nullptr);
  }
}

JMZeloGL* JMZeloGL::current() { return g_current; }

// ---- ids ------------------------------------------------------------------

bool JMZeloGL::checkId(int64_t id, const char* caller) const {
  // Ids index tables that grow to the highest id used, so the upper limit also bounds how large
  // one call can make them. Methods that store under an id call this first.
  if (id >= 0 && id < kMaxId) return true;
  logError("JMZeloGL::%s refused id %lld", caller, static_cast<long long>(id));
  return false;
}

// Returns 0, GL's name for no object, when the id is out of range, was never created, was deleted,
// or belongs to another kind. The kind test keeps, say, a texture id from reaching a buffer call
// as a number that happens to be a live buffer name.
GLuint JMZeloGL::objectName(int32_t id, Kind kind) const {
  if (id < 0 || static_cast<size_t>(id) >= m_pObjectIds->size()) return 0;
  // The kind table has its own length: deleteAllObjects empties it and leaves the old names in the
  // id table. Those leftovers then fail this test and read as 0.
  if (static_cast<size_t>(id) >= m_idKinds.size() || m_idKinds[id] != kind) return 0;
  return (*m_pObjectIds)[id];
}

// Separates the two meanings of a zero name. Id 0 is a request to unbind, so it succeeds with name
// 0; any other id that resolves to 0 is an error, recorded here, and the caller only has to
// return.
bool JMZeloGL::boundName(int32_t id, Kind kind, const char* caller, GLuint& name) {
  name = id == 0 ? 0 : objectName(id, kind);
  if (id == 0 || name != 0) return true;
  recordError(GL_INVALID_OPERATION, caller);
  return false;
}

// -1 for an id no getUniformLocation filled: GL ignores location -1, where
// 0 would write the program's first uniform.
GLint JMZeloGL::location(uint32_t locationId) const {
  // The id is unsigned, so a negative script value arrives as a huge number and is caught by this
  // test as well.
  if (locationId >= m_pLocationIds->size()) return -1;
  return (*m_pLocationIds)[locationId];
}

// Enters a new object in both places: the set of GL names that deleteAllObjects walks, and the id
// tables that objectName reads. The id must have passed checkId, because it is used as an index
// without another test.
GLuint JMZeloGL::track(NameSet& names, Kind kind, int32_t id, GLuint name) {
  names[name] = 1;
  // The tables grow only as far as needed, and gaps are filled with name 0 and no kind. Storing id
  // 5 in an empty table makes six entries, of which 0 to 4 still resolve to no object.
  if (static_cast<size_t>(id) >= m_pObjectIds->size()) m_pObjectIds->resize(id + 1, 0);
  if (static_cast<size_t>(id) >= m_idKinds.size()) m_idKinds.resize(id + 1, Kind::none);
  (*m_pObjectIds)[id] = name;
  m_idKinds[id] = kind;
  return name;
}

// Clears both table entries and returns the name they held. A second delete of the same id gets 0
// and so does nothing, rather than deleting a name GL may have given to a newer object.
GLuint JMZeloGL::forget(int32_t id, Kind kind) {
  GLuint name = objectName(id, kind);
  if (name != 0) {
    (*m_pObjectIds)[id] = 0;
    m_idKinds[id] = Kind::none;
  }
  return name;
}

size_t JMZeloGL::trackedCount() const {
  return m_textureNames.size() + m_framebufferNames.size() + m_programNames.size() +
         m_shaderNames.size() + m_renderbufferNames.size() + m_bufferNames.size() +
         m_vertexArrayNames.size();
}

// ---- creating and deleting ------------------------------------------------

GLuint JMZeloGL::createBuffer(int32_t id) {
  if (!checkId(id, "createBuffer")) return 0;
  GLuint name = track(m_bufferNames, Kind::buffer, id, genOne(glGenBuffers));
  // bindBuffer asks m_vertexArrays to accept the name before GL is called, so the table has to
  // hear of the buffer as soon as it exists.
  m_vertexArrays.bufferCreated(name);
  return name;
}

GLuint JMZeloGL::createFramebuffer(int32_t id) {
  if (!checkId(id, "createFramebuffer")) return 0;
  return track(m_framebufferNames, Kind::framebuffer, id, genOne(glGenFramebuffers));
}

GLuint JMZeloGL::createProgram(int32_t id) {
  if (!checkId(id, "createProgram")) return 0;
  return track(m_programNames, Kind::program, id, glCreateProgram());
}

GLuint JMZeloGL::createRenderbuffer(int32_t id) {
  if (!checkId(id, "createRenderbuffer")) return 0;
  return track(m_renderbufferNames, Kind::renderbuffer, id, genOne(glGenRenderbuffers));
}

GLuint JMZeloGL::createShader(int32_t id, GLenum type) {
  if (!checkId(id, "createShader")) return 0;
  return track(m_shaderNames, Kind::shader, id, glCreateShader(type));
}

GLuint JMZeloGL::createTexture(int32_t id) {
  if (!checkId(id, "createTexture")) return 0;
  return track(m_textureNames, Kind::texture, id, genOne(glGenTextures));
}

GLuint JMZeloGL::createVertexArray(int32_t id) {
  if (!checkId(id, "createVertexArray")) return 0;
  GLuint name = track(m_vertexArrayNames, Kind::vertexArray, id, genOne(glGenVertexArrays));
  // bindVertexArrayName relies on this entry: a name the table does not know is refused there.
  m_vertexArrays.vertexArrayCreated(name);
  return name;
}

// Shared tail of the delete methods: the id is cleared, then the name leaves its set, then GL
// deletes it. Once the id is cleared the name can't be looked up again, so callers tell the other
// books about it before calling this.
void JMZeloGL::deleteTracked(int32_t id, Kind kind, NameSet& names, void (*deleteOne)(GLuint)) {
  GLuint name = forget(id, kind);
  if (name == 0) return;
  names.erase(name);
  deleteOne(name);
}

void JMZeloGL::deleteBuffer(int32_t id) {
  GLuint name = objectName(id, Kind::buffer);
  if (name == 0) return;
  // GL drops the binding of a deleted buffer in the current context by itself; the copy kept here
  // has to follow.
  if (name == m_nBoundBuffer) m_nBoundBuffer = 0;
  m_vertexArrays.bufferDeleted(name);
  m_arrayHolds.bufferDeleted(name);
  m_memory.drop(JMGpuMemoryLedger::Kind::buffer, name);
  deleteTracked(id, Kind::buffer, m_bufferNames, deleteBufferName);
}

void JMZeloGL::deleteFramebuffer(int32_t id) {
  GLuint name = objectName(id, Kind::framebuffer);
  if (name != 0) m_attachments.framebufferDeleted(name);
  deleteTracked(id, Kind::framebuffer, m_framebufferNames, deleteFramebufferName);
}

// GL keeps a program that is in use alive until another one replaces it, so m_nCurrentProgram is
// left alone here.
void JMZeloGL::deleteProgram(int32_t id) {
  // objectName gives 0 for an id that is no program, and erasing 0 is harmless: linkProgram stores
  // masks only for programs that linked.
  m_programAttribs.erase(objectName(id, Kind::program));
  deleteTracked(id, Kind::program, m_programNames, deleteProgramName);
}

void JMZeloGL::deleteRenderbuffer(int32_t id) {
  GLuint name = objectName(id, Kind::renderbuffer);
  if (name == 0) return;
  // The attachment book and the memory ledger go by GL name, so both are told while the id still
  // resolves.
  m_attachments.objectDeleted(JMGpuMemoryLedger::Kind::renderbuffer, name);
  m_memory.drop(JMGpuMemoryLedger::Kind::renderbuffer, name);
  deleteTracked(id, Kind::renderbuffer, m_renderbufferNames, deleteRenderbufferName);
}

void JMZeloGL::deleteShader(int32_t id) { deleteTracked(id, Kind::shader, m_shaderNames, deleteShaderName); }

void JMZeloGL::deleteTexture(int32_t id) {
  GLuint name = objectName(id, Kind::texture);
  if (name == 0) return;
  m_attachments.objectDeleted(JMGpuMemoryLedger::Kind::texture, name);
  m_memory.drop(JMGpuMemoryLedger::Kind::texture, name);
  deleteTracked(id, Kind::texture, m_textureNames, deleteTextureName);
}

void JMZeloGL::deleteVertexArray(int32_t id) {
  // Id 0 means the default vertex array, which GL doesn't let anyone delete.
  if (id == 0) return;
  // The entry is cleared too: a later bind of the id must not reach a name
  // GL may hand out again for something else.
  GLuint name = forget(id, Kind::vertexArray);
  if (name == 0) return;
  // GL falls back to the default array when the bound one is deleted. The books and the name set
  // are brought in line after the call; the id was already cleared by forget.
  glDeleteVertexArrays(1, &name);
  m_vertexArrays.vertexArrayDeleted(name);
  m_arrayHolds.vertexArrayDeleted(name);
  untrackVertexArray(name);
}

// The untrack methods only take a name out of its set, so that deleteAllObjects won't delete it.
// They neither call GL nor clear the id that points at the name.
void JMZeloGL::untrackTexture(GLuint name) { m_textureNames.erase(name); }
void JMZeloGL::untrackFramebuffer(GLuint name) { m_framebufferNames.erase(name); }
void JMZeloGL::untrackProgram(GLuint name) {
  m_programNames.erase(name);
  m_programAttribs.erase(name);
}
void JMZeloGL::untrackShader(GLuint name) { m_shaderNames.erase(name); }
void JMZeloGL::untrackRenderbuffer(GLuint name) { m_renderbufferNames.erase(name); }
void JMZeloGL::untrackBuffer(GLuint name) { m_bufferNames.erase(name); }
void JMZeloGL::untrackVertexArray(GLuint name) { m_vertexArrayNames.erase(name); }

// The set is emptied after the walk, since erasing entries during it would invalidate the loop's
// iterator.
void JMZeloGL::deleteNames(NameSet& names, void (*deleteOne)(GLuint)) {
  for (const auto& entry : names) deleteOne(entry.first);
  names.clear();
}

// Returns the target to an empty state: every tracked name is deleted by GL, and then the books
// that describe those objects are reset. It works from the name sets and not from the ids, so an
// object whose id was reused for another is deleted as well.
void JMZeloGL::deleteAllObjects() {
  m_bFlipY = 0;
  m_nBoundBuffer = 0;
  m_nCurrentProgram = 0;
  deleteNames(m_textureNames, deleteTextureName);
  deleteNames(m_framebufferNames, deleteFramebufferName);
  deleteNames(m_programNames, deleteProgramName);
  m_programAttribs.clear();
  deleteNames(m_shaderNames, deleteShaderName);
  deleteNames(m_renderbufferNames, deleteRenderbufferName);
  deleteNames(m_bufferNames, deleteBufferName);
  deleteNames(m_vertexArrayNames, deleteVertexArrayName);
  m_memory.dropAll();
  m_attachments.reset();
  m_arrayHolds.reset();
  // With the kinds gone every old id resolves to 0, although the id table itself keeps its stale
  // names.
  m_idKinds.clear();
  m_error = GL_NO_ERROR;
  // The default vertex array outlives the objects: no attribute of it may
  // stay enabled without a buffer.
  ensureAttribCount();
  // Enable flags and divisors belong to the bound vertex array, so the default one has to be bound
  // before the loop below can reach its state.
  glBindVertexArray(0);
  for (GLuint i = 0; i < m_vertexArrays.attribCount(); ++i) {
    glDisableVertexAttribArray(i);
    glVertexAttribDivisor(i, 0);
  }
  m_vertexArrays.reset();
}

// ---- binding --------------------------------------------------------------

void JMZeloGL::bindBuffer(GLenum target, int32_t bufferId) {
  GLuint name = 0;
  if (!checkId(bufferId, "bindBuffer") || !boundName(bufferId, Kind::buffer, "bindBuffer", name)) {
    return;
  }
  // Only these two targets are followed by the bookkeeping. Any other target, a uniform buffer for
  // example, is refused instead of being bound unseen.
  if (target != GL_ARRAY_BUFFER && target != GL_ELEMENT_ARRAY_BUFFER) {
    return recordError(GL_INVALID_ENUM, "bindBuffer");
  }
  // An id that names no live buffer binds nothing: GL would make a buffer
  // of any name, out of the table's sight.
  if (!m_vertexArrays.bindBuffer(target, name)) {
    return recordError(GL_INVALID_OPERATION, "bindBuffer");
  }
  // Holds the last buffer bound to either target, not one per target.
  m_nBoundBuffer = name;
  // The element binding is part of the vertex array's state in GL, so it is recorded at bind time.
  // The array-buffer binding only matters to a vertex array once vertexAttribPointer captures it,
  // and is recorded there.
  if (target == GL_ELEMENT_ARRAY_BUFFER) m_arrayHolds.elements(name);
  glBindBuffer(target, name);
}

void JMZeloGL::bindFramebuffer(GLenum target, int32_t framebufferId) {
  GLuint name = 0;
  if (!checkId(framebufferId, "bindFramebuffer") ||
      !boundName(framebufferId, Kind::framebuffer, "bindFramebuffer", name)) {
    return;
  }
  // Id 0 is the script's screen, which is m_nDefaultFramebuffer and need not be GL's framebuffer
  // 0.
  glBindFramebuffer(target, framebufferId == 0 ? m_nDefaultFramebuffer : name);
}

void JMZeloGL::bindRenderbuffer(GLenum target, int32_t renderbufferId) {
  GLuint name = 0;
  if (!checkId(renderbufferId, "bindRenderbuffer") ||
      !boundName(renderbufferId, Kind::renderbuffer, "bindRenderbuffer", name)) {
    return;
  }
  glBindRenderbuffer(target, name);
}

void JMZeloGL::bindTexture(GLenum target, int32_t textureId) {
  GLuint name = 0;
  if (!checkId(textureId, "bindTexture") ||
      !boundName(textureId, Kind::texture, "bindTexture", name)) {
    return;
  }
  glBindTexture(target, name);
}

void JMZeloGL::bindVertexArray(int32_t id) {
  GLuint name = 0;
  if (!checkId(id, "bindVertexArray") || !boundName(id, Kind::vertexArray, "bindVertexArray", name)) {
    return;
  }
  bindVertexArrayName(name);
}

// Takes a GL name instead of an id; bindVertexArray comes here after its lookup. The table moves
// first, then the record of held buffers, then GL, so a refusal changes none of them.
void JMZeloGL::bindVertexArrayName(GLuint name) {
  // A name that is no vertex array of this target would leave GL on the old
  // array while the table moved: refused.
  if (!m_vertexArrays.bindVertexArray(name)) {
    return recordError(GL_INVALID_OPERATION, "bindVertexArray");
  }
  m_arrayHolds.bindVertexArray(name);
  glBindVertexArray(name);
}

void JMZeloGL::useProgram(int32_t programId) {
  if (!checkId(programId, "useProgram")) return;
  GLuint name = 0;
  if (!boundName(programId, Kind::program, "useProgram", name)) return;
  m_nCurrentProgram = name;
  glUseProgram(m_nCurrentProgram);
  auto found = m_programAttribs.find(name);
  // A program with no recorded link gets all bits set, meaning every attribute counts as read.
  // Unknown thus leads to the strictest setting.
  m_vertexArrays.setConsumed(found == m_programAttribs.end() ? ~0u : found->second);
}

// An id that doesn't resolve goes to GL as name 0. GL answers that with its own error, which
// getError then fetches, so nothing is recorded here. The other shader and program calls that take
// ids directly work the same way.
void JMZeloGL::attachShader(int32_t programId, int32_t shaderId) {
  glAttachShader(objectName(programId, Kind::program), objectName(shaderId, Kind::shader));
}

void JMZeloGL::detachShader(int32_t programId, int32_t shaderId) {
  glDetachShader(objectName(programId, Kind::program), objectName(shaderId, Kind::shader));
}

// The binding takes effect at the program's next link; an executable that is already linked keeps
// its locations.
void JMZeloGL::bindAttribLocation(int32_t programId, GLuint index, const std::string& name) {
  glBindAttribLocation(objectName(programId, Kind::program), index, name.c_str());
}

void JMZeloGL::framebufferRenderbuffer(GLenum target, GLenum attachment, GLenum rbTarget,
                                       int32_t renderbufferId) {
  GLuint name = 0;
  // Id 0 passes and detaches what was there. boundName also covers ids out of range, since its
  // lookup tests the bounds.
  if (!boundName(renderbufferId, Kind::renderbuffer, "framebufferRenderbuffer", name)) return;
  m_attachments.attach(target, attachment, JMGpuMemoryLedger::Kind::renderbuffer, name);
  glFramebufferRenderbuffer(target, attachment, rbTarget, name);
}

void JMZeloGL::framebufferTexture2D(GLenum target, GLenum attachment, GLenum texTarget,
                                    int32_t textureId, int32_t level) {
  GLuint name = 0;
  if (!boundName(textureId, Kind::texture, "framebufferTexture2D", name)) return;
  // The attachment is noted by texture name; deleteTexture later reports the same name through
  // objectDeleted.
  m_attachments.attach(target, attachment, JMGpuMemoryLedger::Kind::texture, name);
  glFramebufferTexture2D(target, attachment, texTarget, name, level);
}

// ---- shaders and programs -------------------------------------------------

void JMZeloGL::compileShader(int32_t shaderId) { glCompileShader(objectName(shaderId, Kind::shader)); }
void JMZeloGL::linkProgram(int32_t programId) {
  GLuint name = objectName(programId, Kind::program);
  glLinkProgram(name);
  GLint linked = GL_FALSE;
  // For an id that doesn't resolve the flag stays GL_FALSE, and asking GL about program 0 would
  // only raise a second error.
  if (name != 0) glGetProgramiv(name, GL_LINK_STATUS, &linked);
  // A failed link leaves the program's last executable in use.
  if (linked != GL_TRUE) return;
  uint32_t consumed = consumedAttribs(name);
  m_programAttribs[name] = consumed;
  // Relinking the program in use puts the new executable to work at once, without another
  // useProgram, so the mask that draws are checked with must change here too.
  if (name == m_nCurrentProgram) m_vertexArrays.setConsumed(consumed);
}
void JMZeloGL::validateProgram(int32_t programId) { glValidateProgram(objectName(programId, Kind::program)); }

void JMZeloGL::shaderSource(int32_t shaderId, const std::string& source) {
  const char* text = source.c_str();
  // With the length passed along, GL doesn't look for a terminator, and a zero byte inside the
  // source doesn't cut it short.
  GLint length = static_cast<GLint>(source.size());
  glShaderSource(objectName(shaderId, Kind::shader), 1, &text, &length);
}

int32_t JMZeloGL::getAttribLocation(int32_t programId, const std::string& name) {
  return glGetAttribLocation(objectName(programId, Kind::program), name.c_str());
}

// Looks the uniform up and files GL's location under the script's own locationId, which is the
// number the uniform setters take later. A name GL doesn't find is filed as -1, so setting it has
// no effect. The GL location is returned even when locationId is refused, but then no setter can
// reach it.
int32_t JMZeloGL::getUniformLocation(int32_t programId, int32_t locationId,
                                     const std::string& name) {
  GLint where = glGetUniformLocation(objectName(programId, Kind::program), name.c_str());
  if (!checkId(locationId, "getUniformLocation")) return where;
  if (static_cast<size_t>(locationId) >= m_pLocationIds->size()) {
    m_pLocationIds->resize(static_cast<size_t>(locationId) + 1, -1);
  }
  (*m_pLocationIds)[locationId] = where;
  return where;
}

// Finds the integers a query may write to, or records GL_INVALID_ENUM when the family doesn't list
// pname. The storage must be as wide as what GL writes for that name: GL_CURRENT_VERTEX_ATTRIB,
// for one, yields four values. Callers read the first value and don't free the storage.
GLint* JMZeloGL::queryStorage(JMGLQueryValues::Family family, GLenum pname, const char* caller) {
  GLint* values = JMGLQueryValues::integers(family, pname);
  if (!values) recordError(GL_INVALID_ENUM, caller);
  return values;
}

int32_t JMZeloGL::getProgramParameter(int32_t programId, GLenum pname) {
  GLint* values = queryStorage(JMGLQueryValues::Family::program, pname, "getProgramParameter");
  if (!values) return 0;
  glGetProgramiv(objectName(programId, Kind::program), pname, values);
  return values[0];
}

int32_t JMZeloGL::getShaderParameter(int32_t shaderId, GLenum pname) {
  GLint* values = queryStorage(JMGLQueryValues::Family::shader, pname, "getShaderParameter");
  if (!values) return 0;
  glGetShaderiv(objectName(shaderId, Kind::shader), pname, values);
  return values[0];
}

namespace {
// Reads a text from GL in two steps, first its length and then its characters, so that one routine
// serves info logs and shader sources alike.
template <typename LengthQuery, typename TextQuery>
std::string readGLText(GLuint name, GLenum lengthName, LengthQuery lengthQuery,
                       TextQuery textQuery) {
  GLint length = 0;
  lengthQuery(name, lengthName, &length);
  // A failed query, for name 0 for example, leaves length at 0 and gives an empty string.
  if (length <= 0) return std::string();
  std::string text(static_cast<size_t>(length), '\0');
  GLsizei written = 0;
  textQuery(name, length, &written, text.data());
  // The length counts the terminator but written doesn't: for the text abc GL reports 4 and then
  // writes 3, and the string is cut to 3. A count outside 1 to length - 1 gives an empty string.
  text.resize(written > 0 && written < length ? static_cast<size_t>(written) : 0);
  return text;
}
} // namespace

std::string JMZeloGL::getProgramInfoLog(int32_t programId) {
  return readGLText(objectName(programId, Kind::program), GL_INFO_LOG_LENGTH, glGetProgramiv,
                    glGetProgramInfoLog);
}

std::string JMZeloGL::getShaderInfoLog(int32_t shaderId) {
  return readGLText(objectName(shaderId, Kind::shader), GL_INFO_LOG_LENGTH, glGetShaderiv, glGetShaderInfoLog);
}

std::string JMZeloGL::getShaderSource(int32_t shaderId) {
  return readGLText(objectName(shaderId, Kind::shader), GL_SHADER_SOURCE_LENGTH, glGetShaderiv,
                    glGetShaderSource);
}

int32_t JMZeloGL::getUniform(int32_t programId, int32_t where) {
  // A 4 x 4 matrix is the largest single uniform and writes 16 values, so GL stays inside the
  // array though only the first value is returned. The where argument is GL's location, not an id
  // from getUniformLocation's table.
  GLint values[16] = {};
  glGetUniformiv(objectName(programId, Kind::program), where, values);
  return values[0];
}

// ---- queries ----------------------------------------------------------------

int32_t JMZeloGL::getContextAttributes() { return 0; }
int32_t JMZeloGL::isContextLost() { return 0; }
int32_t JMZeloGL::getParameter() { return 0; }

// A refusal recorded on this side goes out before GL's own error. GL isn't asked in that case, so
// an error pending there is still waiting for the next call.
GLenum JMZeloGL::getError() {
  GLenum code = m_error != GL_NO_ERROR ? m_error : glGetError();
  m_error = GL_NO_ERROR;
  if (code != GL_NO_ERROR) JM_LOG_ERROR("GL_ERROR (0x%x)", code);
  return code;
}

GLenum JMZeloGL::checkFramebufferStatus(GLenum target) { return glCheckFramebufferStatus(target); }

int32_t JMZeloGL::getBufferParameter(GLenum target, GLenum pname) {
  GLint* values = queryStorage(JMGLQueryValues::Family::buffer, pname, "getBufferParameter");
  if (!values) return 0;
  glGetBufferParameteriv(target, pname, values);
  return values[0];
}

int32_t JMZeloGL::getFramebufferAttachmentParameter(GLenum target, GLenum attachment,
                                                    GLenum pname) {
  GLint* values = queryStorage(JMGLQueryValues::Family::attachment, pname,
                               "getFramebufferAttachmentParameter");
  if (!values) return 0;
  glGetFramebufferAttachmentParameteriv(target, attachment, pname, values);
  return values[0];
}

int32_t JMZeloGL::getRenderbufferParameter(GLenum target, GLenum pname) {
  GLint* values =
      queryStorage(JMGLQueryValues::Family::renderbuffer, pname, "getRenderbufferParameter");
  if (!values) return 0;
  glGetRenderbufferParameteriv(target, pname, values);
  return values[0];
}

int32_t JMZeloGL::getTexParameter(GLenum target, GLenum pname) {
  GLint* values = queryStorage(JMGLQueryValues::Family::texture, pname, "getTexParameter");
  if (!values) return 0;
  glGetTexParameteriv(target, pname, values);
  return values[0];
}

int32_t JMZeloGL::getVertexAttrib(GLuint index, GLenum pname) {
  GLint* values = queryStorage(JMGLQueryValues::Family::vertexAttrib, pname, "getVertexAttrib");
  if (!values) return 0;
  glGetVertexAttribiv(index, pname, values);
  return values[0];
}

int32_t JMZeloGL::getVertexAttribOffset(GLuint, GLenum) {
  JM_LOG_WARN("Can't support webgl getVertexAttribOffset(...) function");
  return 0;
}

// For these queries an id that doesn't resolve becomes name 0 and the answer is false. Buffers,
// framebuffers, renderbuffers and textures also answer false until their first bind, because
// generating a name doesn't yet create the object.
GLboolean JMZeloGL::isBuffer(int32_t id) { return glIsBuffer(objectName(id, Kind::buffer)); }
GLboolean JMZeloGL::isEnabled(GLenum cap) { return glIsEnabled(cap); }
GLboolean JMZeloGL::isFramebuffer(int32_t id) { return glIsFramebuffer(objectName(id, Kind::framebuffer)); }
GLboolean JMZeloGL::isProgram(int32_t id) { return glIsProgram(objectName(id, Kind::program)); }
GLboolean JMZeloGL::isRenderbuffer(int32_t id) { return glIsRenderbuffer(objectName(id, Kind::renderbuffer)); }
GLboolean JMZeloGL::isShader(int32_t id) { return glIsShader(objectName(id, Kind::shader)); }
GLboolean JMZeloGL::isTexture(int32_t id) { return glIsTexture(objectName(id, Kind::texture)); }

// ---- state ------------------------------------------------------------------

void JMZeloGL::activeTexture(GLenum texture) { glActiveTexture(texture); }
// The plain state setters hand their values straight to GL, which does the checking; whatever it
// objects to shows up in getError through glGetError.
void JMZeloGL::blendColor(float r, float g, float b, float a) { glBlendColor(r, g, b, a); }
void JMZeloGL::blendEquation(GLenum mode) { glBlendEquation(mode); }
void JMZeloGL::blendEquationSeparate(GLenum rgb, GLenum alpha) { glBlendEquationSeparate(rgb, alpha); }
void JMZeloGL::blendFunc(GLenum s, GLenum d) { glBlendFunc(s, d); }
void JMZeloGL::blendFuncSeparate(GLenum sRGB, GLenum dRGB, GLenum sA, GLenum dA) {
  glBlendFuncSeparate(sRGB, dRGB, sA, dA);
}
void JMZeloGL::clear(GLbitfield mask) {
  // Noted before the command, as the draw methods do, because a clear changes the picture just as
  // a draw does.
  noteScreenWrite();
  glClear(mask);
}
void JMZeloGL::clearColor(float r, float g, float b, float a) { glClearColor(r, g, b, a); }
void JMZeloGL::clearDepth(float depth) { glClearDepthf(depth); }
void JMZeloGL::clearStencil(int32_t s) { glClearStencil(s); }
void JMZeloGL::colorMask(unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
  glColorMask(r, g, b, a);
}
void JMZeloGL::cullFace(GLenum mode) { glCullFace(mode); }
void JMZeloGL::depthFunc(GLenum func) { glDepthFunc(func); }
void JMZeloGL::depthMask(unsigned char flag) { glDepthMask(flag); }
void JMZeloGL::depthRange(float zNear, float zFar) { glDepthRangef(zNear, zFar); }
void JMZeloGL::disable(GLenum cap) { glDisable(cap); }
void JMZeloGL::enable(GLenum cap) { glEnable(cap); }
void JMZeloGL::finish() { glFinish(); }
void JMZeloGL::flush() { glFlush(); }
void JMZeloGL::frontFace(GLenum mode) { glFrontFace(mode); }
void JMZeloGL::hint(GLenum target, GLenum mode) { glHint(target, mode); }
void JMZeloGL::lineWidth(float width) { glLineWidth(width); }
void JMZeloGL::polygonOffset(float factor, float units) { glPolygonOffset(factor, units); }
void JMZeloGL::sampleCoverage(float value, unsigned char invert) { glSampleCoverage(value, invert); }
void JMZeloGL::stencilFunc(GLenum func, int32_t ref, GLuint mask) { glStencilFunc(func, ref, mask); }
void JMZeloGL::stencilFuncSeparate(GLenum face, GLenum func, int32_t ref, GLuint mask) {
  glStencilFuncSeparate(face, func, ref, mask);
}
void JMZeloGL::stencilMask(GLuint mask) { glStencilMask(mask); }
void JMZeloGL::stencilMaskSeparate(GLenum face, GLuint mask) { glStencilMaskSeparate(face, mask); }
void JMZeloGL::stencilOp(GLenum fail, GLenum zfail, GLenum zpass) { glStencilOp(fail, zfail, zpass); }
void JMZeloGL::stencilOpSeparate(GLenum face, GLenum fail, GLenum zfail, GLenum zpass) {
  glStencilOpSeparate(face, fail, zfail, zpass);
}
void JMZeloGL::texParameterf(GLenum target, GLenum pname, float param) {
  glTexParameterf(target, pname, param);
}
void JMZeloGL::texParameteri(GLenum target, GLenum pname, int32_t param) {
  glTexParameteri(target, pname, param);
}

// Only the two alignments reach GL. The value 37440 is kept in m_bFlipY instead, where
// flippedForUpload reads it, and other names are dropped without an error.
void JMZeloGL::pixelStorei(GLenum pname, int32_t param) {
  if (pname == GL_UNPACK_ALIGNMENT || pname == GL_PACK_ALIGNMENT) {
    glPixelStorei(pname, param);
  } else if (pname == 37440) {
    m_bFlipY = param != 0 ? 1 : 0;
  }
}


// ---- buffers and drawing ------------------------------------------------------

void JMZeloGL::recordError(GLenum code, const char* caller) {
  // A game that repeats a bad call every frame gets a few lines a frame.
  if (m_refusalsLogged < kRefusalsLoggedPerFrame) {
    ++m_refusalsLogged;
    JM_LOG_ERROR("JMZeloGL::%s refused (GL error 0x%x)", caller, code);
  }
  // The first error wins until getError clears it, as with GL's own flag. It is kept even when the
  // log line above was left out.
  if (m_error == GL_NO_ERROR) m_error = code;
}

GLenum JMZeloGL::bufferTargetError(GLenum target) const {
  if (target != GL_ARRAY_BUFFER && target != GL_ELEMENT_ARRAY_BUFFER) return GL_INVALID_ENUM;
  // A negative size means that no buffer is bound to the target; size 0 is a bound buffer that
  // holds nothing yet.
  return m_vertexArrays.boundSize(target) < 0 ? GL_INVALID_OPERATION : GL_NO_ERROR;
}

void JMZeloGL::bufferData(GLenum target, int32_t size, GLenum usage) {
  bufferData(target, size, nullptr, usage);
}

void JMZeloGL::bufferData(GLenum target, int32_t byteLength, const void* data, GLenum usage) {
  // The negative length has to be caught first, since the cast to an unsigned type below would
  // turn it into an enormous charge.
  GLenum error = byteLength < 0 ? GL_INVALID_VALUE : bufferTargetError(target);
  if (error != GL_NO_ERROR) return recordError(error, "bufferData");
  // A buffer's storage is a single part, number 0. The charge comes before GL allocates, so a
  // refusal leaves the old contents and size in place.
  if (!m_memory.charge(JMGpuMemoryLedger::Kind::buffer, m_vertexArrays.boundName(target), 0,
                       static_cast<uint64_t>(byteLength))) {
    return recordError(GL_OUT_OF_MEMORY, "bufferData");
  }
  glBufferData(target, byteLength, data, usage);
  // Records the new size that bufferSubData measures its writes against.
  m_vertexArrays.bufferResized(target, byteLength);
}

void JMZeloGL::bufferSubData(GLenum target, int32_t offset, int32_t byteLength, const void* data) {
  GLenum error = offset < 0 || byteLength < 0 ? GL_INVALID_VALUE : bufferTargetError(target);
  if (error == GL_NO_ERROR &&
      static_cast<int64_t>(offset) + byteLength > m_vertexArrays.boundSize(target)) {
    error = GL_INVALID_VALUE;
  }
  if (error != GL_NO_ERROR) return recordError(error, "bufferSubData");
  glBufferSubData(target, offset, byteLength, data);
  m_vertexArrays.bufferWritten(target);
}

// Decides whether a draw may go to GL, in the order mode, vertex array table, program, then vertex
// budget. The caller works out tableCheck beforehand and passes it in. A draw refused by an
// earlier test adds nothing to the frame's total.
GLenum JMZeloGL::checkDraw(GLenum mode, int64_t vertices, int64_t instances, GLenum tableCheck) {
  // The drawing modes run without gaps from GL_POINTS at 0 to GL_TRIANGLE_FAN at 6, so one
  // comparison covers them.
  if (mode > GL_TRIANGLE_FAN) return GL_INVALID_ENUM;
  if (tableCheck != GL_NO_ERROR) return tableCheck;
  if (m_nCurrentProgram == 0) return GL_INVALID_OPERATION;
  // 1000 vertices drawn in 50 instances count as 50000. The product is formed in 64 bits, because
  // both factors can use the full 32-bit range.
  int64_t asked = vertices * (instances < 1 ? 1 : instances);
  if (asked > kMaxDrawVertices) return GL_OUT_OF_MEMORY;
  // A draw that breaks the frame limit has already been added, so the draws after it are cut too
  // until the total is reset.
  m_frameVertices += asked;
  if (m_frameVertices > kMaxFrameVertices) {
    if (!m_frameCutLogged) {
      JM_LOG_ERROR("JMZeloGL cut the frame's draws after %lld vertices",
                   static_cast<long long>(kMaxFrameVertices));
    }
    m_frameCutLogged = true;
    return GL_OUT_OF_MEMORY;
  }
  // The first draw that fits again rearms the log line, so a run of cut draws produces a single
  // message.
  m_frameCutLogged = false;
  return GL_NO_ERROR;
}

// Finds the highest vertex index a draw would use by mapping that range of the bound element
// buffer for reading. False means the range couldn't be mapped, and largest is then no result. For
// an empty range it returns true with 0, since GL refuses to map zero bytes.
bool JMZeloGL::readLargestIndex(int64_t offset, int64_t count, GLenum type, uint32_t& largest) {
  int64_t width = type == GL_UNSIGNED_BYTE ? 1 : type == GL_UNSIGNED_SHORT ? 2 : 4;
  largest = 0;
  if (count <= 0) return true;
  const void* mapped = glMapBufferRange(GL_ELEMENT_ARRAY_BUFFER, offset, count * width,
                                        GL_MAP_READ_BIT);
  if (!mapped) return false;
  const auto* bytes = static_cast<const unsigned char*>(mapped);
  for (int64_t i = 0; i < count; ++i) {
    uint32_t index = 0;
    // Copying avoids unaligned reads. The bytes land in the low end of the zeroed integer on a
    // little-endian machine: 05 01 read as an unsigned short gives 0x0105, or 261.
    std::memcpy(&index, bytes + i * width, static_cast<size_t>(width));
    if (index > largest) largest = index;
  }
  // GL refuses to draw from a buffer that is mapped, so it must be unmapped before the draw this
  // check belongs to.
  glUnmapBuffer(GL_ELEMENT_ARRAY_BUFFER);
  return true;
}

void JMZeloGL::drawArrays(GLenum mode, int32_t first, int32_t count) {
  drawArraysInstanced(mode, first, count, 0);
}

void JMZeloGL::drawElements(GLenum mode, int32_t count, GLenum type, int32_t offset) {
  drawElementsInstanced(mode, count, type, offset, 0);
}

// instanceCount 0 stands for the plain draw.
void JMZeloGL::drawArraysInstanced(GLenum mode, int32_t first, int32_t count,
                                   int32_t instanceCount) {
  // The checks count a plain draw as one instance, while the untouched instanceCount still selects
  // the GL call further down.
  int32_t instances = instanceCount == 0 ? 1 : instanceCount;
  GLenum error = checkDraw(mode, count, instances,
                           m_vertexArrays.checkArrays(first, count, instances));
  if (error != GL_NO_ERROR) return recordError(error, "drawArrays");
  // An empty draw has passed the checks, so bad arguments are reported, but it puts nothing on the
  // screen and must not be noted as a write.
  if (count == 0) return;
  noteScreenWrite();
  if (instanceCount == 0) glDrawArrays(mode, first, count);
  else glDrawArraysInstanced(mode, first, count, instanceCount);
}

void JMZeloGL::drawElementsInstanced(GLenum mode, int32_t count, GLenum type, int32_t offset,
                                     int32_t instanceCount) {
  int32_t instances = instanceCount == 0 ? 1 : instanceCount;
  // The table checks the indexed draw and gets the lambda to look into the index data, because it
  // has no access to the buffer's bytes itself. This runs before checkDraw, which only receives
  // the result.
  GLenum tableCheck = m_vertexArrays.checkElements(
      count, type, offset, instances,
      [this](int64_t at, int64_t n, GLenum t, uint32_t& largest) {
        return readLargestIndex(at, n, t, largest);
      });
  GLenum error = checkDraw(mode, count, instances, tableCheck);
  if (error != GL_NO_ERROR) return recordError(error, "drawElements");
  if (count == 0) return;
  noteScreenWrite();
  // With an element buffer bound, GL takes this pointer argument as a byte offset into the buffer.
  const void* at = reinterpret_cast<const void*>(static_cast<intptr_t>(offset));
  if (instanceCount == 0) glDrawElements(mode, count, type, at);
  else glDrawElementsInstanced(mode, count, type, at, instanceCount);
}

void JMZeloGL::vertexAttribPointer(GLuint index, int32_t size, GLenum type,
                                   unsigned char normalized, int32_t stride, int32_t offset) {
  // The attribute limit must be known before the table judges an index; the other attribute
  // methods start with the same call.
  ensureAttribCount();
  GLenum error = m_vertexArrays.pointer(index, size, type, stride, offset);
  if (error != GL_NO_ERROR) return recordError(error, "vertexAttribPointer");
  // GL ties the attribute to the array buffer bound at this moment, not at draw time, so that
  // buffer's name is recorded now. Binding another buffer afterwards doesn't change the attribute.
  m_arrayHolds.pointer(index, m_vertexArrays.boundName(GL_ARRAY_BUFFER));
  glVertexAttribPointer(index, size, type, normalized, stride,
                        reinterpret_cast<const void*>(static_cast<intptr_t>(offset)));
}

void JMZeloGL::disableVertexAttribArray(GLuint index) {
  ensureAttribCount();
  // The table is asked first and GL is called only if it agrees, so the two keep the same idea of
  // which arrays are enabled.
  GLenum error = m_vertexArrays.enable(index, false);
  if (error != GL_NO_ERROR) return recordError(error, "disableVertexAttribArray");
  glDisableVertexAttribArray(index);
}

void JMZeloGL::enableVertexAttribArray(GLuint index) {
  ensureAttribCount();
  GLenum error = m_vertexArrays.enable(index, true);
  if (error != GL_NO_ERROR) return recordError(error, "enableVertexAttribArray");
  glEnableVertexAttribArray(index);
}

void JMZeloGL::vertexAttribDivisor(GLuint index, GLuint divisor) {
  ensureAttribCount();
  GLenum error = m_vertexArrays.divisor(index, divisor);
  if (error != GL_NO_ERROR) return recordError(error, "vertexAttribDivisor");
  glVertexAttribDivisor(index, divisor);
}

// Asks GL for its attribute limit once, at first need, because the query requires a current
// context. If GL reports nothing usable, the table keeps the count it has and the question isn't
// repeated.
void JMZeloGL::ensureAttribCount() {
  if (m_attribCountKnown) return;
  GLint count = 0;
  glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &count);
  if (count > 0) m_vertexArrays.setAttribCount(static_cast<uint32_t>(count));
  m_attribCountKnown = true;
}

// ---- uniforms and attributes ---------------------------------------------------

void JMZeloGL::uniform1f(uint32_t id, float x) { glUniform1f(location(id), x); }
// In the setters below, id is the locationId given to getUniformLocation, and the value goes to
// the program in use. In the array forms n counts elements, not numbers: uniform3fv with n = 2
// reads six floats.
void JMZeloGL::uniform1fv(uint32_t id, int32_t n, const float* v) { glUniform1fv(location(id), n, v); }
void JMZeloGL::uniform1i(uint32_t id, int32_t x) { glUniform1i(location(id), x); }
void JMZeloGL::uniform1iv(uint32_t id, int32_t n, const int32_t* v) { glUniform1iv(location(id), n, v); }
void JMZeloGL::uniform2f(uint32_t id, float x, float y) { glUniform2f(location(id), x, y); }
void JMZeloGL::uniform2fv(uint32_t id, int32_t n, const float* v) { glUniform2fv(location(id), n, v); }
void JMZeloGL::uniform2i(uint32_t id, int32_t x, int32_t y) { glUniform2i(location(id), x, y); }
void JMZeloGL::uniform2iv(uint32_t id, int32_t n, const int32_t* v) { glUniform2iv(location(id), n, v); }
void JMZeloGL::uniform3f(uint32_t id, float x, float y, float z) { glUniform3f(location(id), x, y, z); }
void JMZeloGL::uniform3fv(uint32_t id, int32_t n, const float* v) { glUniform3fv(location(id), n, v); }
void JMZeloGL::uniform3i(uint32_t id, int32_t x, int32_t y, int32_t z) {
  glUniform3i(location(id), x, y, z);
}
void JMZeloGL::uniform3iv(uint32_t id, int32_t n, const int32_t* v) { glUniform3iv(location(id), n, v); }
void JMZeloGL::uniform4f(uint32_t id, float x, float y, float z, float w) {
  glUniform4f(location(id), x, y, z, w);
}
void JMZeloGL::uniform4fv(uint32_t id, int32_t n, const float* v) { glUniform4fv(location(id), n, v); }
void JMZeloGL::uniform4i(uint32_t id, int32_t x, int32_t y, int32_t z, int32_t w) {
  glUniform4i(location(id), x, y, z, w);
}
void JMZeloGL::uniform4iv(uint32_t id, int32_t n, const int32_t* v) { glUniform4iv(location(id), n, v); }
void JMZeloGL::uniformMatrix2fv(uint32_t id, int32_t n, unsigned char t, const float* v) {
  glUniformMatrix2fv(location(id), n, t, v);
}
void JMZeloGL::uniformMatrix3fv(uint32_t id, int32_t n, unsigned char t, const float* v) {
  glUniformMatrix3fv(location(id), n, t, v);
}
// Here n counts matrices, so n = 2 reads 32 floats; t asks GL to transpose them.
void JMZeloGL::uniformMatrix4fv(uint32_t id, int32_t n, unsigned char t, const float* v) {
  glUniformMatrix4fv(location(id), n, t, v);
}

// These set the constant value an attribute has while its array is disabled. Components not given
// become 0, 0 and 1 for y, z and w.
void JMZeloGL::vertexAttrib1f(GLuint i, float x) { glVertexAttrib1f(i, x); }
void JMZeloGL::vertexAttrib1fv(GLuint i, const float* v) { glVertexAttrib1fv(i, v); }
void JMZeloGL::vertexAttrib2f(GLuint i, float x, float y) { glVertexAttrib2f(i, x, y); }
void JMZeloGL::vertexAttrib2fv(GLuint i, const float* v) { glVertexAttrib2fv(i, v); }
void JMZeloGL::vertexAttrib3f(GLuint i, float x, float y, float z) { glVertexAttrib3f(i, x, y, z); }
void JMZeloGL::vertexAttrib3fv(GLuint i, const float* v) { glVertexAttrib3fv(i, v); }
void JMZeloGL::vertexAttrib4f(GLuint i, float x, float y, float z, float w) {
  glVertexAttrib4f(i, x, y, z, w);
}
void JMZeloGL::vertexAttrib4fv(GLuint i, const float* v) { glVertexAttrib4fv(i, v); }

// Lets webGLPlus call this target through a set of functions, replacing whichever setters it had.
// The lambdas capture this as a raw pointer, so they must not outlive the target; the module and
// the owner recorded here are what the destructor uses to take them back.
void JMZeloGL::bindUniformSetters(JMWebGLPlus& webGLPlus) {
  m_pBoundSetters = &webGLPlus;
  webGLPlus.setSetterOwner(this);
  JMUniformSetters& s = webGLPlus.setters();
  s.uniform1f = [this](uint32_t l, float x) { uniform1f(l, x); };
  s.uniform1fv = [this](uint32_t l, int32_t n, const float* v) { uniform1fv(l, n, v); };
  s.uniform1i = [this](uint32_t l, int32_t x) { uniform1i(l, x); };
  s.uniform1iv = [this](uint32_t l, int32_t n, const int32_t* v) { uniform1iv(l, n, v); };
  s.uniform2f = [this](uint32_t l, float x, float y) { uniform2f(l, x, y); };
  s.uniform2fv = [this](uint32_t l, int32_t n, const float* v) { uniform2fv(l, n, v); };
  s.uniform2i = [this](uint32_t l, int32_t x, int32_t y) { uniform2i(l, x, y); };
  s.uniform2iv = [this](uint32_t l, int32_t n, const int32_t* v) { uniform2iv(l, n, v); };
  s.uniform3f = [this](uint32_t l, float x, float y, float z) { uniform3f(l, x, y, z); };
  s.uniform3fv = [this](uint32_t l, int32_t n, const float* v) { uniform3fv(l, n, v); };
  s.uniform3i = [this](uint32_t l, int32_t x, int32_t y, int32_t z) { uniform3i(l, x, y, z); };
  s.uniform3iv = [this](uint32_t l, int32_t n, const int32_t* v) { uniform3iv(l, n, v); };
  s.uniform4f = [this](uint32_t l, float x, float y, float z, float w) { uniform4f(l, x, y, z, w); };
  s.uniform4fv = [this](uint32_t l, int32_t n, const float* v) { uniform4fv(l, n, v); };
  s.uniform4i = [this](uint32_t l, int32_t x, int32_t y, int32_t z, int32_t w) {
    uniform4i(l, x, y, z, w);
  };
  s.uniform4iv = [this](uint32_t l, int32_t n, const int32_t* v) { uniform4iv(l, n, v); };
  s.uniformMatrix2fv = [this](uint32_t l, int32_t n, unsigned char t, const float* v) {
    uniformMatrix2fv(l, n, t, v);
  };
  s.uniformMatrix3fv = [this](uint32_t l, int32_t n, unsigned char t, const float* v) {
    uniformMatrix3fv(l, n, t, v);
  };
  s.uniformMatrix4fv = [this](uint32_t l, int32_t n, unsigned char t, const float* v) {
    uniformMatrix4fv(l, n, t, v);
  };
  s.activeTexture = [this](uint32_t unit) { activeTexture(unit); };
  // An id above INT32_MAX turns negative in the cast and is then refused by checkId.
  s.bindTexture = [this](uint32_t target, uint32_t id) {
    bindTexture(target, static_cast<int32_t>(id));
  };
}

// ---- screen placement ------------------------------------------------------------

namespace {
// Script values scaled to screen pixels may leave int's range: saturated.
int32_t toPixels(float v) {
  // The negated comparison is also true for NaN, which becomes 0. The limit 2147483520 is the
  // largest float below 2^31; converting a float outside int's range is undefined, so such values
  // are pinned to the nearest end instead.
  if (!(v > -2147483520.0f)) return v != v ? 0 : INT32_MIN;
  if (v > 2147483520.0f) return INT32_MAX;
  return static_cast<int32_t>(v);
}
} // namespace

// Converts a rectangle from script coordinates to screen pixels, but only while the default
// framebuffer is bound. For a framebuffer of the script's own it returns false and leaves the
// values alone, since those pixels are not scaled.
bool JMZeloGL::placeOnScreen(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const {
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  if (static_cast<GLuint>(bound) != m_nDefaultFramebuffer) return false;
  placeRect(x, y, width, height, m_nMainContextHeight);
  return true;
}

// A rectangle of a picture fromHeight rows high, rows from the bottom, put
// at the screen's top left as the placement scales and moves it.
void JMZeloGL::placeRect(int32_t& x, int32_t& y, int32_t& width, int32_t& height, int32_t fromHeight) const {
  // With scale 2, no offset, a screen 300 high and fromHeight 100, the scaled picture covers rows
  // 100 to 300 counted from the bottom. A rectangle at y 10 with height 20 then moves to 2 * 10 +
  // 100 = 120 and becomes 40 high. A larger vertical offset lowers the picture, as it is
  // subtracted from the screen's height.
  float sx = JMScreenPlacement::scaleX, sy = JMScreenPlacement::scaleY;
  float ox = JMScreenPlacement::offsetX, oy = JMScreenPlacement::offsetY;
  float h = static_cast<float>(screenHeight.load());
  float mainHeight = static_cast<float>(fromHeight);
  x = toPixels(ox + sx * static_cast<float>(x));
  y = toPixels(sy * static_cast<float>(y) +
               ((h - oy) - static_cast<float>(toPixels(sy * mainHeight))));
  width = toPixels(sx * static_cast<float>(width));
  height = toPixels(sy * static_cast<float>(height));
}

// Every entry keeps its place, since a group counts its members by place:
// one that shows nothing gets no source.
bool JMZeloGL::placeShownLayers(std::vector<JMLayerCompositor::Layer>& layers) const {
  for (const ShownLayer& layer : m_shownLayers) {
    JMLayerCompositor::Layer placed;
    placed.opacity = layer.opacity;
    placed.members = layer.members;
    // A layer needs a framebuffer, a source size, a placed size and some opacity to show; group
    // entries carry framebuffer id 0 and fail this test as well.
    bool shows = layer.framebufferId != 0 && layer.width > 0 && layer.height > 0 && layer.placedWidth > 0 &&
                 layer.placedHeight > 0 && layer.opacity > 0;
    // A negative member count marks an ordinary layer; placeLayerGroup stores 0 or more.
    if (layer.members < 0 && shows) {
      placed.source = objectName(layer.framebufferId, Kind::framebuffer);
      // One framebuffer that can't be found gives up the whole list, so the caller never shows a
      // frame with a layer missing.
      if (placed.source == 0) return false;
      placed.width = layer.width;
      placed.height = layer.height;
      placed.x = layer.x;
      placed.placedWidth = layer.placedWidth;
      placed.placedHeight = layer.placedHeight;
      // layer.y counts down from the top, so y plus height is the distance from the top to the
      // layer's lower edge. At scale 1, no offset and placed.y at 0, on a screen 600 high, a layer
      // at y 50 and 100 high gets 600 - 150 = 450, the bottom-up row GL expects.
      placeRect(placed.x, placed.y, placed.placedWidth, placed.placedHeight, layer.y + layer.placedHeight);
    }
    layers.push_back(placed);
  }
  return true;
}

// The script's bindings, state and scissor stay as they were: the copy is
// the compositor's, not a command of the script. The screen is cleared
// first, so a canvas made smaller, or shown in place of a larger one,
// leaves nothing of the old picture beside it.
void JMZeloGL::copyShownFramebuffer() {
  // Describes what is about to be shown so that it can be compared with the last copy; an
  // unchanged frame is not composed again.
  ShownFrame frame;
  // A layer not made yet, or gone with a stopping script, leaves the
  // screen as it is.
  if (!placeShownLayers(frame.layers)) return;
  bool none = m_shownLayers.empty();
  // Screen size and command count are part of the comparison, so a resize or newly run commands
  // force a new copy even when the layers are the same. With no layers the frame keeps its
  // defaults: the screen is cleared once after layers were shown and then left alone.
  if (!none) frame = ShownFrame{std::move(frame.layers), screenWidth.load(), screenHeight.load(), m_commandRuns};
  if (frame == m_lastShownFrame) return;
  m_lastShownFrame = frame;
  // The read and draw bindings are saved apart, because the script may have set them to different
  // framebuffers.
  GLint read = 0, draw = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
  GLboolean scissored = glIsEnabled(GL_SCISSOR_TEST);
  // A scissor box would clip the clear below to its rectangle and leave old pixels around it.
  if (scissored) glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_nDefaultFramebuffer);
  JMDefaultFramebuffer::clearToOpaqueBlack();
  m_compositor.compose(frame.layers, m_nDefaultFramebuffer, frame.screenWidth, frame.screenHeight);
  if (scissored) glEnable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
}

void JMZeloGL::viewport(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (width < 0 || height < 0) return recordError(GL_INVALID_VALUE, "viewport");
  // An empty viewport is ignored without an error and the previous one stays in force. The scissor
  // below does accept an empty box, which cuts off all drawing.
  if (width == 0 || height == 0) return;
  placeOnScreen(x, y, width, height);
  glViewport(x, y, width, height);
}

void JMZeloGL::scissor(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (width < 0 || height < 0) return recordError(GL_INVALID_VALUE, "scissor");
  placeOnScreen(x, y, width, height);
  glScissor(x, y, width, height);
}

// ---- shared command lists --------------------------------------------------------

void JMZeloGL::runSharedCommandBuffer(int32_t bufferId) {
  // Without a manager, a buffer under this id or a command view in it, the call does nothing and
  // logs nothing.
  JMArrayBufferData* buffer = m_pArrayBufferManager ? m_pArrayBufferManager->get(bufferId) : nullptr;
  const JMCommandView* view = buffer ? buffer->getCommandBuffer() : nullptr;
  if (view) JMZeloGLDispatch::runCommandView(*view);
}

// ---- engine commands of other subsystems -------------------------------------------

void JMZeloGL::setImage(int32_t imageId, uint64_t token) {
  // The token is looked up in a registry and not cast to a pointer, so a number nobody registered
  // gives null instead of a bad address.
  IGLImage* image = JMImageTokens::instance().resolve(token);
  if (!image) {
    JM_LOG_ERROR("JMZeloGL::setImage ignored an unregistered image for id %d", imageId);
    return;
  }
  if (!m_pImageManager) {
    JM_LOG_INFO("JMZeloGL::setImage no image manager");
    return;
  }
  m_pImageManager->setImage(imageId, image);
}

void JMZeloGL::deleteImage(int32_t imageId) {
  // Id -1 means no image; it returns before the manager is looked for and so leaves no log line.
  if (imageId == -1) return;
  if (!m_pImageManager) {
    JM_LOG_INFO("JMZeloGL::deleteImage no image manager");
    return;
  }
  m_pImageManager->deleteImageLater(imageId);
}

void JMZeloGL::releaseImagePixels(int32_t imageId) {
  // A missing manager and an unknown image are treated alike: nothing is released and nothing is
  // logged.
  IGLImage* image = m_pImageManager ? m_pImageManager->getImage(imageId) : nullptr;
  if (image) image->releaseBitmapData();
}

void JMZeloGL::setImageReleaseSpaceTime(int32_t milliseconds) {
  if (!m_pImageManager) {
    JM_LOG_INFO("JMZeloGL::setImageReleaseSpaceTime no image manager");
    return;
  }
  m_pImageManager->setReleaseSpaceTime(milliseconds);
}

void JMZeloGL::setPremultiplyAlpha(int32_t imageId, bool on) {
  IGLImage* image = m_pImageManager ? m_pImageManager->getImage(imageId) : nullptr;
  if (image) image->setPremultiplyAlpha(on);
}

void JMZeloGL::perfAddData(int32_t id, uint32_t colour, float scale, float extra) {
  if (!m_pPerfOverlay) {
    JM_LOG_INFO("JMZeloGL::perfAddData no performance overlay");
    return;
  }
  m_pPerfOverlay->addData(id, colour, scale, extra);
}

void JMZeloGL::perfUpdateDt(int32_t id, float value) {
  if (!m_pPerfOverlay) return; // every frame: no line for a missing overlay
  m_pPerfOverlay->updateData(id, value);
}

// The height is what placeOnScreen measures rows against, so it affects viewports and scissors set
// after this call, not the ones GL already holds.
void JMZeloGL::setMainContextSize(int32_t width, int32_t height) {
  m_nMainContextWidth = width;
  m_nMainContextHeight = height;
}

// Starts a new list of count blank entries, which placeLayer and placeLayerGroup then fill by
// index, so it has to come before them. A refused count leaves the previous list standing, and a
// count of 0 means that no layer is shown.
void JMZeloGL::showLayers(int32_t count) {
  if (count < 0 || count > kMaxShownLayers) {
    logError("JMZeloGL::showLayers refused %d layers", count);
    return;
  }
  // Entries left unplaced (refused) show nothing rather than last frame's.
  m_shownLayers.assign(static_cast<size_t>(count), ShownLayer{});
}

void JMZeloGL::placeLayer(int32_t index, int32_t framebufferId, int32_t width, int32_t height, int32_t x,
                          int32_t y, int32_t placedWidth, int32_t placedHeight, float opacity) {
  // The limits also bound both terms of the sum layer.y + layer.placedHeight that placeShownLayers
  // forms in 32 bits.
  auto side = [](int32_t v) { return v >= 0 && v <= kLargestShownSide; };
  auto offset = [](int32_t v) { return v >= -kLargestShownSide && v <= kLargestShownSide; };
  // Written as a negated range test so that a NaN opacity is refused as well.
  if (index < 0 || static_cast<size_t>(index) >= m_shownLayers.size() || !checkId(framebufferId, "placeLayer") ||
      !side(width) || !side(height) || !side(placedWidth) || !side(placedHeight) || !offset(x) || !offset(y) || !(opacity >= 0 && opacity <= 1)) {
    logError("JMZeloGL::placeLayer refused layer %d", index);
    return;
  }
  // The member count is left at its default, which is what tells an ordinary layer from a group.
  m_shownLayers[static_cast<size_t>(index)] = ShownLayer{framebufferId, width, height, x, y, placedWidth, placedHeight,
                                                             opacity};
}

// Makes the entry at index a group that covers the next members entries and has one opacity for
// them. The entry has no picture of its own, hence the zeros.
void JMZeloGL::placeLayerGroup(int32_t index, int32_t members, float opacity) {
  int32_t count = static_cast<int32_t>(m_shownLayers.size());
  // Members must fit behind the group: in a list of 5, a group at index 2 can have at most 5 - 1 -
  // 2 = 2. Subtracting from count avoids the overflow that index + members could cause.
  if (index < 0 || index >= count || members < 0 || members > count - 1 - index || !(opacity >= 0 && opacity <= 1)) {
    logError("JMZeloGL::placeLayerGroup refused layer %d", index);
    return;
  }
  m_shownLayers[static_cast<size_t>(index)] = ShownLayer{0, 0, 0, 0, 0, 0, 0, opacity, members};
}

} // namespace zelo

// ---- texture uploads, flips and read-back ----------------------------------------

namespace zelo {

namespace {
// This is 4194304 bytes, just enough for a 1024 x 1024 image at four bytes a pixel.
constexpr uint64_t kSharedZeroBytes = 4u << 20;

// Never written: GL only reads it.
const unsigned char* sharedZeroBlock() {
  // Allocated at the first call and kept until the process ends, so the pointer can be handed out
  // without an owner.
  static const unsigned char* block = static_cast<unsigned char*>(std::calloc(kSharedZeroBytes, 1));
  return block;
}

// Frees its block on every way out of texImage2D; an unused one frees null, which does nothing. It
// owns the memory, so it must not be copied.
struct ZeroAllocation {
  void* bytes = nullptr;
  ~ZeroAllocation() { std::free(bytes); }
};

// Changes one pixel-store setting for the length of a block and puts back what GL had before, so
// the script's own pixelStorei value survives reads and uploads made here.
class PixelStoreScope {
public:
  PixelStoreScope(GLenum pname, GLint value) : m_pname(pname) {
    glGetIntegerv(pname, &m_saved);
    glPixelStorei(pname, value);
  }
  ~PixelStoreScope() { glPixelStorei(m_pname, m_saved); }

private:
  GLenum m_pname;
  GLint m_saved = 4;
};
} // namespace

// GL is asked each time instead of keeping a copy, because PixelStoreScope changes the setting
// without going through pixelStorei.
int32_t JMZeloGL::unpackAlignment() const {
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  return alignment;
}

bool JMZeloGL::fitsTextureSize(int32_t width, int32_t height) {
  // The limit doesn't change within a context, so one query is enough; 0 means it hasn't been
  // asked yet.
  if (m_maxTextureSize == 0) glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_maxTextureSize);
  return width > 0 && height > 0 && width <= m_maxTextureSize && height <= m_maxTextureSize;
}

bool JMZeloGL::checkUploadSize(const char* caller, int32_t width, int32_t height, GLenum format,
                               GLenum type, const void* data, int64_t byteLength) const {
  // Null data carries no bytes to measure; the callers decide what null means for them.
  if (!data) return true;
  uint32_t bpp = JMTexturePixels::bytesPerPixel(format, type);
  if (bpp == 0) {
    JM_LOG_ERROR("JMZeloGL::%s refused format 0x%x with type 0x%x", caller, format, type);
    return false;
  }
  // The need depends on the unpack alignment in force, so that setting must not change between
  // this check and the upload.
  uint64_t need = JMTexturePixels::requiredBytes(width, height, bpp, unpackAlignment());
  // The negative length is tested first, because the unsigned cast would make it look more than
  // large enough.
  if (byteLength < 0 || static_cast<uint64_t>(byteLength) < need) {
    JM_LOG_ERROR("JMZeloGL::%s refused: %lld bytes for an upload of %llu", caller,
                 static_cast<long long>(byteLength), static_cast<unsigned long long>(need));
    return false;
  }
  return true;
}

// Returns the caller's own pointer when there is nothing to flip, otherwise a pointer into
// m_flipScratch. That one is good only until the next flip, so it should go straight to GL.
const void* JMZeloGL::flippedForUpload(const void* data, int32_t width, int32_t height,
                                       GLenum format, GLenum type) {
  if (!m_bFlipY || !data || height < 2 || width < 1) return data;
  uint32_t bpp = JMTexturePixels::bytesPerPixel(format, type);
  if (bpp == 0) return data;
  // Flipped in scratch memory: the caller's bytes may be a stored list that
  // runs again next frame.
  uint64_t rowBytes = static_cast<uint64_t>(width) * bpp;
  // Rows start at multiples of the unpack alignment: three RGB pixels take 9 bytes, but at
  // alignment 4 the next row begins 12 bytes on. The flip needs both numbers to move the pixels
  // and skip the padding.
  uint64_t stride = JMTexturePixels::rowStride(width, bpp, unpackAlignment());
  JMTexturePixels::flipRowsInto(static_cast<const unsigned char*>(data), height, rowBytes, stride,
                                m_flipScratch);
  return m_flipScratch.data();
}

GLenum JMZeloGL::checkTextureImage(GLenum target, int32_t level, int32_t width, int32_t height,
                                   int32_t border) const {
  (void)target;
  // Levels stop at 31, which keeps them below kGeneratedLevelsPart, so a level's part number can't
  // collide with the one for generated mipmaps. Zero sizes are let through, and GL ES allows no
  // border but 0.
  if (level < 0 || level > 31 || width < 0 || height < 0 || border != 0) return GL_INVALID_VALUE;
  GLint most = m_maxTextureSize;
  // This method is const and only reads the cached limit; until fitsTextureSize has filled it, GL
  // is asked each time.
  if (most == 0) glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
  if (width > most || height > most) return GL_INVALID_VALUE;
  return GL_NO_ERROR;
}

namespace {
// Level-0 parts are face * 64 + level; the levels generateMipmap makes are
// charged together in one part past the last level.
constexpr uint32_t kTextureFaceParts = 64;
constexpr uint32_t kGeneratedLevelsPart = 32;

// The pixels of every level below level 0 of a width x height image.
uint64_t mipChainPixels(uint64_t width, uint64_t height) {
  // A 4 x 2 image has levels of 2 x 1 and 1 x 1 below it, so the result is 3. A side that has
  // reached 1 stays there while the other goes on halving.
  uint64_t pixels = 0;
  while (width > 1 || height > 1) {
    width = width > 1 ? width / 2 : 1;
    height = height > 1 ? height / 2 : 1;
    pixels += width * height;
  }
  return pixels;
}
} // namespace

// Charges bytes to whichever texture is bound to the target on the active unit, so the texture
// must be bound first. On a refusal the error is already recorded, and the caller should just
// return without calling GL.
bool JMZeloGL::chargeTexture(GLenum target, int32_t level, uint64_t bytes, const char* caller) {
  bool face = target >= GL_TEXTURE_CUBE_MAP_POSITIVE_X && target <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z;
  bool cube = face || target == GL_TEXTURE_CUBE_MAP;
  GLint name = 0;
  glGetIntegerv(cube ? GL_TEXTURE_BINDING_CUBE_MAP : GL_TEXTURE_BINDING_2D, &name);
  // Each cube face has its own range of parts: level 3 of the positive Y face, the third face, is
  // part 2 * 64 + 3 = 131. A plain 2D image uses its level as the part.
  uint32_t part = (face ? target - GL_TEXTURE_CUBE_MAP_POSITIVE_X : 0) * kTextureFaceParts +
                  static_cast<uint32_t>(level);
  if (m_memory.charge(JMGpuMemoryLedger::Kind::texture, static_cast<GLuint>(name), part, bytes)) {
    return true;
  }
  recordError(GL_OUT_OF_MEMORY, caller);
  return false;
}

// Works out what the levels under level 0 will take and charges them before GL makes them. The
// size is scaled from what level 0 was charged, not from a pixel format, so compressed images come
// out in proportion too.
bool JMZeloGL::chargeMipmaps(GLenum target) {
  bool cube = target == GL_TEXTURE_CUBE_MAP;
  // Other targets are passed uncharged, and GL decides whether it can generate levels for them.
  if (!cube && target != GL_TEXTURE_2D) return true;
  GLint name = 0;
  glGetIntegerv(cube ? GL_TEXTURE_BINDING_CUBE_MAP : GL_TEXTURE_BINDING_2D, &name);
  // Storage made by texStorage2D was charged with all its levels.
  GLint immutable = GL_FALSE;
  glGetTexParameteriv(target, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
  if (immutable) return true;
  uint64_t chain = 0;
  for (uint32_t face = 0; face < (cube ? 6u : 1u); ++face) {
    GLenum faceTarget = cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(faceTarget, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(faceTarget, 0, GL_TEXTURE_HEIGHT, &height);
    // A face that has no level 0 yet adds nothing, and skipping it also avoids a division by zero
    // below.
    if (width <= 0 || height <= 0) continue;
    uint64_t levelZero = m_memory.partBytes(JMGpuMemoryLedger::Kind::texture,
                                            static_cast<GLuint>(name), face * kTextureFaceParts);
    uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    // A 4 x 4 image charged 64 bytes has 4 + 1 = 5 pixels in its lower levels, which gives 64 * 5
    // / 16 = 20 bytes. Multiplying before dividing keeps the integer result from rounding down to
    // nothing.
    chain += levelZero * mipChainPixels(static_cast<uint64_t>(width),
                                        static_cast<uint64_t>(height)) / pixels;
  }
  return m_memory.charge(JMGpuMemoryLedger::Kind::texture, static_cast<GLuint>(name),
                         kGeneratedLevelsPart, chain);
}

void JMZeloGL::generateMipmap(GLenum target) {
  if (!chargeMipmaps(target)) return recordError(GL_OUT_OF_MEMORY, "generateMipmap");
  glGenerateMipmap(target);
}

namespace {
// What GL keeps for a level: at most 16 bytes a pixel (RGBA32F).
uint64_t levelBytes(int32_t width, int32_t height, GLenum format, GLenum type) {
  uint32_t bpp = JMTexturePixels::bytesPerPixel(format, type);
  return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * (bpp ? bpp : 16);
}
} // namespace

// The arguments and the byte count are checked before the charge, so a malformed call costs no
// budget. GL is called last, with the given pixels, flipped if asked for, or with zeros when there
// are none.
void JMZeloGL::texImage2D(GLenum target, int32_t level, int32_t internalformat, int32_t width,
                          int32_t height, int32_t border, GLenum format, GLenum type,
                          const void* data, int64_t byteLength) {
  GLenum error = checkTextureImage(target, level, width, height, border);
  if (error != GL_NO_ERROR) return recordError(error, "texImage2D");
  if (!checkUploadSize("texImage2D", width, height, format, type, data, byteLength)) {
    return recordError(GL_INVALID_OPERATION, "texImage2D");
  }
  if (!chargeTexture(target, level, levelBytes(width, height, format, type), "texImage2D")) return;
  // Declared outside the branches so that the zeros stay allocated until glTexImage2D has read
  // them.
  ZeroAllocation large;
  const void* pixels = data;
  if (data) {
    pixels = flippedForUpload(data, width, height, format, type);
  } else if (fitsTextureSize(width, height)) {
    uint32_t bpp = JMTexturePixels::bytesPerPixel(format, type);
    uint64_t bytes = JMTexturePixels::requiredBytes(width, height, bpp, unpackAlignment());
    // A 1024 x 1024 RGBA image of bytes needs exactly the shared block's size and still uses it;
    // only larger ones get an allocation of their own.
    if (bytes <= kSharedZeroBytes) {
      pixels = sharedZeroBlock();
    } else if (bpp != 0) {
      JMMemoryReservation zeros(bytes);
      large.bytes = zeros.ok() ? std::calloc(bytes, 1) : nullptr;
      if (!large.bytes) return recordError(GL_OUT_OF_MEMORY, "texImage2D");
      pixels = large.bytes;
    }
  }
  glTexImage2D(target, level, internalformat, width, height, border, format, type, pixels);
}

void JMZeloGL::texSubImage2D(GLenum target, int32_t level, int32_t xoffset, int32_t yoffset,
                             int32_t width, int32_t height, GLenum format, GLenum type,
                             const void* data, int64_t byteLength) {
  GLenum error = checkTextureImage(target, level, width, height, 0);
  if (error == GL_NO_ERROR && (xoffset < 0 || yoffset < 0)) error = GL_INVALID_VALUE;
  if (error != GL_NO_ERROR) return recordError(error, "texSubImage2D");
  // Unlike texImage2D, null doesn't mean zeros here: it is an error, unless the rectangle is empty
  // and there is nothing to write.
  if (!data) {
    if (width > 0 && height > 0) recordError(GL_INVALID_VALUE, "texSubImage2D");
    return;
  }
  if (!checkUploadSize("texSubImage2D", width, height, format, type, data, byteLength)) {
    return recordError(GL_INVALID_OPERATION, "texSubImage2D");
  }
  // Nothing is charged, because the storage was paid for when the level was made.
  glTexSubImage2D(target, level, xoffset, yoffset, width, height, format, type,
                  flippedForUpload(data, width, height, format, type));
}

void JMZeloGL::compressedTexImage2D(GLenum target, int32_t level, GLenum internalformat,
                                    int32_t width, int32_t height, int32_t border,
                                    int32_t imageSize, const void* data) {
  GLenum error = checkTextureImage(target, level, width, height, border);
  // Caught before imageSize is cast to an unsigned charge. The compressed size is charged as it
  // stands, since it is what the level's data takes.
  if (error == GL_NO_ERROR && imageSize < 0) error = GL_INVALID_VALUE;
  if (error != GL_NO_ERROR) return recordError(error, "compressedTexImage2D");
  if (!chargeTexture(target, level, static_cast<uint64_t>(imageSize), "compressedTexImage2D")) {
    return;
  }
  glCompressedTexImage2D(target, level, internalformat, width, height, border, imageSize, data);
}

void JMZeloGL::compressedTexSubImage2D(GLenum target, int32_t level, int32_t xoffset,
                                       int32_t yoffset, int32_t width, int32_t height,
                                       GLenum format, int32_t imageSize, const void* data) {
  GLenum error = checkTextureImage(target, level, width, height, 0);
  if (error == GL_NO_ERROR && (xoffset < 0 || yoffset < 0 || imageSize < 0)) {
    error = GL_INVALID_VALUE;
  }
  if (error != GL_NO_ERROR) return recordError(error, "compressedTexSubImage2D");
  glCompressedTexSubImage2D(target, level, xoffset, yoffset, width, height, format, imageSize,
                            data);
}

void JMZeloGL::copyTexImage2D(GLenum target, int32_t level, GLenum internalformat, int32_t x,
                              int32_t y, int32_t width, int32_t height, int32_t border) {
  GLenum error = checkTextureImage(target, level, width, height, border);
  if (error != GL_NO_ERROR) return recordError(error, "copyTexImage2D");
  // The copy brings no type to measure by, so it is charged as four floats a pixel, the widest
  // case: 64 x 64 pixels count as 65536 bytes.
  if (!chargeTexture(target, level, levelBytes(width, height, GL_RGBA, GL_FLOAT),
                     "copyTexImage2D")) {
    return;
  }
  glCopyTexImage2D(target, level, internalformat, x, y, width, height, border);
}

void JMZeloGL::copyTexSubImage2D(GLenum target, int32_t level, int32_t xoffset, int32_t yoffset,
                                 int32_t x, int32_t y, int32_t width, int32_t height) {
  GLenum error = checkTextureImage(target, level, width, height, 0);
  if (error == GL_NO_ERROR && (xoffset < 0 || yoffset < 0)) error = GL_INVALID_VALUE;
  if (error != GL_NO_ERROR) return recordError(error, "copyTexSubImage2D");
  glCopyTexSubImage2D(target, level, xoffset, yoffset, x, y, width, height);
}

void JMZeloGL::texStorage2D(GLenum target, int32_t levels, GLenum internalformat, int32_t width,
                            int32_t height) {
  GLenum error = checkTextureImage(target, 0, width, height, 0);
  if (error == GL_NO_ERROR && (levels < 1 || levels > 32 || width < 1 || height < 1)) {
    error = GL_INVALID_VALUE;
  }
  if (error != GL_NO_ERROR) return recordError(error, "texStorage2D");
  // The levels together hold a third more than the first; a cube map's
  // storage is made for its six faces at once.
  uint64_t first = levelBytes(width, height, GL_RGBA, GL_FLOAT);
  uint64_t faces = target == GL_TEXTURE_CUBE_MAP ? 6 : 1;
  // A 256 x 256 texture counts as 1048576 + 349525 = 1398101 bytes. The whole sum goes to part 0
  // whatever the number of levels, and chargeMipmaps leaves such a texture alone later.
  if (!chargeTexture(target, 0, (first + first / 3) * faces, "texStorage2D")) return;
  glTexStorage2D(target, levels, internalformat, width, height);
}

namespace {

// What a pixel of a renderbuffer format takes: drivers keep the 16-bit
// and 8-bit formats in 32-bit pixels; an unknown format pays the widest
// (four floats).
uint64_t renderbufferPixelBytes(GLenum format) {
  switch (format) {
  case GL_STENCIL_INDEX8:
  case GL_RGBA4:
  case GL_RGB5_A1:
  case GL_RGB565:
  case GL_DEPTH_COMPONENT16:
  case 34041: // DEPTH_STENCIL
  case GL_DEPTH24_STENCIL8:
  case GL_DEPTH_COMPONENT24:
  case GL_DEPTH_COMPONENT32F:
  case GL_RGBA8:
  case GL_RGB8: return 4;
  case GL_DEPTH32F_STENCIL8:
  case GL_RGBA16F: return 8;
  default: return 16;
  }
}

} // namespace

void JMZeloGL::renderbufferStorage(GLenum target, GLenum internalformat, int32_t width,
                                   int32_t height) {
  GLint most = 0;
  // The limit for renderbuffers is separate from the texture limit, so fitsTextureSize can't be
  // used here.
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &most);
  if (width < 0 || height < 0 || width > most || height > most) {
    return recordError(GL_INVALID_VALUE, "renderbufferStorage");
  }
  GLint name = 0;
  glGetIntegerv(GL_RENDERBUFFER_BINDING, &name);
  uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  if (!m_memory.charge(JMGpuMemoryLedger::Kind::renderbuffer, static_cast<GLuint>(name), 0,
                       pixels * renderbufferPixelBytes(internalformat))) {
    return recordError(GL_OUT_OF_MEMORY, "renderbufferStorage");
  }
  // GL ES takes only sized formats for renderbuffers, so the unsized one is replaced. Both cost 4
  // bytes a pixel, so the charge made above still holds.
  if (internalformat == 34041) internalformat = GL_DEPTH24_STENCIL8_OES;
  glRenderbufferStorage(target, internalformat, width, height);
}

// Turns a texture upside down by way of main memory: a temporary framebuffer lets GL read the
// texture's pixels, the rows are swapped, and texImage2D writes them back to the same texture. The
// script's framebuffer and 2D texture bindings are saved first and put back at the end.
void JMZeloGL::flipTextureY(int32_t width, int32_t height, int32_t textureId) {
  if (!checkId(textureId, "flipTextureY")) return;
  if (!fitsTextureSize(width, height)) {
    JM_LOG_ERROR("JMZeloGL::flipTextureY refused size %d x %d", width, height);
    return;
  }
  uint64_t rowBytes = static_cast<uint64_t>(width) * 4;
  // Reserved before the buffer is resized, so a size over the budget ends in a recorded error and
  // not in a failed allocation.
  JMMemoryReservation block(rowBytes * static_cast<uint64_t>(height));
  if (!block.ok()) return recordError(GL_OUT_OF_MEMORY, "flipTextureY");
  m_flipTextureScratch.resize(rowBytes * static_cast<uint64_t>(height));
  GLuint texture = objectName(textureId, Kind::texture);
  if (texture == 0) return recordError(GL_INVALID_OPERATION, "flipTextureY");
  GLint savedFramebuffer = 0, savedTexture = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &savedFramebuffer);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &savedTexture);
  GLuint framebuffer = genOne(glGenFramebuffers);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  unsigned char* rows = m_flipTextureScratch.data();
  {
    // Alignment 1 packs the rows without gaps, as the rowBytes arithmetic below assumes. At
    // alignment 8 a row of three pixels would take 16 bytes instead of 12.
    PixelStoreScope pack(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows);
  }
  std::vector<unsigned char> row(rowBytes);
  // Swaps rows from the outside in. With height 5, rows 0 and 4 and rows 1 and 3 change places,
  // and row 2 stays where it is.
  for (int32_t i = 0; i < height / 2; ++i) {
    unsigned char* top = rows + rowBytes * i;
    unsigned char* bottom = rows + rowBytes * (height - 1 - i);
    std::memcpy(row.data(), top, rowBytes);
    std::memcpy(top, bottom, rowBytes);
    std::memcpy(bottom, row.data(), rowBytes);
  }
  // The named texture receives the rows, whatever the script had bound.
  glBindTexture(GL_TEXTURE_2D, texture);
  {
    // RGBA rows are a multiple of 4 bytes long, so alignment 4 adds no padding and the scratch
    // size matches what checkUploadSize asks for.
    PixelStoreScope unpack(GL_UNPACK_ALIGNMENT, 4);
    texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rows,
               static_cast<int64_t>(m_flipTextureScratch.size()));
  }
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(savedTexture));
  // Assigning an empty vector gives the memory back, whereas clear() would keep the capacity after
  // the reservation has ended.
  m_flipTextureScratch = std::vector<unsigned char>();
  glDeleteFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(savedFramebuffer));
}

// The destination must have room for all rows, padded to the pack alignment in force at the time
// of the call.
void JMZeloGL::readPixels(int32_t x, int32_t y, int32_t width, int32_t height, GLenum format,
                          GLenum type, void* destination) {
  glReadPixels(x, y, width, height, format, type, destination);
}

namespace {
// 0 when the pair is served; otherwise the message to log.
const char* readbackRefusal(GLenum format, GLenum type) {
  // Bytes and floats are served for each of the three formats. The packed 4444 and 5551 types
  // carry alpha and so need GL_RGBA, while 565 has none and needs GL_RGB.
  if (format != GL_ALPHA && format != GL_RGB && format != GL_RGBA) return "ZeloGL Invalid parameter";
  switch (type) {
  case GL_UNSIGNED_BYTE:
  case GL_FLOAT: return nullptr;
  case GL_UNSIGNED_SHORT_4_4_4_4:
  case GL_UNSIGNED_SHORT_5_5_5_1: return format == GL_RGBA ? nullptr : "ZeloGL Invalid operation";
  case GL_UNSIGNED_SHORT_5_6_5: return format == GL_RGB ? nullptr : "ZeloGL Invalid operation";
  default: return "ZeloGL Invalid parameter";
  }
}
} // namespace

// Reads a rectangle from the bound framebuffer, converts it to the format and type asked for, and
// passes the bytes to the read-back bridge along with the script's callback ids. A refused request
// returns before the bridge is called.
void JMZeloGL::readPixelsToCallback(int32_t x, int32_t y, int32_t width, int32_t height,
                                    GLenum format, GLenum type, int32_t callbackObjectId,
                                    int32_t callbackFunctionId) {
  if (x < 0 || y < 0 || width < 1 || height < 1) return;
  if (const char* refusal = readbackRefusal(format, type)) {
    JM_LOG_ERROR("%s", refusal);
    return;
  }
  if (!fitsTextureSize(width, height)) {
    JM_LOG_ERROR("ZeloGL Invalid parameter");
    return;
  }
  uint64_t rgbaBytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4;
  // The RGBA rows and the converted copy (up to 4 floats a pixel) live at once.
  JMMemoryReservation block(rgbaBytes * 5);
  if (!block.ok()) return recordError(GL_OUT_OF_MEMORY, "readPixelsToCallback");
  std::vector<unsigned char> rgba(rgbaBytes);
  {
    PixelStoreScope pack(GL_PACK_ALIGNMENT, 1);
    // Always read as RGBA bytes, whatever the script wants, because that is the pair GL ES
    // supports for ordinary colour buffers; conversion follows in main memory.
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  }
  std::vector<unsigned char> pixels;
  if (format == GL_RGBA && type == GL_UNSIGNED_BYTE) {
    // The pixels are already in the wanted form, so the buffer is handed over instead of copied.
    pixels = std::move(rgba);
  } else {
    JMTexturePixels::convertReadback(rgba.data(), width, height, format, type, pixels);
  }
  if (!m_pPixelReadback) {
    JM_LOG_INFO("JMZeloGL::readPixelsToCallback no read-back bridge");
    return;
  }
  m_pPixelReadback->getPixelsRenderToJS(std::move(pixels), width, height, callbackObjectId,
                                        callbackFunctionId);
}

} // namespace zelo
