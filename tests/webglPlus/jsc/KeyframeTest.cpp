// Keyframe curves evaluated by "webglPlus" against a reference written here,
// bit for bit.
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

#include "ScriptRun.h"

namespace zelo::test {
namespace {

// Checks the curves that webglPlus evaluates against a cubic Hermite formula computed here.
// hermiteReference scales t to s in 0..1 between two keys, weights both values and tangents, and
// multiplies the tangents by the key distance dt; keys at equal times give s = 0 and so p0.
// Scripts evaluate node lists and report the results as hexadecimal float bits, which bits
// produces on this side, so the rounding steps and the order of additions are part of the
// reference. The last test feeds in malformed clips and checks what is refused or skipped.
float hermiteReference(float t, float t0, float t1, float p0, float m0, float p1, float m1) {
  float dt = t1 - t0;
  float s = dt == 0.0f ? 0.0f : (t - t0) / dt;
  float s2 = s * s, s3 = s2 * s;
  // Three weights are worked out in double and then rounded to float, while h11 stays in float;
  // another mix can change the last bit and fail the comparisons.
  float h00 = float(2.0 * double(s3) - 3.0 * double(s2) + 1.0);
  float h10 = float(double(s3) - 2.0 * double(s2) + double(s));
  float h01 = float(3.0 * double(s2) - 2.0 * double(s3));
  float h11 = s3 - s2;
  float v = h10 * m0 * dt + h00 * p0;
  v = v + h11 * m1 * dt;
  return v + h01 * p1;
}

// Writes each float's bits in hexadecimal without leading zeros, as bitsOf does in the scripts: 1
// becomes 3f800000 and 0 becomes 0. Zero and minus zero differ here, although they compare equal
// as floats.
std::string bits(const std::vector<float>& values) {
  std::string out;
  for (float v : values) {
    uint32_t b;
    std::memcpy(&b, &v, 4);
    char text[16];
    std::snprintf(text, sizeof text, "%x", b);
    out += (out.empty() ? "" : ",") + std::string(text);
  }
  return out;
}

// Float curve: keys at 0, 1, 3 with values 1, 5, -2.
struct Key { float time, in, out, value; };
// The same keys as fkeys in the script helpers, in the same field order; a change to one needs the
// same change to the other.
const Key kKeys[] = {{0, 0.5f, -1.25f, 1}, {1, 3, 0.75f, 5}, {3, -0.5f, 2, -2}};

// Outside the keys the curve holds the end value: 1 before time 0 and -2 from time 3 on. In
// between it starts from the last key at or before t, so t = 1 already belongs to the second
// segment.
float floatCurve(float t) {
  if (t < kKeys[0].time) return kKeys[0].value;
  int c = 0;
  while (c + 1 < 3 && kKeys[c + 1].time <= t) ++c;
  if (c == 2) return kKeys[2].value;
  const Key& a = kKeys[c];
  const Key& b = kKeys[c + 1];
  // The segment leaves a with its out tangent and reaches b with its in tangent. For t = 0.25 the
  // weights h00 = 0.84375, h10 = 0.140625, h01 = 0.15625 and h11 = -0.046875 give 1.30859375.
  return hermiteReference(t, a.time, b.time, a.value, a.out, b.value, b.in);
}

const char* kFloatNode = R"JS(
function floatNode(keys) {
  var node = new _morixKeyframeNode();
  node.type = 0;
  node.keyFramesCount = keys.length;
  keys.forEach(function (k, i) {
    var key = new morixFloatKeyframe();
    key.time = k[0]; key.inTangent = k[1]; key.outTangent = k[2]; key.value = k[3];
    node._setKeyframeByIndex0(i, key);
  });
  return node;
}
function listOf(nodes) {
  var list = new _morixKeyframeNodeList();
  list.setCount(nodes.length);
  nodes.forEach(function (n, i) { list.setNodeByIndex(i, n); });
  return list;
}
var fkeys = [[0, 0.5, -1.25, 1], [1, 3, 0.75, 5], [3, -0.5, 2, -2]];
)JS";

TEST(WebGLPlusKeyframes, FloatCurvesMatchTheReferenceBitForBit) {
  // Must match the script's times entry for entry, since results are compared by position. The
  // last step, from 5 back to 0.5, needs a cursor that can go backwards.
  const float times[] = {-1, 0, 0.25f, 0.7f, 1, 2.2f, 3, 5, 0.5f};
  Reports r = runAndCollect(std::string(kFloatNode) + R"JS(
var list = listOf([floatNode(fkeys)]);
var cursors = new Int16Array([-1]);
var times = [-1, 0, 0.25, 0.7, 1, 2.2, 3, 5, 0.5];
var plain = new Float32Array(times.length), added = new Float32Array(times.length);
var cursorTrail = [];
times.forEach(function (t, i) {
  webglPlus.evaluateClipDatasRealTime(list, t, cursors, false, false);
  plain[i] = list.getNodeByIndex(0).getFloatData();
  cursorTrail.push(cursors[0]);
});
cursors[0] = -1;
times.forEach(function (t, i) {
  webglPlus.evaluateClipDatasRealTime(list, t, cursors, true, false);
  added[i] = list.getNodeByIndex(0).getFloatData();
});
report('plain', bitsOf(plain));
report('added', bitsOf(added));
report('cursors', cursorTrail.join(','));
report('dataType', list.getNodeByIndex(0).getDataType());
)JS");
  std::vector<float> plain, added;
  for (float t : times) {
    plain.push_back(floatCurve(t));
    // The additive form is the curve less its first key's value, so at time 5 it is -2 - 1 = -3.
    added.push_back(floatCurve(t) - kKeys[0].value);
  }
  EXPECT_EQ(r["plain"], bits(plain));
  EXPECT_EQ(r["added"], bits(added));
  // Time going back from 5 to 0.5 restarts the scan from the first key.
  EXPECT_EQ(r["cursors"], "-1,0,0,0,1,1,2,2,0");
  EXPECT_EQ(r["dataType"], "0");
}

// A key's array holds the in tangents, then the out tangents, then the values: nine floats for a
// vector, twelve for a quaternion. For the first key of vec these are (1, 2, 3), (0.5, -1, 2) and
// (4, 5, 6). Evaluation writes into node.out, so a result has to be reported before the next call
// overwrites it.
TEST(WebGLPlusKeyframes, VectorAndQuaternionCurvesWithTheirAdditiveForms) {
  Reports r = runAndCollect(std::string(kFloatNode) + R"JS(
function arrayNode(type, keys) {
  var node = new _morixKeyframeNode();
  node.type = type;
  node._setKeyframeCount(keys.length);
  keys.forEach(function (k, i) {
    var key = new _morixFloatArrayKeyframe();
    key.setTime(k[0]);
    key.setData(new Float32Array(k[1]));
    node._setKeyframeByIndex1(i, key);
  });
  node.out = new Float32Array(type === 2 ? 4 : 3);
  node.setFloat32ArrayData(node.out);
  return node;
}
var vec = arrayNode(1, [[0, [1, 2, 3, 0.5, -1, 2, 4, 5, 6]], [2, [0.25, 1, -3, 0, 0, 0, 8, -5, 2]]]);
var ratio = arrayNode(3, [[0, [0, 0, 0, 0, 0, 0, 2, 4, 8]], [2, [0, 0, 0, 0, 0, 0, 4, 4, 4]]]);
var qid = arrayNode(2, [[0, [0, 0, 0, 0, 0.1, 0, 0, 0, 0, 0, 0, 1]], [1, [0, 0.2, 0, 0, 0, 0, 0, 0, 0.6, 0, 0, 0.8]]]);
var qrot = arrayNode(2, [[0, [0, 0, 0, 0, 0, 0, 0, 0, 0.1, 0.2, 0.3, 0.9]], [1, [0, 0, 0, 0, 0, 0, 0, 0, 0.5, -0.1, 0.2, 0.8]]]);
var list = listOf([vec, ratio, qid, qrot]);
var cursors = new Int16Array([-1, -1, -1, -1]);
webglPlus.evaluateClipDatasRealTime(list, 0.7, cursors, false, false);
report('vec', bitsOf(vec.out));
report('qid', bitsOf(qid.out));
report('qrot', bitsOf(qrot.out));
report('dataType', vec.getDataType());
webglPlus.evaluateClipDatasRealTime(list, 0.7, cursors, true, false);
report('vecAdd', bitsOf(vec.out));
report('ratioAdd', bitsOf(ratio.out));
report('qidAdd', bitsOf(qid.out));
report('qrotAdd', bitsOf(qrot.out));
webglPlus.evaluateClipDatasRealTime(list, 9, cursors, false, false);
report('vecEnd', Array.prototype.join.call(vec.out));
)JS");
  // The reference is taken at time 0.7 with the first key at 0; m0 is the first key's out tangent
  // and m1 the second key's in tangent.
  auto h = [](float p0, float m0, float p1, float m1, float t1) {
    return hermiteReference(0.7f, 0, t1, p0, m0, p1, m1);
  };
  std::vector<float> vec = {h(4, 0.5f, 8, 0.25f, 2), h(5, -1, -5, 1, 2), h(6, 2, 2, -3, 2)};
  EXPECT_EQ(r["vec"], bits(vec));
  EXPECT_EQ(r["vecAdd"], bits({vec[0] - 4, vec[1] - 5, vec[2] - 6}));
  // Type 3 is additive by division: each component over its first key's value, so the constant 4
  // gives about 1.
  std::vector<float> ratio = {h(2, 0, 4, 0, 2) / 2, h(4, 0, 4, 0, 2) / 4, h(8, 0, 4, 0, 2) / 8};
  EXPECT_EQ(r["ratioAdd"], bits(ratio));
  // A first key of (0, 0, 0, 1) leaves the additive quaternion unchanged.
  EXPECT_EQ(r["qidAdd"], r["qid"]);
  std::vector<float> q = {h(0, 0.1f, 0.6f, 0, 1), h(0, 0, 0, 0.2f, 1), h(0, 0, 0, 0, 1),
                          h(1, 0, 0.8f, 0, 1)};
  // Each quaternion component is its own curve, and the result is not brought back to unit length.
  EXPECT_EQ(r["qid"], bits(q));
  std::vector<float> b = {h(0.1f, 0, 0.5f, 0, 1), h(0.2f, 0, -0.1f, 0, 1), h(0.3f, 0, 0.2f, 0, 1),
                          h(0.9f, 0, 0.8f, 0, 1)};
  EXPECT_EQ(r["qrot"], bits(b));
  // conj(q0) x b with q0 = (0.1, 0.2, 0.3, 0.9), Hamilton product.
  float ax = -0.1f, ay = -0.2f, az = -0.3f, aw = 0.9f;
  // The grouping of these sums affects rounding, and the result is compared bit by bit.
  std::vector<float> qa = {ay * b[2] - az * b[1] + (aw * b[0] + ax * b[3]),
                           az * b[0] - ax * b[2] + (aw * b[1] + ay * b[3]),
                           ax * b[1] - ay * b[0] + (aw * b[2] + az * b[3]),
                           aw * b[3] - (ax * b[0] + ay * b[1] + az * b[2])};
  EXPECT_EQ(r["qrotAdd"], bits(qa));
  EXPECT_EQ(r["dataType"], "1");
  EXPECT_EQ(r["vecEnd"], "8,-5,2");
}

TEST(WebGLPlusKeyframes, MalformedClipsAreRefusedWithoutTouchingOtherMemory) {
  Reports r = runAndCollect(std::string(kFloatNode) + R"JS(
var a = floatNode(fkeys), bad = floatNode(fkeys), c = floatNode(fkeys);
bad.type = 7;
var list = listOf([a, bad, c]);
var cursors = new Int16Array([-1, -1, -1]);
webglPlus.evaluateClipDatasRealTime(list, 1, cursors, false, false);
report('unknown', [a.getFloatData(), c.getFloatData(), cursors.join(' ')].join(','));
webglPlus.evaluateClipDatasRealTime(list, 0.5, new Int16Array(2), false, false);
report('mismatch', a.getFloatData());
webglPlus.evaluateClipDatasRealTime(list, 0.5, 'x', false, false);
webglPlus.evaluateClipDatasRealTime({}, 0.5, cursors, false, false);
webglPlus.evaluateClipDatasRealTime(list, 0.5, cursors, false);

// Empty slots, wrong keyframe kinds, short data and outputs, stray cursors.
var holes = floatNode(fkeys); holes.keyFramesCount = 5;
var mixed = floatNode(fkeys); mixed.type = 1;
var short = new _morixKeyframeNode(); short.type = 1; short.keyFramesCount = 1;
var sk = new _morixFloatArrayKeyframe(); sk.setData(new Float32Array(5)); short._setKeyframeByIndex1(0, sk);
var narrow = new _morixKeyframeNode(); narrow.type = 1; narrow.keyFramesCount = 1;
var nk = new _morixFloatArrayKeyframe(); nk.setData(new Float32Array([0, 0, 0, 0, 0, 0, 7, 8, 9])); narrow._setKeyframeByIndex1(0, nk);
var out = new Float32Array(4); narrow.setFloat32ArrayData(out.subarray(0, 2));
var none = new _morixKeyframeNode();
var stray = floatNode(fkeys);
var list2 = listOf([holes, mixed, short, narrow, none, stray]);
var cursors2 = new Int16Array([0, 0, 0, 0, 0, 999]);
webglPlus.evaluateClipDatasRealTime(list2, 9, cursors2, false, false);
report('narrow', Array.prototype.join.call(out));
report('stray', stray.getFloatData() + ' ' + cursors2[5]);
report('holes', holes.getFloatData());

var names = new _morixKeyframeNode();
names._setOwnerPathCount(3);
['a', 'b', 'c'].forEach(function (s, i) { names._setOwnerPathByIndex(i, s); });
names._setOwnerPathByIndex(3, 'd');
names._setOwnerPathByIndex(-1, 'd');
report('join', names._joinOwnerPath('/') + '|' + names._joinProperty('/') + '|' + names.getOwnerPathByIndex(5));
names._setKeyframeCount(1);
names._setKeyframeByIndex0(0, new morixFloatKeyframe());
names._setKeyframeByIndex0(4, new morixFloatKeyframe());
report('getKey', names.getKeyframeByIndex(0));
names.keyFramesCount = -3;
names.keyFramesCount = 1e9;
report('count', names.keyFramesCount);
var k = new morixFloatKeyframe(); k.time = 2; k.value = 7;
var copy = k.clone(), target = new morixFloatKeyframe();
k.cloneTo(target); k.cloneTo({});
report('clone', [copy.time, copy.value, target.value, copy instanceof morixFloatKeyframe].join(','));
)JS");
  // Node 1 (type 7) moves its cursor, logs and ends the evaluation.
  EXPECT_EQ(r["unknown"], "5,0,1 1 -1");
  EXPECT_NE(r["#log"].find("AnimationClip:unknown node type."), std::string::npos);
  // Two cursors for three nodes refuse the whole call, so a still holds the 5 from time 1.
  EXPECT_EQ(r["mismatch"], "5");
  EXPECT_NE(r["#log"].find("evaluateClipDatasRealTime error"), std::string::npos);
  EXPECT_NE(r["#log"].find("evaluateClipDatasRealTime index type error"), std::string::npos);
  EXPECT_NE(r["#log"].find("evaluateClipDatasRealTime nodes type error"), std::string::npos);
  // holes counts five keys but has three, mixed has float keys under type 1, and short has five
  // floats where a vector key needs nine. Such nodes are skipped and the list goes on, as stray at
  // its end shows.
  EXPECT_NE(r["#log"].find("has missing or malformed keyframes"), std::string::npos);
  // Only as many values as the output holds; nothing past the view.
  EXPECT_EQ(r["narrow"], "7,8,0,0");
  EXPECT_EQ(r["stray"], "-2 2");
  EXPECT_EQ(r["holes"], "0");
  // Writes at 3 and -1 fall outside the three slots and are dropped; the unset property joins to
  // nothing.
  EXPECT_EQ(r["join"], "a/b/c||undefined");
  EXPECT_EQ(r["getKey"], "null");
  // Both -3 and 1e9 are refused, so the count of 1 from _setKeyframeCount stays.
  EXPECT_EQ(r["count"], "1");
  EXPECT_EQ(r["clone"], "2,7,7,true");
}

} // namespace
} // namespace zelo::test
