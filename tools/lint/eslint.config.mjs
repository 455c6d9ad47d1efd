// ESLint for the page's scripts, its service worker and the tests of the
// page and the hall of fame and the benchmarks' scripts, run from the top
// of the tree.
import js from '@eslint/js';
import globals from 'globals';

export default [
  js.configs.recommended,
  {
    // The page's parts are plain scripts joined into the program's
    // JavaScript, where emscripten's runtime is in scope.
    files: ['src/host/web/page/*.js', 'src/host/web/library.js'],
    languageOptions: {
      sourceType: 'script',
      globals: {
        ...globals.browser,
        Module: 'writable', HEAPU8: 'readonly', HEAP16: 'readonly', FS: 'readonly',
        addRunDependency: 'readonly', removeRunDependency: 'readonly',
        LibraryManager: 'readonly', mergeInto: 'readonly', UTF8ToString: 'readonly',
        Asyncify: 'readonly',
      },
    },
  },
  {
    files: ['src/host/web/service-worker.js'],
    languageOptions: { sourceType: 'script', globals: globals.serviceworker },
  },
  {
    // The tests and benchmarks run under node and hand functions to the page
    // to run there.
    files: ['tests/web/*.mjs', 'tests/hall/*.mjs', 'bench/*.mjs'],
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
