// The page around the game: the loading bar, the plain message when the game can't run here, the page's
// two calls into the game (phone or not, how the screen is turned), and the sounds, which travel as Opus
// and are turned back into WAV by the browser's own decoder before the game starts.
"use strict";

(function () {
  const loading = document.getElementById("loading");
  const progress = document.getElementById("progress");
  const status = document.getElementById("status");
  const failure = document.getElementById("failure");
  const failureText = document.getElementById("failure-text");
  let failed = false;

  function fail(text) {
    if (failed) return;
    failed = true;
    console.warn("Flickwell can't run: " + text);
    failureText.textContent = text;
    loading.hidden = true;
    failure.hidden = false;
    document.getElementById("canvas").hidden = true;
  }

  function isMobile() {
    if (navigator.userAgentData && navigator.userAgentData.mobile) return true;
    if (/Android|iPhone|iPad|iPod|Mobi/i.test(navigator.userAgent)) return true;
    // A tablet that presents itself as a desktop still has a touch screen and no fine pointer.
    return navigator.maxTouchPoints > 0 && matchMedia("(pointer: coarse)").matches;
  }

  function isLandscape() { return window.innerWidth > window.innerHeight; }

  function call(operation, text) {
    Module.ccall("flickwell_page_call", null, ["string", "string"], [operation, text]);
  }

  if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
    fail("This browser can't run the game: it has no WebAssembly. Open the link in an up-to-date browser.");
    return;
  }
  if (!window.indexedDB) {
    fail("This browser can't keep the game's data (private browsing may forbid it). Open the link in a normal window.");
    return;
  }

  // WAV of one channel, 16 bits, from the first channel of a decoded buffer.
  function wavOf(buffer) {
    const samples = buffer.getChannelData(0);
    const bytes = new ArrayBuffer(44 + samples.length * 2);
    const view = new DataView(bytes);
    const text = (at, value) => { for (let i = 0; i < value.length; i++) view.setUint8(at + i, value.charCodeAt(i)); };
    text(0, "RIFF"); view.setUint32(4, 36 + samples.length * 2, true); text(8, "WAVE");
    text(12, "fmt "); view.setUint32(16, 16, true); view.setUint16(20, 1, true); view.setUint16(22, 1, true);
    view.setUint32(24, buffer.sampleRate, true); view.setUint32(28, buffer.sampleRate * 2, true);
    view.setUint16(32, 2, true); view.setUint16(34, 16, true);
    text(36, "data"); view.setUint32(40, samples.length * 2, true);
    for (let i = 0; i < samples.length; i++) {
      const sample = Math.max(-1, Math.min(1, samples[i]));
      view.setInt16(44 + i * 2, sample < 0 ? sample * 0x8000 : sample * 0x7fff, true);
    }
    return new Uint8Array(bytes);
  }

  // The game asks for this once it runs, before it starts its first scene, and waits for `done`; the sounds
  // that come with the later package are unpacked as they arrive, and the game finds them then.
  function decodeSounds(done, failed) {
    const folder = "/resources/sounds";
    let names = [];
    try { names = FS.readdir(folder).filter((name) => name.endsWith(".opus")); } catch (e) { names = []; }
    const decoder = new OfflineAudioContext(1, 1, 44100);
    const work = names.map((name) => {
      const path = folder + "/" + name;
      const data = FS.readFile(path);
      return decoder.decodeAudioData(data.buffer.slice(data.byteOffset, data.byteOffset + data.byteLength))
        .then((buffer) => {
          FS.writeFile(path.replace(/\.opus$/, ".wav"), wavOf(buffer));
          FS.unlink(path);
        });
    });
    Promise.all(work).then(done, failed ||
      ((error) => fail("This browser can't play the game's sounds (" + error + "). Open the link in an up-to-date browser.")));
  }

  function laterSoundsArrived() {
    try { return FS.readdir("/resources/sounds").some((name) => name.endsWith(".opus")); } catch (e) { return false; }
  }

  // Looks for the later package's sounds until they are there (a minute at most) and unpacks them.
  function decodeLaterSounds() {
    let tries = 240;
    const look = setInterval(function () {
      if (!laterSoundsArrived() && --tries > 0) return;
      clearInterval(look);
      if (tries > 0) decodeSounds(function () {}, (error) => console.warn("the music can't be unpacked: " + error));
    }, 250);
  }

  window.Module = {
    canvas: document.getElementById("canvas"),
    flickwellPage: { server: location.origin },
    setStatus: function (text) {
      const parts = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
      if (parts) {
        progress.style.width = Math.round(100 * Number(parts[1]) / Number(parts[2])) + "%";
        status.textContent = "Loading…";
      }
    },
    flickwellDecodeSounds: function (done) {
      status.textContent = "Getting ready…";
      decodeSounds(done);
    },
    flickwellShown: function () {
      progress.style.width = "100%";
      loading.hidden = true;
      // The match's art and the music follow the first screen.
      const later = document.createElement("script");
      later.src = "resources-match.js";
      document.body.appendChild(later);
      decodeLaterSounds();
      call("IsMobileDevice", isMobile() ? "true" : "false");
      call("IsWebGLOrientationLandscape", isLandscape() ? "true" : "false");
    },
    flickwellFailed: fail,
    onAbort: function (what) { fail("The game stopped while loading (" + what + "). Reload the page to try again."); },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
  };

  let landscape = isLandscape();
  window.addEventListener("resize", function () {
    if (isLandscape() === landscape || loading.hidden === false) return;
    landscape = isLandscape();
    call("IsWebGLOrientationLandscape", landscape ? "true" : "false");
  });
  window.addEventListener("error", function (event) {
    if (!loading.hidden) fail("The game could not load: " + event.message + ". Reload the page to try again.");
  });
})();
