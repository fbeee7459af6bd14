// A page whose code fails in a timer: the error names this file, its line
// and column in the stack, in window.onerror, in the error event and in the
// engine's alert.
function fail() {
  var nothing = null;
  return nothing.field;
}
window.onerror = function (message, source, line, column, error) {
  console.log('ONERROR ' + source.replace(/.*\//, '') + ':' + line + ':' + column + ' ' +
              (error instanceof TypeError) + ' stack ' + /[^\/]*\.js:\d+:\d+/.exec(error.stack));
};
window.addEventListener('error', function (event) {
  console.log('ERROR EVENT ' + event.filename.replace(/.*\//, '') + ':' + event.lineno + ':' + event.colno +
              (event instanceof ErrorEvent ? ' ErrorEvent' : ''));
});
setTimeout(fail, 0);
