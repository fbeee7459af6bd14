// A game written for browsers: it clears the screen to magenta once and
// knows nothing of the launch overlay.
var gl = document.createElement('canvas').getContext('webgl');
gl.clearColor(1, 0, 1, 1);
gl.clear(gl.COLOR_BUFFER_BIT);
