// Runs before the web build's loader under Node. Node 18 and later have a fetch
// that cannot read a file path, and this loader would try it for the .wasm;
// without it the loader reads the file from disk.
var fetch;
