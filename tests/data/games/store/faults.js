// Makes each write a player must not lose, and shows what each call
// answered. The window's width tells the run's part: 961 keeps an item,
// buys the order the test fills in and schedules a notification; 960 (a
// second instance) does the same but buys nothing; 962 (the next start)
// only reads the item and hears what is left for it.
var part = innerWidth - 960;
morix.platCallBack = function (answer) {
  alert('RESULT ' + answer.mName + ' ' + JSON.stringify(answer.v));
};
if (part === 2) {
  alert('READ ' + localStorage.getItem('K'));
} else {
  var thrown = 'nothing';
  try { localStorage.setItem('K', 'kept'); } catch (e) { thrown = e.name; }
  alert('SET threw ' + thrown);
  if (part === 1) morix.callMethod(-1, false, 'IAPManager', 'CZ:', JSON.stringify([ORDER]));
  alert('SCHEDULED ' + morixNotify.setOnceNotify(7, 3600000, 'ticker', 'title', 'desc'));
}
