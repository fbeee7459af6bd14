// The "webglPlus" object and its classes as a game script sees them.
#include "JMMorix.h"
#include "ScriptRun.h"

namespace zelo::test {
namespace {

// Runs scripts in a whole engine and checks, from the strings they report, how webglPlus and its
// classes behave in script. The first two tests go through runAndCollect, which starts an engine
// for each; the last one drives GLEngine itself, since its script has to run twice. The cases
// cover class identity, refused arguments and lifetimes: a list has to keep its nodes and a node
// its keyframes.
TEST(WebGLPlusBinder, ClassesAreTellApartByTheirRealClass) {
  Reports r = runAndCollect(R"JS(
var ref = webglPlus.createArrayBufferRef(new Float32Array(4), 0, false, 1);
var node = new _morixKeyframeNode();
report('refIsRef', ref instanceof ArrayBufferRef);
report('refIsNode', ref instanceof _morixKeyframeNode);
report('plusIsRef', webglPlus instanceof ArrayBufferRef);
report('nodeIsNode', node instanceof _morixKeyframeNode);
report('kinds', [typeof node, typeof ref, typeof webglPlus, typeof webglPlus.culling].join(','));
// instanceof reads the class id; everything else wants the real class.
var forged = { jsc__cppclstypeid: node.jsc__cppclstypeid, type: 5 };
report('forgedInstanceof', forged instanceof _morixKeyframeNode);
var list = new _morixKeyframeNodeList();
list.setCount(1);
list.setNodeByIndex(0, forged);
report('forgedListed', list.getNodeByIndex(0).type);
report('forgedThis', node.getDataType.call(forged));
report('sameMethod', node.getFloatData === new _morixKeyframeNode().getFloatData);
ref.id = 99;
report('idReadOnly', ref.id !== 99);
ref.extra = 'kept';
report('extra', ref.extra);
report('sync', ref.isSyncToRender());
var threw = false;
try { new webglPlus(); } catch (e) { threw = true; }
report('newPlusThrows', threw);
report('fresh', [node.type, node.getDataType(), node.keyFramesCount, node.ownerPathCount, node.fullPath === ''].join(','));
var empty = new ArrayBufferRef();
report('emptyRef', empty.id + ',' + empty.isSyncToRender());
report('shortCreate', webglPlus.createArrayBufferRef(new Float32Array(4), 0, false));
report('badData', webglPlus.createArrayBufferRef(5, 0, false, 0));
report('detached', typeof (0, webglPlus.culling)(new Float32Array(24), new Float32Array(5), new Int32Array(1), 0, new Int32Array(1)));
)JS");
  EXPECT_EQ(r["refIsRef"], "true");
  EXPECT_EQ(r["refIsNode"], "false");
  EXPECT_EQ(r["plusIsRef"], "false");
  EXPECT_EQ(r["nodeIsNode"], "true");
  EXPECT_EQ(r["kinds"], "object,object,object,function");
  EXPECT_EQ(r["forgedInstanceof"], "true");
  // The copied class id satisfies instanceof only; as the object is not a real node, the list slot
  // gives undefined instead of its type 5.
  EXPECT_EQ(r["forgedListed"], "undefined");
  EXPECT_EQ(r["forgedThis"], "undefined");
  EXPECT_EQ(r["sameMethod"], "true");
  // The write has to be dropped silently: an exception would end the script before its final
  // alert.
  EXPECT_EQ(r["idReadOnly"], "true");
  EXPECT_EQ(r["extra"], "kept");
  EXPECT_EQ(r["sync"], "false");
  EXPECT_EQ(r["newPlusThrows"], "true");
  EXPECT_EQ(r["fresh"], "0,0,0,0,true");
  EXPECT_EQ(r["emptyRef"], "0,false");
  EXPECT_EQ(r["shortCreate"], "null");
  EXPECT_EQ(r["badData"], "null");
  EXPECT_EQ(r["detached"], "number");
}

// After the inner function returns, the list alone holds the node and the node alone the key. The
// loop allocates 1 MiB and collects 50 times, so an object that is not kept alive would lose the
// path or the 4.5.
TEST(WebGLPlusBinder, ListedNodesAndKeyframesStayAliveWithoutOtherReferences) {
  Reports r = runAndCollect(R"JS(
var list = new _morixKeyframeNodeList();
list.setCount(1);
(function () {
  var node = new _morixKeyframeNode();
  node.type = 0;
  node.keyFramesCount = 1;
  var key = new morixFloatKeyframe();
  key.value = 4.5;
  node._setKeyframeByIndex0(0, key);
  node.fullPath = 'a/b';
  list.setNodeByIndex(0, node);
})();
for (var i = 0; i < 50; i++) { new ArrayBuffer(1 << 20); gc(); }
var cursors = new Int16Array([-1]);
webglPlus.evaluateClipDatasRealTime(list, 1, cursors, false, false);
report('path', list.getNodeByIndex(0).fullPath);
report('value', list.getNodeByIndex(0).getFloatData());
report('same', list.getNodeByIndex(0) === list.getNodeByIndex(0));
list.setCount(2);
report('emptySlot', list.getNodeByIndex(1) instanceof _morixKeyframeNode);
report('emptySlotType', list.getNodeByIndex(1).type);
report('outside', list.getNodeByIndex(7));
)JS");
  EXPECT_EQ(r["path"], "a/b");
  EXPECT_EQ(r["value"], "4.5");
  EXPECT_EQ(r["same"], "true");
  // A slot that setCount added but nothing filled reads as an object that passes instanceof and
  // has no type; an index past the count reads as undefined itself.
  EXPECT_EQ(r["emptySlot"], "true");
  EXPECT_EQ(r["emptySlotType"], "undefined");
  EXPECT_EQ(r["outside"], "undefined");
}

TEST(WebGLPlusBinder, ClassesWorkAgainAfterAReload) {
  GLEngine engine(2, {{"main.js", R"JS(
var node = new _morixKeyframeNode();
node._setOwnerPathCount(2);
node._setOwnerPathByIndex(1, 'x');
alert('RUN ' + node._joinOwnerPath('/') + ' ' + (webglPlus.createArrayBufferRef(new Int8Array(2), 0, false, 1) instanceof ArrayBufferRef));
)JS"}});
  // Slot 0 was never set and joins as an empty string, hence the leading slash.
  EXPECT_EQ(engine.waitAlert("RUN "), "/x true");
  JMMorix::getInstance()->reload();
  // The first run's alert stays in the list, so two are awaited and the second run is entry 1.
  engine.runUntil([&] { return engine.alertsWith("RUN ").size() >= 2; });
  auto runs = engine.alertsWith("RUN ");
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1], "/x true");
}

} // namespace
} // namespace zelo::test
