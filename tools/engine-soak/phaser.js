// A Phaser platformer: a tilemap with collision, an arcade-physics hero,
// particles, a tween, text, a tap sound on a timer and on taps, looping music.
var frames = 0;
new Phaser.Game({
  type: Phaser.AUTO, width: 640, height: 480, backgroundColor: '#6cb4e8', banner: false,
  physics: { default: 'arcade', arcade: { gravity: { y: 600 } } },
  scene: {
    preload: function () { this.load.audio('tap', 'tap.wav'); this.load.audio('music', 'music.mp3'); },
    create: function () {
      var g = this.add.graphics();
      g.fillStyle(0x8b5a2b).fillRect(0, 0, 32, 32).fillStyle(0x3c9b3c).fillRect(32, 0, 32, 32);
      g.generateTexture('tiles', 64, 32);
      g.clear().fillStyle(0xffcc00).fillCircle(8, 8, 8).generateTexture('spark', 16, 16);
      g.clear().fillStyle(0xff3030).fillRect(0, 0, 24, 32).generateTexture('hero', 24, 32);
      g.destroy();
      var rows = [];
      for (var y = 0; y < 15; y++) {
        var row = [];
        for (var x = 0; x < 20; x++) row.push(y === 14 || (y === 10 && x > 5 && x < 12) ? 1 : -1);
        rows.push(row);
      }
      var map = this.make.tilemap({ data: rows, tileWidth: 32, tileHeight: 32 });
      var layer = map.createLayer(0, map.addTilesetImage('tiles'), 0, 0);
      layer.setCollision(1);
      var hero = this.physics.add.sprite(48, 300, 'hero').setBounce(0.2).setCollideWorldBounds(true).setVelocityX(160);
      this.physics.add.collider(hero, layer);
      this.hero = hero;
      this.add.particles(320, 300, 'spark', { speed: { min: 40, max: 120 }, lifespan: 700, gravityY: 150, quantity: 2,
                                             frequency: 33, scale: { start: 0.8, end: 0.2 } });
      this.tweens.add({ targets: this.add.image(560, 200, 'tiles'), angle: 360, duration: 1500, repeat: -1 });
      this.text = this.add.text(10, 10, 'frame 0', { fontFamily: 'sans-serif', fontSize: '22px', color: '#ffffff' });
      this.input.on('pointerdown', function () { this.sound.play('tap', { volume: 0.5 }); }, this);
      this.sound.add('music', { loop: true, volume: 0.4 }).play();
    },
    update: function () {
      frames++;
      if (this.hero.body.blocked.right) this.hero.setVelocityX(-160);
      if (this.hero.body.blocked.left) this.hero.setVelocityX(160);
      if (frames % 45 === 0) this.sound.play('tap', { volume: 0.3 });
      if (frames % 10 === 0) this.text.setText('frame ' + frames);
      if (frames % 300 === 0) console.log('SOAK phaser frame ' + frames);
    }
  }
});
