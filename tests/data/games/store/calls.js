// Makes the calls the test fills in, [method, parameter text] each, in one
// turn, and shows every answer, then DONE once EXPECTED answers came.
var calls = CALLS;
var heard = 0;
morix.platCallBack = function (answer) {
  alert('RESULT ' + answer.mName + ' ' + JSON.stringify(answer.v));
  if (++heard === EXPECTED) alert('DONE');
};
calls.forEach(function (call) {
  alert('SYNC ' + morix.callMethod(-1, false, 'IAPManager', call[0], call[1]));
});
