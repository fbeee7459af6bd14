// A PixiJS scene: sprites of generated textures made and destroyed every
// second, text, a tap sound on a timer, looping music.
(async function () {
  var app = new PIXI.Application();
  await app.init({ width: 640, height: 480, background: '#203040' });
  document.body.appendChild(app.canvas);
  var texture = app.renderer.generateTexture(new PIXI.Graphics().circle(16, 16, 16).fill(0xffcc00));
  var label = new PIXI.Text({ text: 'frame 0', style: { fill: 0xffffff, fontSize: 22 } });
  app.stage.addChild(label);
  var music = new Audio('music.mp3');
  music.loop = true;
  music.play();
  var sprites = [], frames = 0;
  app.ticker.add(function () {
    frames++;
    if (frames % 60 === 1) {
      sprites.forEach(function (sprite) { sprite.destroy(); });
      sprites = [];
      for (var i = 0; i < 200; i++) {
        var sprite = new PIXI.Sprite(texture);
        sprite.position.set(Math.random() * 620, Math.random() * 460);
        sprites.push(app.stage.addChild(sprite));
      }
    }
    sprites.forEach(function (sprite, i) { sprite.rotation += 0.01 * (i % 7); });
    if (frames % 10 === 0) label.text = 'frame ' + frames;
    if (frames % 45 === 0) new Audio('tap.wav').play();
    if (frames % 300 === 0) console.log('SOAK pixi frame ' + frames);
  });
})();
