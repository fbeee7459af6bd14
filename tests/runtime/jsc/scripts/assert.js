// Tiny assertion helpers: every failure is handed to native __testFail.
function check(cond, what) {
  if (!cond) __testFail('check failed: ' + what);
}
function eq(actual, expected, what) {
  var same = actual === expected || (actual !== actual && expected !== expected);
  if (!same) __testFail(what + ': expected [' + String(expected) + '] got [' + String(actual) + ']');
}
// fn must throw exactly the given value (the binding throws plain strings).
function throwsText(fn, text, what) {
  try {
    fn();
  } catch (e) {
    if (e !== text) __testFail(what + ': threw [' + String(e) + '] instead of [' + text + ']');
    return;
  }
  __testFail(what + ': did not throw [' + text + ']');
}
function throwsAny(fn, what) {
  try {
    fn();
  } catch (e) {
    return e;
  }
  __testFail(what + ': did not throw');
}
