// Bone matrices, skinning matrices and culling of "webglPlus" as a script
// calls them.
#include "ScriptRun.h"

namespace zelo::test {
namespace {

// Calls the matrix and culling functions of webglPlus from scripts, on small arrays whose results
// can be worked out by hand. Each test also passes input that is too short, out of range or of the
// wrong type: a bad entry affects only its own result, while a wrong argument refuses the call
// with false or 0. The helper mat prints matrix i as the sixteen floats from 16 * i, stored column
// by column, so a translation shows up among the last four.
const char* kMatrixHelpers = R"JS(
function mat(a, i) { return Array.prototype.slice.call(a, 16 * i, 16 * i + 16).join(' '); }
var I = '1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1';
)JS";

TEST(WebGLPlusSkinning, WorldMatricesFollowTheParents) {
  Reports r = runAndCollect(std::string(kMatrixHelpers) + R"JS(
// A quarter turn about z (q = (0, 0, s, s)), scale 2, translation per node.
var s = Math.SQRT1_2;
var pos = new Float32Array([5, 6, 7, 1, 2, 3, 9, 9, 9]);
var rot = new Float32Array([0, 0, s, s, 0, 0, s, s, 0, 0, 0, 1]);
var scl = new Float32Array([2, 2, 2, 1, 1, 1, 1, 1, 1]);
var world = new Float32Array(48);
report('answer', webglPlus.updateAnimationNodeWorldMatix(pos, rot, scl, new Int16Array([-1, 0, 1]), world));
report('root', mat(world, 0));
report('child', Array.prototype.map.call(world.subarray(16, 32), function (v) { return Math.round(v * 1000) / 1000; }).join(' '));
report('grandchild', Array.prototype.map.call(world.subarray(32, 48), function (v) { return Math.round(v * 1000) / 1000; }).join(' '));

var two = new Float32Array(32);
webglPlus.updateAnimationNodeWorldMatix(pos, rot, scl, new Int16Array([0, 5]), two);
report('tooBig', Array.prototype.slice.call(two, 28, 31).join(' '));
var room = new Float32Array(40);
webglPlus.updateAnimationNodeWorldMatix(pos, rot, scl, new Int16Array([-1, -1, -1]), room);
report('room', Array.prototype.slice.call(room, 32).join(' '));
var shortPos = new Float32Array(64);
webglPlus.updateAnimationNodeWorldMatix(new Float32Array(3), rot, scl, new Int16Array([-1, -1]), shortPos);
report('shortPos', shortPos[31]);
report('badRot', webglPlus.updateAnimationNodeWorldMatix(pos, 1, scl, new Int16Array(1), world));
report('fewArgs', webglPlus.updateAnimationNodeWorldMatix(pos, rot, scl, new Int16Array(1)));
)JS");
  EXPECT_EQ(r["answer"], "true");
  // Node 0 is a root: identity whatever its own transform.
  EXPECT_EQ(r["root"], "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1");
  // Node 1's parent is the identity, so it keeps its local matrix.
  EXPECT_EQ(r["child"], "0 1 0 0 -1 0 0 0 0 0 1 0 1 2 3 1");
  // Node 2 = node 1 x its own translation (9, 9, 9): (1 - 9, 2 + 9, 3 + 9).
  EXPECT_EQ(r["grandchild"], "0 1 0 0 -1 0 0 0 0 0 1 0 -8 11 12 1");
  // Parent 5 of two nodes: logged, node 1 keeps its local translation.
  EXPECT_EQ(r["tooBig"], "1 2 3");
  EXPECT_NE(r["#log"].find("boneParent too big!"), std::string::npos);
  // Three parents, room for two matrices: the rest of the array untouched.
  EXPECT_EQ(r["room"], "0 0 0 0 0 0 0 0");
  EXPECT_NE(r["#log"].find("输出矩阵空间太小，结果会不正确！"), std::string::npos);
  // Positions for one node only: the second is skipped.
  EXPECT_EQ(r["shortPos"], "0");
  EXPECT_EQ(r["badRot"], "false");
  EXPECT_NE(r["#log"].find("updateAnimationNodeWorldMatix rotateion error"), std::string::npos);
  EXPECT_EQ(r["fewArgs"], "false");
}

// Bone b takes entry b of both index tables, one naming a world matrix and the other an inverse
// matrix, and multiplies the two. The matrices are pure translations, so a product just adds them:
// (0, 2, 0) and (-1, -1, -1) give (-1, 1, -1).
TEST(WebGLPlusSkinning, SkinningMatricesComposeThroughTheIndexTables) {
  Reports r = runAndCollect(std::string(kMatrixHelpers) + R"JS(
function translation(x, y, z) { return [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1]; }
var world = new Float32Array(translation(1, 0, 0).concat(translation(0, 2, 0)));
var inverse = new Float32Array(translation(0, 0, 3).concat(translation(-1, -1, -1)));
var out = new Float32Array(48);
report('answer', webglPlus.computeSubSkinnedData(world, new Uint16Array([1, 0]), inverse,
    new Uint16Array([0, 1, 9]), new Uint16Array([1, 0]), out));
report('bone0', mat(out, 0));
report('bone1', mat(out, 1));
report('bone2', mat(out, 2));
var untouched = new Float32Array(16);
report('oneByte', webglPlus.computeSubSkinnedData(world, new Uint16Array([0]), inverse, new Uint8Array(1), new Uint16Array([0]), untouched) + ' ' + untouched[0]);
var far = new Float32Array(16);
webglPlus.computeSubSkinnedData(world, new Uint16Array([7]), inverse, new Uint16Array([0]), new Uint16Array([0]), far);
report('far', far[0]);
report('badOut', webglPlus.computeSubSkinnedData(world, new Uint16Array(1), inverse, new Uint16Array(1), new Uint16Array(1), null));
)JS");
  EXPECT_EQ(r["answer"], "true");
  // Bone 0: world[1] x inverse[1]; bone 1: world[0] x inverse[0].
  EXPECT_EQ(r["bone0"], "1 0 0 0 0 1 0 0 0 0 1 0 -1 1 -1 1");
  EXPECT_EQ(r["bone1"], "1 0 0 0 0 1 0 0 0 0 1 0 1 0 3 1");
  // Bone index 9 is past the index tables: skipped.
  EXPECT_EQ(r["bone2"], "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
  // One byte is half of a 16-bit bone index, so the call succeeds without a bone to write.
  EXPECT_EQ(r["oneByte"], "true 0");
  EXPECT_EQ(r["far"], "0");
  EXPECT_NE(r["#log"].find("computeSubSkinnedDataNative 1 bones index past their arrays"),
            std::string::npos);
  EXPECT_EQ(r["badOut"], "false");
  EXPECT_NE(r["#log"].find("computeSubSkinnedDataNative data error"), std::string::npos);
}

// A plane (nx, ny, nz, d) gives a point's signed distance n . p + d, positive inside. A sphere is
// out when its centre lies more than r behind a plane: x = 30 gives -30 + 10 = -20, below -2. A
// box is out when even its nearest corner is behind one: x from 11 gives -1, x from 9 gives 1.
TEST(WebGLPlusSkinning, CullingAgainstTheFrustumPlanes) {
  Reports r = runAndCollect(R"JS(
// The box -10..10 on every axis, normals pointing inwards.
var frustum = new Float32Array([1, 0, 0, 10, -1, 0, 0, 10, 0, 1, 0, 10, 0, -1, 0, 10, 0, 0, 1, 10, 0, 0, -1, 10]);
var bounds = new Float32Array([
  1, 0, 0, 0, 1,            // 0: sphere inside
  1, -12, 0, 0, 2,          // 5: sphere centre exactly r outside: touches
  1, 30, 0, 0, 2,           // 10: sphere outside
  2, 11, 0, 0, 12, 1, 1,    // 15: box beyond +x
  2, 9, 0, 0, 12, 1, 1,     // 22: box straddling +x
  0, 99,                    // 29: kind 0
  3, 99,                    // 31: kind 3
  1, 0, 0                   // 33: a sphere cut off by the end of the array
]);
var offsets = new Int32Array([0, 5, 10, 15, 22, 29, 31, 33, 500, -4]);
var results = new Int32Array(10).fill(7);
report('answer', webglPlus.culling(frustum, bounds, offsets, 10, results));
report('results', Array.prototype.join.call(results));
var few = new Int32Array(2).fill(7);
report('fewAnswer', webglPlus.culling(frustum, bounds, offsets, 10, few));
report('few', Array.prototype.join.call(few));
report('badResults', webglPlus.culling(frustum, bounds, offsets, 2, 'x'));
report('fewArgs', webglPlus.culling(frustum, bounds, offsets, 2));
)JS");
  EXPECT_EQ(r["answer"], "10");
  // The results start as 7, so a 1 has really been written. Kinds 0 and 3, and entries that cannot
  // be read in full, count as visible.
  EXPECT_EQ(r["results"], "1,1,0,0,1,1,1,1,1,1");
  // The three are the cut-off sphere at 33 and the offsets 500 and -4.
  EXPECT_NE(r["#log"].find("culling 3 entries outside their arrays"), std::string::npos);
  EXPECT_EQ(r["fewAnswer"], "10");
  // Room for two results limits the writes, while the answer is still the count asked for.
  EXPECT_EQ(r["few"], "1,1");
  EXPECT_EQ(r["badResults"], "0");
  EXPECT_NE(r["#log"].find("culling result error"), std::string::npos);
  EXPECT_EQ(r["fewArgs"], "0");
}

} // namespace
} // namespace zelo::test
