// Uniform command lists against recording setters.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "JMWebGLPlus.h"
#include "LogCapture.h"

namespace zelo {
namespace {

// Runs uniform command lists through JMWebGLPlus and compares the setter calls they cause, in
// order, as strings. SetUp gives a new instance lambdas that write to calls instead of GL. A test
// stores zero-filled arrays with bytes and a command list with makeList, then passes the list's id
// with data words that hold either a plain value or the id of a stored array. Expected counts are
// the array's bytes divided by the size of one element. The last test leaves the fixture out, to
// run with no setters bound.
class UniformUploadTest : public ::testing::Test {
protected:
  void SetUp() override {
    JMWebGLPlus::deleteInstance();
    m_plus = JMWebGLPlus::getInstance();
    m_plus->init(1);
    JMUniformSetters& s = m_plus->setters();
    s.uniform1f = [this](uint32_t l, float x) { rec("1f", l, x); };
    s.uniform1i = [this](uint32_t l, int32_t x) { rec("1i", l, x); };
    s.uniform1fv = [this](uint32_t l, int32_t n, const float*) { rec("1fv", l, n); };
    s.uniform1iv = [this](uint32_t l, int32_t n, const int32_t*) { rec("1iv", l, n); };
    s.uniform2fv = [this](uint32_t l, int32_t n, const float*) { rec("2fv", l, n); };
    s.uniform2iv = [this](uint32_t l, int32_t n, const int32_t*) { rec("2iv", l, n); };
    s.uniform3fv = [this](uint32_t l, int32_t n, const float*) { rec("3fv", l, n); };
    s.uniform3iv = [this](uint32_t l, int32_t n, const int32_t*) { rec("3iv", l, n); };
    s.uniform4fv = [this](uint32_t l, int32_t n, const float*) { rec("4fv", l, n); };
    s.uniform4iv = [this](uint32_t l, int32_t n, const int32_t*) { rec("4iv", l, n); };
    s.uniformMatrix2fv = [this](uint32_t l, int32_t n, unsigned char t, const float*) {
      rec("m2", l, n, int(t));
    };
    s.uniformMatrix3fv = [this](uint32_t l, int32_t n, unsigned char t, const float*) {
      rec("m3", l, n, int(t));
    };
    s.uniformMatrix4fv = [this](uint32_t l, int32_t n, unsigned char t, const float*) {
      rec("m4", l, n, int(t));
    };
    s.activeTexture = [this](uint32_t unit) { rec("active", unit); };
    s.bindTexture = [this](uint32_t target, uint32_t id) { rec("bind", target, id); };
  }
  // The lambdas capture this, so the instance that holds them goes before the fixture does.
  void TearDown() override { JMWebGLPlus::deleteInstance(); }

  template <typename... Args>
  void rec(const char* name, Args... args) {
    std::ostringstream out;
    out << name;
    ((out << ' ' << args), ...);
    calls.push_back(out.str());
  }
  // A list of records {type, location, data offset, unit}.
  int32_t makeList(std::vector<std::vector<int32_t>> records, int32_t extraWords = 0) {
    // Word 0 is a place for the length in words, itself included, and is filled in once the
    // records are there: three records and three extra words give 1 + 18 + 3 = 22.
    std::vector<int32_t> words = {0};
    for (auto& r : records) {
      std::vector<int32_t> rec = {0, r[0], r[1], 0, r[2], r.size() > 3 ? r[3] : 0};
      words.insert(words.end(), rec.begin(), rec.end());
    }
    for (int32_t i = 0; i < extraWords; ++i) words.push_back(0);
    words[0] = static_cast<int32_t>(words.size());
    m_lists.push_back(words);
    return m_plus->renderManager()->createArrayBuffer(
        m_lists.back().data(), static_cast<int32_t>(words.size() * 4), 1, 1);
  }
  int32_t bytes(int32_t n) {
    std::vector<unsigned char> b(static_cast<size_t>(n), 0);
    return m_plus->renderManager()->createArrayBuffer(b.data(), n, 0, 1);
  }

