// Opens a page served on loopback (PAGE_URL, put in by the test) over the
// game after two refused addresses. The page says hello through its
// message handler; the game answers by calling the page's function with a
// JSON text full of quotes, and the page's answer comes back to onAnswer.
morix.callMethod(-1, false, 'JSBridge', 'hideSplash', '[]');
morix.platCallBack = function (answer) {
  if (answer.cName != 'ZeloWebView') return;
  console.log('PAGE SAYS ' + answer.mName + ' ' + answer.v);
  morix.callWebviewJS('answer', '{"q":"it\'s \\"quoted\\""}', 'onAnswer');
};
function onAnswer(text) { console.log('PAGE ANSWERED ' + text); }

morix.setExternalLinkEx('file:///etc/passwd', 0, 0, 0, 0, true);
morix.setExternalLinkEx('javascript:alert(1)', 0, 0, 0, 0, true);
morix.setExternalLinkEx('PAGE_URL', 20, 10, 200, 150, true);

var screenCanvas = document.createElement('canvas');
screenCanvas.width = innerWidth;
screenCanvas.height = innerHeight;
var gl = screenCanvas.getContext('webgl');
function draw() {
  gl.clearColor(0, 1, 0, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  requestAnimationFrame(draw);
}
requestAnimationFrame(draw);
