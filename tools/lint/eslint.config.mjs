// ESLint for the page's scripts, its service worker and the tests of the
// page and the hall of fame and the benchmarks' scripts, run from the top
// of the tree.
import js from '@eslint/js';
import globals from 'globals';

export default [
  js.configs.recommended,
  {
    // The page's parts are ES modules in the browser, each importing what
    // it uses.
    files: ['src/host/web/page/*.js'],
    languageOptions: { sourceType: 'module', globals: globals.browser },
  },
  {
    // The calls the program makes into the page, joined into the program's
    // JavaScript by emscripten, where its runtime is in scope.
    files: ['src/host/web/library.js'],
    languageOptions: {
      sourceType: 'script',
      globals: { Module: 'readonly', LibraryManager: 'readonly', mergeInto: 'readonly', Asyncify: 'readonly' },
    },
  },
  {
    // The web build's script that minifies the page's modules, under node.
    files: ['src/host/web/minify-module.js'],
    languageOptions: { sourceType: 'commonjs', globals: globals.node },
  },
  {
    files: ['src/host/web/service-worker.js'],
    languageOptions: { sourceType: 'script', globals: globals.serviceworker },
  },
  {
    // The tests and benchmarks run under node and hand functions to the page
    // to run there.
    files: ['tests/web/*.mjs', 'tests/web/unit/*.mjs', 'tests/hall/*.mjs', 'bench/*.mjs'],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
  {
    rules: {
      eqeqeq: 'error',
      'no-var': 'error',
      'prefer-const': 'error',
    },
  },
];