  JMWebGLPlus* m_plus = nullptr;
  std::vector<std::vector<int32_t>> m_lists;
  std::vector<std::string> calls;
};

TEST_F(UniformUploadTest, RecordsCallTheirSetters) {
  // Counts round down: 32 bytes are two vec4 or four vec2, 64 bytes are four mat2, 100 bytes are
  // one mat4, and 8 bytes are no whole vec4, which still calls the setter with count 0.
  int32_t vec4 = bytes(32), mat2 = bytes(64), short4 = bytes(8), mat4 = bytes(100);
  // Types 21 and -1 call nothing. Types 19 and 20 select the unit, bind the texture named by the
  // data word and set the sampler to the unit less 0x84C0, so 0x84C2 gives 2.
  int32_t list = makeList({{12, 1, 0}, {16, 2, 1}, {21, 3, 0}, {-1, 3, 0}, {19, 4, 2, 0x84C2},
                           {20, 5, 2, 0x84C0}, {2, 6, 3}, {12, 7, 4}, {18, 8, 5}, {5, 9, 0},
                           {0, 10, 6}});
  float half = 0.5f;
  int32_t halfBits;
  // Data words are integers, so the float's bits are copied; a conversion would turn 0.5 into 0.
  std::memcpy(&halfBits, &half, 4);
  std::vector<int32_t> data = {vec4, mat2, 7, -3, short4, mat4, halfBits};
  m_plus->uploadShaderUniformsBuffer(list, data.data(), static_cast<int32_t>(data.size() * 4));
  EXPECT_EQ(calls, (std::vector<std::string>{"4fv 1 2", "m2 2 4 0", "active 33986", "bind 3553 7",
                                             "1i 4 2", "active 33984", "bind 34067 7", "1i 5 0",
                                             "1i 6 -3", "4fv 7 0", "m4 8 1 0", "2fv 9 4",
                                             "1f 10 0.5"}));
}

TEST_F(UniformUploadTest, MissingBuffersPartialRecordsAndOutsideOffsetsAreSkipped) {
  int32_t vec = bytes(16);
  // Only the first record reaches a setter: word 1 holds 999, which is not the id of a stored
  // array, offset 9 lies past the two data words, and the three extra words are half a record.
  int32_t list = makeList({{1, 1, 0}, {1, 2, 1}, {1, 3, 9}}, 3);
  std::vector<int32_t> data = {vec, 999};
  test::LogCapture log(1);
  m_plus->uploadShaderUniformsBuffer(list, data.data(), 8);
  EXPECT_EQ(calls, (std::vector<std::string>{"1fv 1 4"}));
  EXPECT_TRUE(log.contains("data offset 9 outside 2 data words"));
  calls.clear();
  m_plus->uploadShaderUniforms(list, 12345);
  m_plus->uploadShaderUniforms(54321, vec);
  m_plus->uploadShaderUniformsBuffer(list, nullptr, 8);
  EXPECT_TRUE(calls.empty());
  int32_t empty = makeList({});
  m_plus->uploadShaderUniforms(empty, vec);
  EXPECT_TRUE(calls.empty());
}

TEST_F(UniformUploadTest, DataBufferIdRunsAgainstItsBytes) {
  int32_t vec = bytes(48);
  int32_t list = makeList({{8, 4, 1}});
  std::vector<int32_t> data = {0, vec};
  // Here the data words are themselves stored as a buffer; word 1 leads to 48 bytes, which are
  // four vec3.
  int32_t dataId = m_plus->renderManager()->createArrayBuffer(data.data(), 8, 0, 1);
  m_plus->uploadShaderUniforms(list, dataId);
  m_plus->uniformMatrix4fvEx(6, true, bytes(100));
  m_plus->uniformMatrix3fvEx(6, false, 777);
  EXPECT_EQ(calls, (std::vector<std::string>{"3fv 4 4", "m4 6 1 1"}));
}

} // namespace
} // namespace zelo

namespace zelo {
namespace {

TEST(UniformUploadWithoutTargetTest, UnboundSettersRunNothing) {
  JMWebGLPlus::deleteInstance();
  JMWebGLPlus* plus = JMWebGLPlus::getInstance();
  plus->init(1);
  // One complete record of type 2 for location 1, so the unbound setters are what keeps it from
  // running.
  std::vector<int32_t> list = {7, 0, 2, 1, 0, 0, 0};
  int32_t id = plus->renderManager()->createArrayBuffer(list.data(), 28, 1, 1);
  int32_t data = 5;
  test::LogCapture log(1);
  plus->uploadShaderUniformsBuffer(id, &data, 4);
  plus->uniformMatrix4fvEx(1, false, id);
  EXPECT_TRUE(log.contains("no GL command target bound"));
  JMWebGLPlus::deleteInstance();
}

} // namespace
} // namespace zelo
