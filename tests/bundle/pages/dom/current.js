// Run by the dom page through a script element.
window.runningScript = document.currentScript;
