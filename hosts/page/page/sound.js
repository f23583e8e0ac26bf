// The audio output: made ready as the page loads; browsers let it sound only
// from the player's first key or touch on, and it rests while the program is
// silent for a while, which costs the audio thread nothing.

const kSampleRate = 48000;
const kRestMilliseconds = 2000;

export class Sound {
  constructor() {
    this.context = null;
    this.node = null;
    this.gain = null;
    this.muted = false;
    this.restTimer = 0;
    this.ready = null;
  }

  static supported() {
    return Boolean(window.AudioContext || window.webkitAudioContext);
  }

  // Resolves once the output is ready, or has turned out not to be (then
  // `node` stays null and the game plays on without sound).
  prepare() {
    this.ready = this.open().catch((error) => {
      console.warn('kegelrace: no sound (' + error + '); the game plays on without it');
      this.node = null;
    });
    return this.ready;
  }

  async open() {
    const AudioContextType = window.AudioContext || window.webkitAudioContext;
    const context = new AudioContextType({sampleRate: kSampleRate, latencyHint: 'interactive'});
    this.context = context;
    await context.audioWorklet.addModule('speaker-worklet.js');
    this.node = new AudioWorkletNode(context, 'kegel-speaker',
                                     {numberOfInputs: 0, outputChannelCount: [1]});
    this.gain = context.createGain();
    this.gain.gain.value = this.muted ? 0 : 1;
    this.node.connect(this.gain).connect(context.destination);
  }

  // Within a key press or a touch: the browser lets the output sound from now on.
  unlock() {
    if (this.context && this.context.state !== 'running') this.context.resume();
  }

  rest(resting) {
    clearTimeout(this.restTimer);
    if (!this.node) return;
    if (!resting) {
      this.context.resume();
    } else {
      this.restTimer = setTimeout(() => this.context.suspend(), kRestMilliseconds);
    }
  }

  setMuted(muted) {
    this.muted = muted;
    if (this.gain) this.gain.gain.value = muted ? 0 : 1;
  }

  play(samples) {
    if (this.node) this.node.port.postMessage(samples, [samples.buffer]);
  }
}
