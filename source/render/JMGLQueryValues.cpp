/*
 * Tells how many values a GL query writes and hands out a zeroed buffer big enough for them. Each
 * family of queries has a table sorted by name; count() searches it, and for list-valued names
 * asks GL for the current length. integers(), floats() and booleans() size a per-thread buffer
 * from that count and return null for a name the table lacks. The caller must use the answer
 * before asking for another of the same type on that thread, because the buffer is reused.
 */
#include "JMGLQueryValues.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace zelo {

namespace {

// The least room a buffer gets, well above the largest fixed count in the tables, which is 4.
constexpr int32_t kMinValues = 16;

// One row of a size table: a query name and how many values GL writes for it.
struct AnswerSize {
  GLenum pname;
  // Fixed value count, or 0: as many as countName says.
  int32_t count;
  // Read only when count is 0. The row {0x86A3, 0, 0x86A2} takes its length from what GL answers
  // for 0x86A2.
  GLenum countName;
};

// OpenGL ES 3.0's glGet names, and the extension names the WebGL layer asks.
constexpr AnswerSize kStateSizes[] = {
    {0x0B21, 1, 0}, {0x0B44, 1, 0}, {0x0B45, 1, 0}, {0x0B46, 1, 0}, {0x0B70, 2, 0},
    {0x0B71, 1, 0}, {0x0B72, 1, 0}, {0x0B73, 1, 0}, {0x0B74, 1, 0}, {0x0B90, 1, 0},
    {0x0B91, 1, 0}, {0x0B92, 1, 0}, {0x0B93, 1, 0}, {0x0B94, 1, 0}, {0x0B95, 1, 0},
    {0x0B96, 1, 0}, {0x0B97, 1, 0}, {0x0B98, 1, 0}, {0x0BA2, 4, 0}, {0x0BD0, 1, 0},
    {0x0BE2, 1, 0}, {0x0C02, 1, 0}, {0x0C10, 4, 0}, {0x0C11, 1, 0}, {0x0C22, 4, 0},
    {0x0C23, 4, 0}, {0x0CF2, 1, 0}, {0x0CF3, 1, 0}, {0x0CF4, 1, 0}, {0x0CF5, 1, 0},
    {0x0D02, 1, 0}, {0x0D03, 1, 0}, {0x0D04, 1, 0}, {0x0D05, 1, 0}, {0x0D33, 1, 0},
    {0x0D3A, 2, 0}, {0x0D50, 1, 0}, {0x0D52, 1, 0}, {0x0D53, 1, 0}, {0x0D54, 1, 0},
    {0x0D55, 1, 0}, {0x0D56, 1, 0}, {0x0D57, 1, 0}, {0x2A00, 1, 0}, {0x8005, 4, 0},
    {0x8009, 1, 0}, {0x8037, 1, 0}, {0x8038, 1, 0}, {0x8069, 1, 0}, {0x806A, 1, 0},
    {0x806D, 1, 0}, {0x806E, 1, 0}, {0x8073, 1, 0}, {0x809E, 1, 0}, {0x80A0, 1, 0},
    {0x80A8, 1, 0}, {0x80A9, 1, 0}, {0x80AA, 1, 0}, {0x80AB, 1, 0}, {0x80C8, 1, 0},
    {0x80C9, 1, 0}, {0x80CA, 1, 0}, {0x80CB, 1, 0}, {0x80E8, 1, 0}, {0x80E9, 1, 0},
    {0x8192, 1, 0}, {0x821B, 1, 0}, {0x821C, 1, 0}, {0x821D, 1, 0}, {0x846D, 2, 0},
    {0x846E, 2, 0}, {0x84E0, 1, 0}, {0x84E8, 1, 0}, {0x84FD, 1, 0}, {0x84FF, 1, 0},
    {0x8514, 1, 0}, {0x851C, 1, 0}, {0x85B5, 1, 0}, {0x86A2, 1, 0}, {0x86A3, 0, 0x86A2},
    {0x87FE, 1, 0}, {0x87FF, 0, 0x87FE}, {0x8800, 1, 0}, {0x8801, 1, 0}, {0x8802, 1, 0},
    {0x8803, 1, 0}, {0x8824, 1, 0}, {0x8825, 1, 0}, {0x8826, 1, 0}, {0x8827, 1, 0},
    {0x8828, 1, 0}, {0x8829, 1, 0}, {0x882A, 1, 0}, {0x882B, 1, 0}, {0x882C, 1, 0},
    {0x882D, 1, 0}, {0x882E, 1, 0}, {0x882F, 1, 0}, {0x8830, 1, 0}, {0x8831, 1, 0},
    {0x8832, 1, 0}, {0x8833, 1, 0}, {0x8834, 1, 0}, {0x883D, 1, 0}, {0x8869, 1, 0},
    {0x8872, 1, 0}, {0x8894, 1, 0}, {0x8895, 1, 0}, {0x88ED, 1, 0}, {0x88EF, 1, 0},
    {0x88FF, 1, 0}, {0x8904, 1, 0}, {0x8905, 1, 0}, {0x8919, 1, 0}, {0x8A28, 1, 0},
    {0x8A2B, 1, 0}, {0x8A2D, 1, 0}, {0x8A2E, 1, 0}, {0x8A2F, 1, 0}, {0x8A30, 1, 0},
    {0x8A31, 1, 0}, {0x8A33, 1, 0}, {0x8A34, 1, 0}, {0x8B49, 1, 0}, {0x8B4A, 1, 0},
    {0x8B4B, 1, 0}, {0x8B4C, 1, 0}, {0x8B4D, 1, 0}, {0x8B8B, 1, 0}, {0x8B8D, 1, 0},
    {0x8B9A, 1, 0}, {0x8B9B, 1, 0}, {0x8C1D, 1, 0}, {0x8C80, 1, 0}, {0x8C89, 1, 0},
    {0x8C8A, 1, 0}, {0x8C8B, 1, 0}, {0x8C8F, 1, 0}, {0x8CA3, 1, 0}, {0x8CA4, 1, 0},
    {0x8CA5, 1, 0}, {0x8CA6, 1, 0}, {0x8CA7, 1, 0}, {0x8CAA, 1, 0}, {0x8CDF, 1, 0},
    {0x8D57, 1, 0}, {0x8D69, 1, 0}, {0x8D6B, 1, 0}, {0x8DF8, 0, 0x8DF9}, {0x8DF9, 1, 0},
    {0x8DFA, 1, 0}, {0x8DFB, 1, 0}, {0x8DFC, 1, 0}, {0x8DFD, 1, 0}, {0x8E23, 1, 0},
    {0x8E24, 1, 0}, {0x8E25, 1, 0}, {0x8F36, 1, 0}, {0x8F37, 1, 0}, {0x9111, 1, 0},
    {0x9122, 1, 0}, {0x9125, 1, 0},
};

// Rows must stay in ascending order of pname in this table and the others, so a new one goes in at
// its place and not at the end.
constexpr AnswerSize kTextureSizes[] = {
    {0x2800, 1, 0}, {0x2801, 1, 0}, {0x2802, 1, 0}, {0x2803, 1, 0}, {0x8072, 1, 0},
    {0x813A, 1, 0}, {0x813B, 1, 0}, {0x813C, 1, 0}, {0x813D, 1, 0}, {0x82DF, 1, 0},
    {0x84FE, 1, 0}, {0x884C, 1, 0}, {0x884D, 1, 0}, {0x8E42, 1, 0}, {0x8E43, 1, 0},
    {0x8E44, 1, 0}, {0x8E45, 1, 0}, {0x912F, 1, 0},
};

constexpr AnswerSize kRenderbufferSizes[] = {
    {0x8CAB, 1, 0}, {0x8D42, 1, 0}, {0x8D43, 1, 0}, {0x8D44, 1, 0}, {0x8D50, 1, 0},
    {0x8D51, 1, 0}, {0x8D52, 1, 0}, {0x8D53, 1, 0}, {0x8D54, 1, 0}, {0x8D55, 1, 0},
};

constexpr AnswerSize kAttachmentSizes[] = {
    {0x8210, 1, 0}, {0x8211, 1, 0}, {0x8212, 1, 0}, {0x8213, 1, 0}, {0x8214, 1, 0},
    {0x8215, 1, 0}, {0x8216, 1, 0}, {0x8217, 1, 0}, {0x8CD0, 1, 0}, {0x8CD1, 1, 0},
    {0x8CD2, 1, 0}, {0x8CD3, 1, 0}, {0x8CD4, 1, 0},
};

constexpr AnswerSize kBufferSizes[] = {
    {0x8764, 1, 0}, {0x8765, 1, 0}, {0x88BC, 1, 0}, {0x911F, 1, 0}, {0x9120, 1, 0},
    {0x9121, 1, 0},
};

// 0x8626 is the one name here that answers four values; a count of 1 would understate what GL
// writes.
constexpr AnswerSize kVertexAttribSizes[] = {
    {0x8622, 1, 0}, {0x8623, 1, 0}, {0x8624, 1, 0}, {0x8625, 1, 0}, {0x8626, 4, 0},
    {0x886A, 1, 0}, {0x889F, 1, 0}, {0x88FD, 1, 0}, {0x88FE, 1, 0},
};

constexpr AnswerSize kProgramSizes[] = {
    {0x8257, 1, 0}, {0x8741, 1, 0}, {0x8A35, 1, 0}, {0x8A36, 1, 0}, {0x8B80, 1, 0},
    {0x8B82, 1, 0}, {0x8B83, 1, 0}, {0x8B84, 1, 0}, {0x8B85, 1, 0}, {0x8B86, 1, 0},
    {0x8B87, 1, 0}, {0x8B89, 1, 0}, {0x8B8A, 1, 0}, {0x8C76, 1, 0}, {0x8C7F, 1, 0},
    {0x8C83, 1, 0},
};

// 0x8B80 and 0x8B84 are in the program table too, which is why a lookup needs the family as well
// as the name.
constexpr AnswerSize kShaderSizes[] = {
    {0x8B4F, 1, 0}, {0x8B80, 1, 0}, {0x8B81, 1, 0}, {0x8B84, 1, 0}, {0x8B88, 1, 0},
};

// It is constexpr so that the order can be checked while compiling. Equal names pass the check,
// and the search would then find the first of them.
constexpr bool byName(const AnswerSize& a, const AnswerSize& b) { return a.pname < b.pname; }
// Looked up by binary search.
static_assert(std::is_sorted(std::begin(kStateSizes), std::end(kStateSizes), byName));
// A misplaced row stops the build here; at run time the search could miss names that are in the
// table.
static_assert(std::is_sorted(std::begin(kTextureSizes), std::end(kTextureSizes), byName));
static_assert(std::is_sorted(std::begin(kRenderbufferSizes), std::end(kRenderbufferSizes), byName));
static_assert(std::is_sorted(std::begin(kAttachmentSizes), std::end(kAttachmentSizes), byName));
static_assert(std::is_sorted(std::begin(kBufferSizes), std::end(kBufferSizes), byName));
static_assert(std::is_sorted(std::begin(kVertexAttribSizes), std::end(kVertexAttribSizes), byName));
static_assert(std::is_sorted(std::begin(kProgramSizes), std::end(kProgramSizes), byName));
static_assert(std::is_sorted(std::begin(kShaderSizes), std::end(kShaderSizes), byName));

// A half-open range over one table, so tables of different lengths share one search.
struct FamilyTable {
  const AnswerSize* begin;
  const AnswerSize* end;
};

// The length comes from the array's type, so adding a row needs no change elsewhere.
template <size_t N>
constexpr FamilyTable tableOf(const AnswerSize (&entries)[N]) {
  return {entries, entries + N};
}

FamilyTable familyTable(JMGLQueryValues::Family family) {
  using F = JMGLQueryValues::Family;
  switch (family) {
    case F::state: return tableOf(kStateSizes);
    case F::texture: return tableOf(kTextureSizes);
    case F::renderbuffer: return tableOf(kRenderbufferSizes);
    case F::attachment: return tableOf(kAttachmentSizes);
    case F::buffer: return tableOf(kBufferSizes);
    case F::vertexAttrib: return tableOf(kVertexAttribSizes);
    case F::program: return tableOf(kProgramSizes);
    case F::shader: return tableOf(kShaderSizes);
  }
  // Reached by a value that no case names. The empty range makes count() return 0, the same answer
  // as for an unknown name.
  return {nullptr, nullptr};
}

// Asks GL, so a context must be current. n starts at 0 because GL leaves it untouched when it
// rejects the name.
int32_t listLength(GLenum countName) {
  GLint n = 0;
  glGetIntegerv(countName, &n);
  return n > 0 ? n : 0;
}

// There is one vector for each T and thread, shared by all families: a second integers() call
// clears the first answer and may move the block, leaving the earlier pointer dangling.
template <typename T>
T* answerStorage(JMGLQueryValues::Family family, GLenum pname) {
  int32_t count = JMGLQueryValues::count(family, pname);
  if (count == 0) return nullptr;
  thread_local std::vector<T> storage;
  // Sized to the larger of count and kMinValues: 4 values get 16 slots, a list of 40 gets 40.
  // assign() also zeroes the slots, so a query that GL rejects reads as zeros and not as the
  // previous answer.
  storage.assign(static_cast<size_t>(std::max(count, kMinValues)), T());
  return storage.data();
}

} // namespace

