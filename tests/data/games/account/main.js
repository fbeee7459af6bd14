// The account road as a game takes it: "JSBridge" through "morix".callMethod,
// with the game's RechargeManager answering what the bridge evaluates.
window.RechargeManager = {
  ins: {
    setMyChannel: function (code) { alert('CHANNEL ' + code); },
    ChannelType: function (type) { alert('TYPE ' + type); },
    Login: function (text) { alert('LOGIN ' + JSON.stringify(JSON.parse(text))); },
    UserLogout: function () { alert('LOGOUT'); }
  }
};
function bridge(method, args) {
  return morix.callMethod(-1, false, 'JSBridge', method, JSON.stringify(args || []));
}
var nasty = "it's \"q\" \\ / \n \r \t \b \f 中文 '";
var escaped = JSON.parse(bridge('JSONString:', [nasty])).v;
alert('ESCAPE ' + (eval("'" + escaped + "'") === nasty ? 'ok' : 'bad ' + escaped));
bridge('SDKInit');
bridge('UpdateUserInfo:', [JSON.stringify({
  setGameRoleID: 'r1', setGameRoleName: 'Ann', setServerID: 's1', setServerName: 'North',
  setGameUserLevel: '7', setVipLevel: '2', createRole: 1, initAndUp: 'init'})]);
bridge('UpdateUserInfo:', [JSON.stringify({
  setGameRoleID: 'r2', setGameRoleName: 'Bob', setServerID: 's1', setServerName: '', setGameUserLevel: '3'})]);
bridge('Recharge:', [JSON.stringify({
  setGoodsID: 'gem.6', setGoodsName: 'Gems', setCount: 2, setAmount: 6.5, setServerID: 's1', setGameRoleID: 'r1'})]);
bridge('Recharge:', ['not json']);
bridge('Logout');
alert('DONE');
