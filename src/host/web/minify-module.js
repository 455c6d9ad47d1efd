// Writes one of the page's modules as the site sends it: no comments or
// spaces, and its own names made short, those it imports and exports kept,
// so that each file of the page stays small on its own. The parser and the
// printer are the ones emscripten minifies its own JavaScript with.
//   node minify-module.js TERSER_DIRECTORY INPUT OUTPUT
'use strict';
const acorn = require('acorn');
const fs = require('fs');

const [terserDirectory, input, output] = process.argv.slice(2);
const terser = require(terserDirectory);
const parsed = acorn.parse(fs.readFileSync(input, 'utf8'), { ecmaVersion: 'latest', sourceType: 'module' });
const tree = terser.AST_Node.from_mozilla_ast(parsed);
tree.figure_out_scope({ toplevel: true });
// The short names go to the letters the file uses most, which packs best.
tree.compute_char_frequency({});
tree.mangle_names({ toplevel: true });
fs.writeFileSync(output, tree.print_to_string());
