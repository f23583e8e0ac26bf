// Installable and offline: the service worker keeps every file of the page in
// a cache named for its build, so a page opened once starts without a
// network.  When it finds a new build, one sentence offers it; a tap on the
// sentence starts the new build.

export function keepOffline(notice, noticed) {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  const offer = (worker) => {
    notice.textContent = 'Er is een nieuwe versie van Kegelrace: tik hier om die te laden.';
    notice.hidden = false;
    notice.onclick = () => worker.postMessage('take over');
    noticed();
  };
  navigator.serviceWorker.register('service-worker.js').then((registration) => {
    if (registration.waiting && navigator.serviceWorker.controller) offer(registration.waiting);
    registration.addEventListener('updatefound', () => {
      const worker = registration.installing;
      worker.addEventListener('statechange', () => {
        if (worker.state === 'installed' && navigator.serviceWorker.controller) offer(worker);
      });
    });
  }, (error) => console.warn('kegelrace: the page does not keep offline (' + error + ')'));
  // The new build has taken over: load it.
  let reloading = false;
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (!notice.hidden && !reloading) {
      reloading = true;
      window.location.reload();
    }
  });
}

// Keeps the screen on while a game runs, where the browser can.
export class ScreenOn {
  constructor() {
    this.lock = null;
    this.wanted = false;
    document.addEventListener('visibilitychange', () => {
      if (this.wanted && document.visibilityState === 'visible') this.request();
    });
  }

  request() {
    if (!('wakeLock' in navigator) || this.lock) return;
    navigator.wakeLock.request('screen').then((lock) => {
      this.lock = lock;
      lock.addEventListener('release', () => { this.lock = null; });
      if (!this.wanted) this.release();
    }, () => {});
  }

  keep(on) {
    this.wanted = on;
    if (on) {
      this.request();
    } else {
      this.release();
    }
  }

  release() {
    if (this.lock) this.lock.release().catch(() => {});
    this.lock = null;
  }
}
