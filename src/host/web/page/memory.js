// The program's memory seen from the page: a C string there read as text,
// and bytes lent to one call of the program.
(function (parts) {
  'use strict';
  function textAt(pointer) {
    return new TextDecoder().decode(HEAPU8.subarray(pointer, HEAPU8.indexOf(0, pointer)));
  }
  // What `call(pointer, length)` returns, with `bytes` at `pointer` meanwhile.
  function withBytes(bytes, call) {
    const pointer = Module._malloc(Math.max(1, bytes.length));
    HEAPU8.set(bytes, pointer);
    try {
      return call(pointer, bytes.length);
    } finally {
      Module._free(pointer);
    }
  }

  parts.memory = { textAt, withBytes };
})((Module.pageParts = Module.pageParts || {}));
