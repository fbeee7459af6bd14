// Objects the page drops are collected on the engine's own schedule, with
// no gc() call: each frame makes garbage, and the callbacks of a
// FinalizationRegistry (work the engine defers to its own timers) come for
// every registered object once it is collected.
var REGISTERED = 100;
var collected = 0, frame = 0;
var registry = new FinalizationRegistry(function () { collected++; });
(function () {
  for (var i = 0; i < REGISTERED; i++) registry.register({ index: i, payload: new Array(1000).fill(i) }, i);
})();
function tick() {
  frame++;
  var garbage = [];
  for (var j = 0; j < 20000; j++) garbage.push({ j: j, name: 'x' + j });
  if (collected === REGISTERED) return console.log('collector page: all checks passed');
  if (frame % 60 === 0) console.log('collector page: ' + collected + ' of ' + REGISTERED + ' collected by frame ' + frame);
  requestAnimationFrame(tick);
}
requestAnimationFrame(tick);