// Returns 0 for a name the family lacks and at least 1 for one it has.
int32_t JMGLQueryValues::count(Family family, GLenum pname) {
  FamilyTable table = familyTable(family);
  // Finds the first row whose name is not below pname. In the texture table 0x2804 lands on
  // 0x8072, the names differ, and the result is 0.
  const AnswerSize* found = std::lower_bound(
      table.begin, table.end, pname,
      [](const AnswerSize& entry, GLenum name) { return entry.pname < name; });
  // The end test comes first, since a name above the last row gives table.end, which must not be
  // read.
  if (found == table.end || found->pname != pname) return 0;
  // A list of none still has its one slot, so the caller reads a zero.
  return found->count ? found->count : std::max(1, listLength(found->countName));
}

GLint* JMGLQueryValues::integers(Family family, GLenum pname) {
  return answerStorage<GLint>(family, pname);
}
GLfloat* JMGLQueryValues::floats(Family family, GLenum pname) {
  return answerStorage<GLfloat>(family, pname);
}
// Takes no family, as it looks in the state table alone. GLboolean is an unsigned char, so the
// vector holds plain bytes GL can write to, unlike the packed std::vector<bool>.
GLboolean* JMGLQueryValues::booleans(GLenum pname) {
  return answerStorage<GLboolean>(Family::state, pname);
}

} // namespace zelo
