/*
 * Captures the microphone in page script and hands it to the game as mono samples at the mixing
 * rate. The script side keeps its state in one object on Module, which the constructor makes, so
 * that has to run first. A start opens a stream asynchronously, an audio node cuts it into chunks,
 * and these queue until Read takes and converts them. Starts and stops raise a generation number,
 * by which a late answer from the browser is known to be out of date.
 */
#include "platform/browser/browser_microphone.h"

#include <emscripten/emscripten.h>

namespace flickwell::inline platform {

namespace {

// clang-format off
// The microphone's state lives in Module.flickwellMicrophone. `access`: 0 not yet allowed, 1 allowed, 2
// refused, 3 there is none (or the page is not served over TLS).
EM_JS(void, MicrophoneSetUp, (), {
  const mic = Module.flickwellMicrophone = {access : 0, asking : false, running : false, generation : 0,
      stream : null, context : null, source : null, node : null, sink : null, chunks : [], queued : 0, rate : 48000};
  if (!navigator.mediaDevices || !navigator.mediaDevices.getUserMedia) {
    mic.access = 3;
    console.log("This page has no microphone (it needs https): voice chat only listens");
    return;
  }
  if (navigator.permissions && navigator.permissions.query) {
    // A state of "prompt" leaves access as it is. Where the query is rejected, access stays 0
    // until an ask or a start gets its answer.
    navigator.permissions.query({name : "microphone"}).then(function(status) {
      const take = function() {
        if (status.state == "granted") mic.access = 1;
        if (status.state == "denied") mic.access = 2;
      };
      take();
      status.onchange = take;
    }).catch(function() {});
  }
  mic.constraints = {video : false, audio : {echoCancellation : true, noiseSuppression : true, autoGainControl : true,
                                             channelCount : 1}};
  mic.refused = function(failure) {
    mic.access = failure && failure.name == "NotFoundError" ? 3 : 2;
    console.log("The microphone can't be used (" + failure + "): voice chat only listens");
  };
  // Keeps at most a second of what was heard, should the game stop reading.
  mic.take = function(chunk) {
    if (!mic.running) return;
    mic.chunks.push(chunk);
    // The newest chunk always stays. At a rate of 48000 with chunks of 960, the 51st brings the
    // queue to 48960, so the oldest goes and 48000 remain.
    mic.queued += chunk.length;
    while (mic.queued > mic.rate && mic.chunks.length > 1) mic.queued -= mic.chunks.shift().length;
  };
  mic.audio = function() {
    if (!mic.context) {
      try {
        mic.context = new AudioContext({sampleRate : 48000, latencyHint : "interactive"});
      } catch (failure) {
        mic.context = new AudioContext();
      }
    }
    if (mic.context.state == "suspended") mic.context.resume().catch(function() {});
    return mic.context;
  };
  mic.worklet = function(context) {
    if (!context.audioWorklet) return Promise.resolve(false);
    if (!mic.workletLoaded) {
      // Input comes in short runs, gathered here into blocks of 960 samples, 20 ms at 48000.
      // Posting a block transfers its buffer and leaves the old array empty, so a new one is made
      // each time. Returning true keeps the processor alive while it has no input.
      const code = "class FlickwellCapture extends AudioWorkletProcessor {" +
        "constructor() { super(); this.block = new Float32Array(960); this.filled = 0; }" +
        "process(inputs) { const input = inputs[0] && inputs[0][0]; if (!input) return true;" +
        "for (let i = 0; i < input.length; i++) { this.block[this.filled++] = input[i];" +
        "if (this.filled == this.block.length) { this.port.postMessage(this.block, [this.block.buffer]);" +
        "this.block = new Float32Array(960); this.filled = 0; } } return true; } }" +
        "registerProcessor('flickwell-capture', FlickwellCapture);";
      const url = URL.createObjectURL(new Blob([code], {type : "application/javascript"}));
      // The promise is kept, so the module is added once per context; a failure becomes false,
      // which makes attach fall back to the script processor.
      mic.workletLoaded = context.audioWorklet.addModule(url).then(function() { return true; },
                                                                   function() { return false; });
    }
    return mic.workletLoaded;
  };
  mic.attach = function(stream, generation) {
    let context = mic.audio();
    let source;
    try {
      source = context.createMediaStreamSource(stream);
    } catch (failure) {
      // A browser that takes a microphone only into a context at its own rate gets one.
      context.close();
      mic.context = new AudioContext();
      // A worklet module belongs to the context it was added to, so the new context must load it
      // again.
      mic.workletLoaded = null;
      context = mic.audio();
      source = context.createMediaStreamSource(stream);
    }
    mic.worklet(context).then(function(worklet) {
      // A stop may have come while the module loaded; detach has then already stopped the stream's
      // tracks, so nothing is left to release.
      if (generation != mic.generation) return;
      mic.rate = context.sampleRate;
      let node;
      if (worklet) {
        node = new AudioWorkletNode(context, "flickwell-capture",
                                    {numberOfInputs : 1, numberOfOutputs : 1, outputChannelCount : [1]});
        node.port.onmessage = function(event) { mic.take(event.data); };
      } else {
        node = context.createScriptProcessor(1024, 1, 1);
        // Copied, because the browser may reuse the event's buffer after the callback.
        node.onaudioprocess = function(event) { mic.take(new Float32Array(event.inputBuffer.getChannelData(0))); };
      }
      // Nodes that lead nowhere are not run: this one leads to the loudspeaker, silenced.
      const sink = context.createGain();
      sink.gain.value = 0;
      source.connect(node);
      node.connect(sink);
      sink.connect(context.destination);
      mic.source = source;
      mic.node = node;
      mic.sink = sink;
    });
  };
  mic.detach = function() {
    for (const node of [mic.source, mic.node, mic.sink]) if (node) node.disconnect();
    if (mic.node && mic.node.port) mic.node.port.onmessage = null;
    // Stopping the tracks gives the microphone back. The context is only suspended, so the next
    // start can reuse it with its loaded worklet.
    if (mic.stream) for (const track of mic.stream.getTracks()) track.stop();
    mic.source = mic.node = mic.sink = mic.stream = null;
    mic.chunks = [];
    mic.queued = 0;
    if (mic.context && mic.context.state == "running") mic.context.suspend().catch(function() {});
  };
});

EM_JS(int, MicrophoneAccess, (), { return Module.flickwellMicrophone.access; });

// An earlier refusal (2) doesn't bar another ask. The stream is opened only to get the player's
// answer.
EM_JS(void, MicrophoneAsk, (), {
  const mic = Module.flickwellMicrophone;
  if (mic.access == 1 || mic.access == 3 || mic.asking) return;
  mic.asking = true;
  navigator.mediaDevices.getUserMedia(mic.constraints).then(function(stream) {
    mic.asking = false;
    mic.access = 1;
    // Held again when the game starts to speak.
    for (const track of stream.getTracks()) track.stop();
  }, function(failure) {
    mic.asking = false;
    mic.refused(failure);
  });
});

EM_JS(void, MicrophoneStart, (), {
  const mic = Module.flickwellMicrophone;
  if (mic.access == 3) return;
  mic.running = true;
  const generation = ++mic.generation;
  navigator.mediaDevices.getUserMedia(mic.constraints).then(function(stream) {
    mic.access = 1;
    // Start, stop, start gives generations 1, 2 and 3: a stream asked for under 1 that arrives
    // when 3 is current is stopped here, and only the later one is attached.
    if (generation != mic.generation) {
      for (const track of stream.getTracks()) track.stop();
      return;
    }
    mic.stream = stream;
    mic.attach(stream, generation);
  }, mic.refused);
});

EM_JS(void, MicrophoneStop, (), {
  const mic = Module.flickwellMicrophone;
  mic.running = false;
  mic.generation++;
  mic.detach();
});

EM_JS(int, MicrophoneRate, (), { return Module.flickwellMicrophone.rate; });
EM_JS(int, MicrophoneQueued, (), { return Module.flickwellMicrophone.queued; });

// Hands over whole chunks only; one that doesn't fit stays queued. The heap view counts in floats,
// hence the byte address shifted by two.
EM_JS(int, MicrophoneTake, (float* out, int most), {
  const mic = Module.flickwellMicrophone;
  let taken = 0;
  while (mic.chunks.length && taken + mic.chunks[0].length <= most) {
    const chunk = mic.chunks.shift();
    HEAPF32.set(chunk, (out >> 2) + taken);
    taken += chunk.length;
  }
  mic.queued -= taken;
  return taken;
});
// clang-format on

}  // namespace

BrowserMicrophone::BrowserMicrophone() { MicrophoneSetUp(); }

BrowserMicrophone::~BrowserMicrophone() { Stop(); }

bool BrowserMicrophone::Available() const { return MicrophoneAccess() == 1; }

bool BrowserMicrophone::RequestAccess() {
  MicrophoneAsk();
  return Available();
}

void BrowserMicrophone::Start() {
  if (running) return;
  running = true;
  converter.Reset();
  MicrophoneStart();
}

void BrowserMicrophone::Stop() {
  if (!running) return;
  running = false;
  MicrophoneStop();
}

void BrowserMicrophone::Read(std::vector<float>& out) {
  if (!running) return;
  // No script callback runs between this call and the take, so the count still holds and every
  // queued chunk fits: three chunks of 960 give 2880 both times.
  const int queued = MicrophoneQueued();
  if (queued <= 0) return;
  heard.resize(static_cast<size_t>(queued));
  const int taken = MicrophoneTake(heard.data(), queued);
  converter.Convert(heard.data(), taken, MicrophoneRate(), out);
}

}  // namespace flickwell::inline platform
