// A three.js scene: lit, shadowed meshes made and dropped every second, a
// tap sound on a timer, looping music through an audio element.
var renderer = new THREE.WebGLRenderer({ antialias: true });
renderer.setSize(640, 480);
renderer.shadowMap.enabled = true;
document.body.appendChild(renderer.domElement);
var scene = new THREE.Scene(), camera = new THREE.PerspectiveCamera(60, 640 / 480, 0.1, 100);
camera.position.set(0, 3, 8);
camera.lookAt(0, 0, 0);
var light = new THREE.DirectionalLight(0xffffff, 2);
light.position.set(3, 6, 4);
light.castShadow = true;
scene.add(light, new THREE.AmbientLight(0x404040));
var floor = new THREE.Mesh(new THREE.PlaneGeometry(20, 20), new THREE.MeshStandardMaterial({ color: 0x558855 }));
floor.rotation.x = -Math.PI / 2;
floor.receiveShadow = true;
scene.add(floor);
var music = new Audio('music.mp3');
music.loop = true;
music.play();
var meshes = [], frames = 0;
(function frame() {
  frames++;
  if (frames % 60 === 1) {
    meshes.forEach(function (mesh) { scene.remove(mesh); mesh.geometry.dispose(); mesh.material.dispose(); });
    meshes = [];
    for (var i = 0; i < 20; i++) {
      var mesh = new THREE.Mesh(new THREE.TorusKnotGeometry(0.3, 0.1, 64, 8),
                                new THREE.MeshStandardMaterial({ color: Math.random() * 0xffffff }));
      mesh.position.set(i % 5 - 2, 0.6 + Math.floor(i / 5) * 0.8, -2);
      mesh.castShadow = true;
      meshes.push(mesh);
      scene.add(mesh);
    }
  }
  meshes.forEach(function (mesh, i) { mesh.rotation.y += 0.01 * (i + 1); });
  if (frames % 45 === 0) new Audio('tap.wav').play();
  renderer.render(scene, camera);
  if (frames % 300 === 0) console.log('SOAK three frame ' + frames);
  requestAnimationFrame(frame);
})();
