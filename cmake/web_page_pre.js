// Runs before the page's program starts. /data, where the game keeps its
// settings file, lives in the browser's storage: it is read in before main()
// and written back every second and when the page is hidden or closed.
// ?seed=N in the page's address becomes the program's TUMBLEQUIN_SEED, and
// ?ads=MODE its advert mode (TUMBLEQUIN_ADS: free, serve, fail or off).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var query = new URLSearchParams(location.search);
  var seed = query.get("seed");
  if (seed) ENV.TUMBLEQUIN_SEED = seed;
  var ads = query.get("ads");
  if (ads) ENV.TUMBLEQUIN_ADS = ads;
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("tq-data");
  FS.syncfs(true, function (err) {
    if (err) console.warn("tumblequin: saved settings not read: " + err);
    removeRunDependency("tq-data");
  });
  var saving = false;
  var save = function () {
    if (saving) return;
    saving = true;
    FS.syncfs(false, function (err) {
      saving = false;
      if (err) console.warn("tumblequin: settings not saved: " + err);
    });
  };
  setInterval(save, 1000);
  document.addEventListener("visibilitychange", save);
  window.addEventListener("pagehide", save);
});
