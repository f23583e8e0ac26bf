// Tells a person whose page is out of sight (another tab, a phone in a pocket
// or with its screen off) that their own question has come: a vibration, a
// short tone, a system notification when they allowed it, and the tab's
// title, until the page is seen again.

const kTitle = document.title;
const kPattern = [200, 100, 200];

export class TurnAlert {
  constructor() {
    this.count = 0;  // what tests look at
    this.context = null;
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'visible') document.title = kTitle;
    });
  }

  // Whether the page could ask for notifications now.
  static canAsk() {
    return 'Notification' in window && Notification.permission === 'default';
  }

  static ask() {
    if ('Notification' in window) Notification.requestPermission().catch(() => {});
  }

  // The page's own sound context, unlocked by a touch, for the tone.
  useContext(context) {
    this.context = context;
  }

  // `sentence` is asked of this page's person now.
  turn(sentence) {
    if (document.visibilityState === 'visible') return;
    this.count += 1;
    document.title = '\u25cf ' + sentence + ' \u00b7 ' + kTitle;
    if (navigator.vibrate) navigator.vibrate(kPattern);
    this.tone();
    this.notify(sentence);
  }

  tone() {
    const context = this.context;
    if (!context) return;
    const play = () => {
      const oscillator = context.createOscillator();
      const gain = context.createGain();
      oscillator.frequency.value = 880;
      gain.gain.setValueAtTime(0.2, context.currentTime);
      gain.gain.exponentialRampToValueAtTime(0.001, context.currentTime + 0.3);
      oscillator.connect(gain).connect(context.destination);
      oscillator.start();
      oscillator.stop(context.currentTime + 0.3);
    };
    // The output rests while the game is silent; a touch before allowed it
    // to sound, so it may wake for the tone.
    if (context.state === 'running') {
      play();
    } else {
      context.resume().then(play, () => {});
    }
  }

  notify(sentence) {
    if (!('Notification' in window) || Notification.permission !== 'granted') return;
    const options = {body: sentence, tag: 'kegelrace-turn', renotify: true};
    // Phones show notifications only through the service worker.
    const registration = navigator.serviceWorker && navigator.serviceWorker.controller ?
        navigator.serviceWorker.ready : Promise.reject();
    registration.then((worker) => worker.showNotification('Kegelrace', options))
        .catch(() => {
          try {
            new Notification('Kegelrace', options);
          } catch (error) {
            // No notification here.
          }
        });
  }
}
