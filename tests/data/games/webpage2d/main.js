// A game written for browsers that draws only on a 2D canvas: it fills the
// screen magenta once and knows nothing of the launch overlay.
var screenCanvas = document.createElement('canvas');
screenCanvas.width = innerWidth;
screenCanvas.height = innerHeight;
document.body.appendChild(screenCanvas);
var context = screenCanvas.getContext('2d');
context.fillStyle = '#ff00ff';
context.fillRect(0, 0, screenCanvas.width, screenCanvas.height);
