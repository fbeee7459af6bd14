// The batch computations of "webglPlus" called from script, against the
// same algorithms written in plain script and against a direct C++ call of
// the native code on the same data, in the same run:
//   Curves*   1000 curve nodes (half float, half vector, 8 keys each) at a
//             time that moves forward and wraps every 100 iterations
//   Bones*    100 bones: world matrices from positions, rotations, scales
//             and parents, then the skinning matrices of all of them
//   Culling*  10,000 spheres against a frustum
// *Native goes through the binding, *Script is plain script on
// JavaScriptCore, *Direct calls the native code from C++.
#include <benchmark/benchmark.h>

#include <JavaScriptCore/JavaScript.h>

#include <string>

#include "JMKeyframeNodeList.h"
#include "JMSkinningMath.h"
#include "JMScriptBytes.h"
#include "JSCClass.h"
#include "JSCClassResetList.h"
#include "JSKeyframeNodeList.h"
#include "JSTlsData.h"
#include "JSWebGLPlus.h"

namespace zelo {
namespace {

// Key times run from 0 to 10 in steps of 10/7, about 1.43. A vector key holds nine floats: in
// tangent at 0 to 2, out tangent at 3 to 5, value at 6 to 8. A cursor is the index of the last key
// at or before the time, -1 before the first: at time 3 it is 2, since key 2 lies at 2.86 and key
// 3 at 4.29. Each bone's parent is the bone before it, so one forward pass finds every parent's
// world matrix ready. Changing the counts or layouts here changes the work of all three variants,
// which read the same data or copies of it.
const char* kSetup = R"JS(
var NODES = 1000, KEYS = 8, BONES = 100, SPHERES = 10000;
// ---- curves: native objects and the same data as plain script objects ----
var list = new _morixKeyframeNodeList(); list.setCount(NODES);
var plain = [];
var cursorsNative = new Int16Array(NODES).fill(-1), cursorsScript = new Int16Array(NODES).fill(-1);
for (var i = 0; i < NODES; i++) {
  var vector = i % 2 === 1, node = new _morixKeyframeNode(), keys = [];
  node.type = vector ? 1 : 0; node.keyFramesCount = KEYS;
  for (var k = 0; k < KEYS; k++) {
    var time = k * 10 / (KEYS - 1);
    if (vector) {
      var data = new Float32Array(9);
      for (var j = 0; j < 9; j++) data[j] = Math.sin(i + k * 9 + j);
      var key = new _morixFloatArrayKeyframe(); key.setTime(time); key.setData(data);
      node._setKeyframeByIndex1(k, key);
      keys.push({ time: Math.fround(time), data: data });
    } else {
      var f = new morixFloatKeyframe();
      f.time = time; f.inTangent = Math.cos(i + k); f.outTangent = Math.sin(i - k); f.value = i + k;
      node._setKeyframeByIndex0(k, f);
      keys.push({ time: f.time, inTangent: f.inTangent, outTangent: f.outTangent, value: f.value });
    }
  }
  var out = new Float32Array(3);
  if (vector) node.setFloat32ArrayData(out);
  list.setNodeByIndex(i, node);
  plain.push({ type: node.type, keys: keys, value: 0, out: new Float32Array(3) });
}
function hermite(t, t0, t1, p0, m0, p1, m1) {
  var dt = t1 - t0, s = dt !== 0 ? (t - t0) / dt : 0;
  var s2 = s * s, s3 = s2 * s;
  var h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = 3 * s2 - 2 * s3, h11 = s3 - s2;
  return h10 * m0 * dt + h00 * p0 + h11 * m1 * dt + h01 * p1;
}
function curvesScript(t) {
  for (var i = 0; i < plain.length; i++) {
    var n = plain[i], keys = n.keys, c = cursorsScript[i];
    if (c !== -1 && keys[c].time > t) c = -1;
    while (c + 1 < keys.length && keys[c + 1].time <= t) c++;
    cursorsScript[i] = c;
    var last = c + 1 === keys.length;
    if (n.type === 0) {
      n.value = c === -1 ? keys[0].value : last ? keys[c].value :
        hermite(t, keys[c].time, keys[c + 1].time, keys[c].value, keys[c].outTangent, keys[c + 1].value, keys[c + 1].inTangent);
    } else {
      var out = n.out;
      if (c === -1 || last) {
        var d = keys[c === -1 ? 0 : c].data;
        out[0] = d[6]; out[1] = d[7]; out[2] = d[8];
      } else {
        var a = keys[c].data, b = keys[c + 1].data;
        for (var j = 0; j < 3; j++) out[j] = hermite(t, keys[c].time, keys[c + 1].time, a[6 + j], a[3 + j], b[6 + j], b[j]);
      }
    }
  }
}
function curvesNative(t) { webglPlus.evaluateClipDatasRealTime(list, t, cursorsNative, false, false); }

// ---- bones ----
var pos = new Float32Array(BONES * 3), rot = new Float32Array(BONES * 4), scl = new Float32Array(BONES * 3);
var parents = new Int16Array(BONES), world = new Float32Array(BONES * 16), inverse = new Float32Array(BONES * 16);
var worldIdx = new Uint16Array(BONES), boneIdx = new Uint16Array(BONES), poseIdx = new Uint16Array(BONES);
var skin = new Float32Array(BONES * 16), local = new Float32Array(16), tmp = new Float32Array(16);
for (var i = 0; i < BONES; i++) {
  pos.set([i, 1, 2], i * 3); scl.set([1, 1, 1], i * 3);
  var a = i * 0.1; rot.set([0, Math.sin(a), 0, Math.cos(a)], i * 4);
  parents[i] = i - 1; worldIdx[i] = i; boneIdx[i] = BONES - 1 - i; poseIdx[i] = i;
  for (var j = 0; j < 16; j++) inverse[i * 16 + j] = j % 5 === 0 ? 1 : 0.01 * j;
}
function localMatrix(i, m) {
  var x = rot[i * 4], y = rot[i * 4 + 1], z = rot[i * 4 + 2], w = rot[i * 4 + 3];
  var x2 = x + x, y2 = y + y, z2 = z + z, xx = x * x2, xy = x * y2, xz = x * z2, yy = y * y2, yz = y * z2, zz = z * z2;
  var wx = w * x2, wy = w * y2, wz = w * z2, sx = scl[i * 3], sy = scl[i * 3 + 1], sz = scl[i * 3 + 2];
  m[0] = (1 - (yy + zz)) * sx; m[1] = (xy + wz) * sx; m[2] = (xz - wy) * sx; m[3] = 0;
  m[4] = (xy - wz) * sy; m[5] = (1 - (xx + zz)) * sy; m[6] = (yz + wx) * sy; m[7] = 0;
  m[8] = (xz + wy) * sz; m[9] = (yz - wx) * sz; m[10] = (1 - (xx + yy)) * sz; m[11] = 0;
  m[12] = pos[i * 3]; m[13] = pos[i * 3 + 1]; m[14] = pos[i * 3 + 2]; m[15] = 1;
}
function multiply(a, ao, b, bo, out, oo) {
  for (var c = 0; c < 4; c++) for (var r = 0; r < 4; r++)
    out[oo + r + 4 * c] = a[ao + r] * b[bo + 4 * c] + a[ao + r + 4] * b[bo + 4 * c + 1] + a[ao + r + 8] * b[bo + 4 * c + 2] + a[ao + r + 12] * b[bo + 4 * c + 3];
}
function bonesScript() {
  for (var i = 0; i < BONES; i++) {
    localMatrix(i, local);
    var p = parents[i];
    if (p < 0) { world.fill(0, i * 16, i * 16 + 16); world[i * 16] = world[i * 16 + 5] = world[i * 16 + 10] = world[i * 16 + 15] = 1; }
    else { multiply(world, p * 16, local, 0, tmp, 0); world.set(tmp, i * 16); }
  }
  for (var i = 0; i < BONES; i++) {
    var b = boneIdx[i];
    multiply(world, worldIdx[b] * 16, inverse, poseIdx[b] * 16, skin, i * 16);
  }
}
function bonesNative() {
  webglPlus.updateAnimationNodeWorldMatix(pos, rot, scl, parents, world);
  webglPlus.computeSubSkinnedData(world, worldIdx, inverse, boneIdx, poseIdx, skin);
}

// ---- culling ----
var frustum = new Float32Array([1, 0, 0, 50, -1, 0, 0, 50, 0, 1, 0, 50, 0, -1, 0, 50, 0, 0, 1, 50, 0, 0, -1, 50]);
var bounds = new Float32Array(SPHERES * 5), offsets = new Int32Array(SPHERES), results = new Int32Array(SPHERES);
for (var i = 0; i < SPHERES; i++) {
  bounds.set([1, (i % 200) - 100, ((i * 7) % 200) - 100, ((i * 13) % 200) - 100, 3], i * 5);
  offsets[i] = i * 5;
}
function cullScript() {
  for (var i = 0; i < SPHERES; i++) {
    var o = offsets[i], visible = 1;
    if ((bounds[o] | 0) === 1) {
      var cx = bounds[o + 1], cy = bounds[o + 2], cz = bounds[o + 3], r = bounds[o + 4];
      for (var p = 0; p < 6; p++) {
        var d = frustum[p * 4 + 3] + ((frustum[p * 4] * cx + frustum[p * 4 + 1] * cy) + frustum[p * 4 + 2] * cz);
        if (d < -r) { visible = 0; break; }
      }
    }
    results[i] = visible;
  }
}
function cullNative() { webglPlus.culling(frustum, bounds, offsets, SPHERES, results); }
)JS";

// Owns the script context and the set-up data in it. The direct benchmarks reach the same global
// objects through global() and bytes() that the script functions use by name.
class Context {
public:
  // The context becomes the thread's current one before the classes are defined, as
  // defineJSClasses is given no context; the set-up script comes last because it constructs
  // objects of those classes.
  Context() {
    m_ctx = JSGlobalContextCreate(nullptr);
    __TlsData::GetInstance().setContext(m_ctx);
    JSWebGLPlus::defineJSClasses();
    evaluate(kSetup);
  }
  // The class reset runs while the context still exists, and the thread's pointer is cleared
  // before the release so that it does not outlast the context.
  ~Context() {
    runJSClassResetList();
    __TlsData::GetInstance().setContext(nullptr);
    JSGlobalContextRelease(m_ctx);
  }
  // Answers null when the script throws; otherwise the value of its last statement.
  JSValueRef evaluate(const char* text) {
    JSStringRef source = JSStringCreateWithUTF8CString(text);
    JSValueRef exception = nullptr;
    JSValueRef result = JSEvaluateScript(m_ctx, source, nullptr, nullptr, 0, &exception);
    JSStringRelease(source);
    return exception ? nullptr : result;
  }
  // Finds only what the set-up declares with var or function, as a top-level let or const does not
  // become a property of the global object. A name not found gives undefined, not a null pointer.
  JSValueRef global(const char* name) {
    JSStringRef text = JSStringCreateWithUTF8CString(name);
    JSValueRef value = JSObjectGetProperty(m_ctx, JSContextGetGlobalObject(m_ctx), text, nullptr);
    JSStringRelease(text);
    return value;
  }
  // Passes on the pointer and length without copying the bytes, so native code writes where the
  // pointer leads. The arrays must stay reachable from script while the result is in use, which
  // their global variables ensure.
  JMBytes bytes(const char* name) {
    JMBytes out;
    JMScriptBytes read;
    JMScriptBytes::read(m_ctx, global(name), read);
    out.data = static_cast<unsigned char*>(read.data);
    out.byteLength = read.byteLength;
    return out;
  }
  // Calls the script function name with one number argument.
  void call(JSObjectRef function, double argument) {
    // Only the curve functions use the argument; the bone and culling functions declare no
    // parameter, and script ignores a surplus one.
    JSValueRef arg = JSValueMakeNumber(m_ctx, argument);
    JSObjectCallAsFunction(m_ctx, function, nullptr, 1, &arg, nullptr);
  }
  // Null when the global is missing, because undefined cannot be converted to an object.
  JSObjectRef function(const char* name) { return JSValueToObject(m_ctx, global(name), nullptr); }
  JSGlobalContextRef ctx() const { return m_ctx; }

private:
  JSGlobalContextRef m_ctx;
};

// Made on first use and never deleted, so the set-up runs once and its arrays, cursors included,
// keep their contents from one benchmark to the next.
Context& context() {
  static Context* c = new Context();
  return *c;
}

// Step 0 gives 0, step 99 gives 9.9 and step 100 gives 0 again. The last key, at 10, is never
// reached, so the curves are interpolated at every step rather than held at their end.
double timeAt(int64_t step) { return static_cast<double>(step % 100) * 0.1; }

// The context and the function are looked up before the loop, so the figure covers the call from
// C++ into script and the work, not the set-up.
void runScript(benchmark::State& state, const char* name) {
  Context& c = context();
  JSObjectRef f = c.function(name);
  if (!f) {
    state.SkipWithError("the setup script failed");
    return;
  }
  // Each run starts at time 0 while the cursors still stand where the last run left them.
  // curvesScript handles this like the wrap: a cursor whose key lies after the time goes back to
  // -1 and walks forward again.
  int64_t step = 0;
  for (auto _ : state) c.call(f, timeAt(step++));
}

void CurvesNative(benchmark::State& state) { runScript(state, "curvesNative"); }
// Works on the plain copies with cursors of its own. Halfway between two keys the hermite weights
// are 0.5 for each value and 0.125 and -0.125 for the two tangents, which are scaled by the time
// between the keys.
void CurvesScript(benchmark::State& state) { runScript(state, "curvesScript"); }
// Uses the same node list and cursor array as curvesNative, so the difference between the two is
// the cost of the script call and the binding.
void CurvesDirect(benchmark::State& state) {
  Context& c = context();
  JMKeyframeNodeList* list = JSCClass<JSKeyframeNodeList>::nativeOf(c.ctx(), c.global("list"));
  // An Int16Array of 1000 cursors, 2000 bytes, hence the element size 2 given to count and the
  // cast to int16_t below.
  JMBytes cursors = c.bytes("cursorsNative");
  if (!list || !cursors.data) {
    state.SkipWithError("the setup script failed");
    return;
  }
  int64_t step = 0;
  for (auto _ : state)
    list->evaluateClipDatasRealTime(reinterpret_cast<int16_t*>(cursors.data), cursors.count(2),
                                    false, static_cast<float>(timeAt(step++)));
}

void BonesNative(benchmark::State& state) { runScript(state, "bonesNative"); }
// Bone 0 has no parent and gets the identity, so an iteration makes 99 multiplications for the
// world matrices and 100 for the skin. The bone indices run backwards: skin matrix 0 comes from
// bone 99.
void BonesScript(benchmark::State& state) { runScript(state, "bonesScript"); }
void BonesDirect(benchmark::State& state) {
  Context& c = context();
  // Fetched once, outside the timing. These are the arrays bonesNative passes, and bonesScript
  // also writes to the same world and skin.
  JMBytes pos = c.bytes("pos"), rot = c.bytes("rot"), scl = c.bytes("scl"),
          parents = c.bytes("parents"), world = c.bytes("world"), inverse = c.bytes("inverse"),
          worldIdx = c.bytes("worldIdx"), boneIdx = c.bytes("boneIdx"), poseIdx = c.bytes("poseIdx"),
          skin = c.bytes("skin");
  // The order matters: the second call reads the world matrices the first one writes. The inputs
  // stay unchanged, so each iteration repeats the same work.
  for (auto _ : state) {
    JMSkinningMath::updateAnimationNodeWorldMatix(pos, rot, scl, parents, world);
    JMSkinningMath::computeSubSkinnedData(world, worldIdx, inverse, boneIdx, poseIdx, skin);
  }
}

void CullingNative(benchmark::State& state) { runScript(state, "cullNative"); }
// A sphere is dropped at the first plane it lies wholly behind. With radius 3 and the plane at x =
// -50, a centre at -54 gives -4, below -3, and is culled; one at -53 gives exactly -3 and passes
// that plane.
void CullingScript(benchmark::State& state) { runScript(state, "cullScript"); }
void CullingDirect(benchmark::State& state) {
  Context& c = context();
  JMBytes frustum = c.bytes("frustum"), bounds = c.bytes("bounds"), offsets = c.bytes("offsets"),
          results = c.bytes("results");
  // DoNotOptimize keeps the compiler from discarding the returned value. The count comes from the
  // offsets, 4 bytes each, so it follows SPHERES without a constant here.
  for (auto _ : state)
    benchmark::DoNotOptimize(
        JMSkinningMath::culling(offsets.count(4), frustum, bounds, offsets, results));
}

// All nine share one Context; whichever runs first makes it, before its timed loop begins.
BENCHMARK(CurvesNative);
BENCHMARK(CurvesScript);
BENCHMARK(CurvesDirect);
BENCHMARK(BonesNative);
BENCHMARK(BonesScript);
BENCHMARK(BonesDirect);
BENCHMARK(CullingNative);
BENCHMARK(CullingScript);
BENCHMARK(CullingDirect);

} // namespace
} // namespace zelo

BENCHMARK_MAIN();
