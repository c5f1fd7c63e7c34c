// Runs in the page before the game: the data folder is the preloaded /data; the user's folders
// (profile, its backups, replays, settings) live in /persist, a folder kept in the browser's
// IndexedDB. It is read back before the game starts, and written after every profile commit
// (Module.tfSyncFiles, called by the game) and when the page is hidden or closed.
//
// A page address may carry the game's command line (tetherfight.html?args=--seed%201%20--input%20/scripts/a.txt):
// a file an --input names is fetched from the same server under that path first.
Module.preRun = Module.preRun || [];
if (typeof location == "object") {
  var given = new URLSearchParams(location.search).get("args");
  if (given) Module.arguments = given.split(" ").filter(function (a) { return a.length > 0; });
}
Module.preRun.push(function () {
  var args = Module.arguments || [];
  args.forEach(function (arg, i) {
    if (i == 0 || args[i - 1] != "--input" || arg[0] != "/") return;
    addRunDependency("tf-input " + arg);
    fetch(arg.substring(1))
      .then(function (response) {
        if (!response.ok) throw new Error(response.status + " " + response.statusText);
        return response.text();
      })
      .then(function (text) {
        FS.mkdirTree(arg.substring(0, arg.lastIndexOf("/")) || "/");
        FS.writeFile(arg, text);
      })
      .catch(function (err) { console.error("tetherfight: the input script " + arg + " could not be read: " + err); })
      .finally(function () { removeRunDependency("tf-input " + arg); });
  });
});
Module.preRun.push(function () {
  ENV.TETHERFIGHT_DATA = "/data";
  ENV.HOME = "/persist";
  ENV.XDG_DATA_HOME = "/persist/data";
  ENV.XDG_CONFIG_HOME = "/persist/config";
  FS.mkdir("/persist");
  FS.mount(IDBFS, {}, "/persist");
  addRunDependency("tf-persist");
  FS.syncfs(true, function (err) {
    if (err) console.error("tetherfight: the kept profile could not be read: " + err);
    Module.tfPersistReady = true;
    removeRunDependency("tf-persist");
  });
});

(function () {
  var syncing = false;
  var again = false;
  Module.tfSyncCount = 0;
  Module.tfSyncIdle = function () {
    return !syncing && !again;
  };
  Module.tfSyncFiles = function () {
    if (!Module.tfPersistReady) return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error("tetherfight: keeping the profile failed: " + err);
      else Module.tfSyncCount++;
      if (again) {
        again = false;
        Module.tfSyncFiles();
      }
    });
  };
  if (typeof document == "object") {
    document.addEventListener("visibilitychange", function () {
      if (document.visibilityState == "hidden") Module.tfSyncFiles();
    });
    window.addEventListener("pagehide", function () {
      Module.tfSyncFiles();
    });
  }
})();
