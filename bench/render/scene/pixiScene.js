// A 2D scene as PixiJS 7 draws it (the library itself comes first in the
// game's script): 2,000 sprites of four textures drawn from 2D canvases,
// each moving, turning and tinted every frame, over a Graphics backdrop
// redrawn each frame, in one Application whose ticker renders on every
// animation frame. pixiFrames counts the frames the ticker rendered.
var pixiFrames = 0;
var SPRITES = 2000, W = innerWidth, H = innerHeight;
var app = new PIXI.Application({ width: W, height: H, backgroundColor: 0x203040, antialias: false });
document.body.appendChild(app.view);

function canvasTexture(colour, round) {
  var c = document.createElement('canvas');
  c.width = c.height = 16;
  var g = c.getContext('2d');
  g.fillStyle = colour;
  if (round) { g.beginPath(); g.arc(8, 8, 7, 0, Math.PI * 2); g.fill(); }
  else g.fillRect(1, 1, 14, 14);
  return PIXI.Texture.from(c);
}
var textures = [canvasTexture('#ff4040', false), canvasTexture('#40ff40', true),
                canvasTexture('#4080ff', false), canvasTexture('#ffff40', true)];

var backdrop = new PIXI.Graphics();
app.stage.addChild(backdrop);
var sprites = [];
var seed = 7;
function random() { seed = (seed * 16807) % 2147483647; return seed / 2147483647; }
for (var i = 0; i < SPRITES; i++) {
  var s = new PIXI.Sprite(textures[i % 4]);
  s.anchor.set(0.5);
  s.x = random() * W; s.y = random() * H;
  s.vx = random() * 4 - 2; s.vy = random() * 4 - 2;
  s.spin = random() * 0.2 - 0.1;
  sprites.push(s);
  app.stage.addChild(s);
}

var tick = 0;
app.ticker.add(function () {
  tick++;
  backdrop.clear();
  for (var b = 0; b < 8; b++) {
    backdrop.beginFill(b % 2 ? 0x304050 : 0x405060);
    backdrop.drawRect(0, (b * H) / 8 + (tick % 8), W, H / 16);
    backdrop.endFill();
  }
  for (var i = 0; i < sprites.length; i++) {
    var s = sprites[i];
    s.x += s.vx; s.y += s.vy;
    if (s.x < 0 || s.x > W) s.vx = -s.vx;
    if (s.y < 0 || s.y > H) s.vy = -s.vy;
    s.rotation += s.spin;
    s.tint = ((tick + i) & 1) ? 0xffffff : 0xc0c0c0;
  }
  pixiFrames++;
});
