// Sends COUNT copies of one order in a single loop and tallies the
// synchronous answers and the asynchronous ones; once every call has its
// answer it sends the order once more, which must be accepted.
var order = JSON.stringify([ORDER]);
var heard = {};
var total = 0;
function pay() {
  return morix.callMethod(-1, false, 'IAPManager', 'CZ:', order);
}
morix.platCallBack = function (answer) {
  var key = answer.mName + ' ' + JSON.stringify(answer.v);
  total++;
  if (total <= COUNT) heard[key] = (heard[key] || 0) + 1;
  if (total === COUNT) {
    alert('BURST ' + JSON.stringify(heard));
    pay();
  } else if (total === COUNT + 1) {
    alert('AFTER ' + key);
  }
};
var sync = {};
for (var i = 0; i < COUNT; i++) {
  var text = pay();
  sync[text] = (sync[text] || 0) + 1;
}
alert('SYNC ' + JSON.stringify(sync));
