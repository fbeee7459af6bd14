#pragma once
// Script helpers a test's game uses to read a URL as a page would.
namespace zelo::test {

// xhrText(url): a promise of an XMLHttpRequest's responseText; a request
// that fails rejects with a TypeError "error <code>", code being the
// transfer's failure (23 for a body the memory budget refused).
inline const char* const kXhrTextReader = R"JS(
function xhrText(url) {
  return new Promise(function (resolve, reject) {
    var x = new XMLHttpRequest();
    x.open('GET', url);
    x.onload = function () { resolve(x.responseText); };
    x.onerror = function () { reject(new TypeError('error ' + x._code)); };
    x.send();
  });
}
)JS";

} // namespace zelo::test
