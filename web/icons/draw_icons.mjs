// Draws the page's icons from the program's own picture: a square of the
// sample motor's circle diagram (the golden picture of its last step), each
// screen pixel a block of icon pixels. Run once with node from this folder
// (pngjs from tests/web/node_modules); the icons are kept in the tree.
import fs from 'node:fs';
import {createRequire} from 'node:module';

const require = createRequire(new URL('../../tests/web/package.json', import.meta.url));
const {PNG} = require('pngjs');

const picture = PNG.sync.read(fs.readFileSync(new URL('../../tests/golden/references/sample-circle-step7.png', import.meta.url)));
// [size, block, left, top]: the icon's size, its pixels a screen pixel, the square's corner on the screen.
for (const [size, block, left, top] of [[192, 1, 4, 236], [512, 2, 4, 188]]) {
  const icon = new PNG({width: size, height: size});
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      const from = 4 * ((top + Math.floor(y / block)) * picture.width + left + Math.floor(x / block));
      picture.data.copy(icon.data, 4 * (y * size + x), from, from + 4);
    }
  }
  fs.writeFileSync(new URL(`icon-${size}.png`, import.meta.url), PNG.sync.write(icon, {colorType: 2}));
}
