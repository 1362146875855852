/*
 * Returns a script that closes both ways a page makes sound: media elements are muted on their
 * events and on play(), and Web Audio contexts hand out a silent gain node as their destination.
 */
#include "core/show/PageSound.h"

namespace websaver {

std::string MutingScriptSource() {
    // The listeners capture, since media events do not bubble. Muting fires volumechange again,
    // but hush skips a muted element, so it ends there. Each context keeps one gain node, so
    // repeated reads agree.
    return R"js((function () {
  var hush = function (media) { if (media instanceof HTMLMediaElement && !media.muted) media.muted = true; };
  ['play', 'playing', 'volumechange', 'loadedmetadata'].forEach(function (type) {
    document.addEventListener(type, function (event) { hush(event.target); }, true);
  });
  var play = HTMLMediaElement.prototype.play;
  HTMLMediaElement.prototype.play = function () { hush(this); return play.apply(this, arguments); };
  if (typeof BaseAudioContext === 'undefined') return;
  var output = Object.getOwnPropertyDescriptor(BaseAudioContext.prototype, 'destination');
  var silences = new WeakMap();
  Object.defineProperty(BaseAudioContext.prototype, 'destination', { configurable: true, get: function () {
    var real = output.get.call(this);
    if (typeof OfflineAudioContext !== 'undefined' && this instanceof OfflineAudioContext) return real;
    var silence = silences.get(this);
    if (!silence) {
      silence = this.createGain();
      silence.gain.value = 0;
      silence.connect(real);
      silences.set(this, silence);
    }
    return silence;
  } });
})();)js";
}

} // namespace websaver
