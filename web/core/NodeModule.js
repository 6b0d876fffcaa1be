// Emscripten writes a CommonJS script; as an ES module (kavlon-sim.mjs) it
// gets the names such a script finds in Node.js.
import { createRequire } from 'module';
import { fileURLToPath } from 'url';
import { dirname } from 'path';
const require = createRequire(import.meta.url);
const __filename = fileURLToPath(import.meta.url);
const __dirname = dirname(__filename);
