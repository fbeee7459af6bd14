// Runs the orders the test fills in one after another through "IAPManager": each
// waits for its result, which comes back as an asynchronous answer. An
// order with "twice" is sent twice at once.
var orders = ORDERS;
var next = 0;
morix.platCallBack = function (answer) {
  alert('RESULT ' + answer.mName + ' ' + JSON.stringify(answer.v));
  buy();
};
function pay(text) {
  return morix.callMethod(-1, false, 'IAPManager', 'CZ:', JSON.stringify([text]));
}
function buy() {
  if (next >= orders.length) return alert('DONE');
  var order = orders[next++];
  alert('PAY ' + pay(order.text));
  if (order.twice) pay(order.text);
}
buy();
