// Buys the order the test fills in and shows its answer. Every frame keeps the script busy a
// while, as a game loading a level does, so that a stop may land between
// the receipt's verdict and the game hearing it.
morix.platCallBack = function (answer) {
  alert('RESULT ' + answer.mName + ' ' + JSON.stringify(answer.v));
};
morix.callMethod(-1, false, 'IAPManager', 'CZ:', JSON.stringify([ORDER]));
function frame() {
  var t = Date.now();
  while (Date.now() - t < 60) {}
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
