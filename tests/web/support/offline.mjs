// The service worker's side of the page: which build's cache controls it.

/// The name of the one cache of the game's files when a service worker controls the page and has
/// kept all of them; false otherwise.
export async function serviceWorkerBuild(browser) {
  return browser.runAsync(`const done = arguments[arguments.length - 1];
    (async () => {
      const reg = await navigator.serviceWorker.ready;
      const names = (await caches.keys()).filter((n) => n.startsWith('vendrix-'));
      const kept = names.length === 1 ? (await (await caches.open(names[0])).keys()).length : 0;
      return navigator.serviceWorker.controller && reg.active && kept >= 11 ? names[0] : false;
    })().then(done, () => done(false));`);
}
