#include "platform/browser/browser_network.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>
#include <emscripten/websocket.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "protocol/limits.h"
#include "protocol/message_codec.h"

namespace flickwell::inline platform {

namespace {

EM_JS(int, BrowserIsOnLine, (), { return navigator.onLine ? 1 : 0; });

// What a socket's callbacks write into. The browser may still call after the socket is gone, so the
// callbacks are taken off before this is freed.
struct SocketState {
  EMSCRIPTEN_WEBSOCKET_T handle = 0;
  Socket::State state = Socket::State::Connecting;
  std::string closeReason;
  std::deque<Bytes> received;
  std::deque<Bytes> waiting;  // sent while connecting
  bool greeted = false;       // something went out: the service's hello, which comes first
};

// Every socket that stands, for the notices of a page that goes to the background and comes back.
std::vector<SocketState*>& OpenSockets() {
  static std::vector<SocketState*> sockets;
  return sockets;
}

void SendNow(SocketState& socket, BytesView message) {
  // The browser copies the bytes before it returns.
  emscripten_websocket_send_binary(socket.handle, const_cast<char*>(message.data()),
                                   static_cast<uint32_t>(message.size()));
  socket.greeted = true;
}

EM_BOOL OnOpen(int, const EmscriptenWebSocketOpenEvent*, void* data) {
  auto& socket = *static_cast<SocketState*>(data);
  socket.state = Socket::State::Open;
  while (!socket.waiting.empty()) {
    SendNow(socket, socket.waiting.front());
    socket.waiting.pop_front();
  }
  return EM_TRUE;
}

EM_BOOL OnMessage(int, const EmscriptenWebSocketMessageEvent* event, void* data) {
  auto& socket = *static_cast<SocketState*>(data);
  const auto* bytes = reinterpret_cast<const char*>(event->data);
  // A text frame arrives with its terminating zero counted.
  uint32_t size = event->isText && event->numBytes > 0 ? event->numBytes - 1 : event->numBytes;
  socket.received.emplace_back(bytes, size);
  return EM_TRUE;
}

EM_BOOL OnError(int, const EmscriptenWebSocketErrorEvent*, void* data) {
  auto& socket = *static_cast<SocketState*>(data);
  if (socket.closeReason.empty()) socket.closeReason = "the connection failed";
  return EM_TRUE;
}

EM_BOOL OnClose(int, const EmscriptenWebSocketCloseEvent* event, void* data) {
  auto& socket = *static_cast<SocketState*>(data);
  socket.state = Socket::State::Closed;
  socket.waiting.clear();
  if (event->reason[0])
    socket.closeReason = event->reason;
  else if (socket.closeReason.empty())
    socket.closeReason = "the connection closed (" + std::to_string(event->code) + ")";
  return EM_TRUE;
}

class BrowserSocket : public Socket {
 public:
  explicit BrowserSocket(const std::string& url) {
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    attributes.url = url.c_str();
    attributes.protocols = nullptr;
    attributes.createOnMainThread = EM_TRUE;
    int handle = emscripten_websocket_new(&attributes);
    if (handle <= 0) {
      state.state = State::Closed;
      state.closeReason = "the browser refused the address " + url;
      return;
    }
    state.handle = handle;
    OpenSockets().push_back(&state);
    emscripten_websocket_set_onopen_callback(handle, &state, OnOpen);
    emscripten_websocket_set_onmessage_callback(handle, &state, OnMessage);
    emscripten_websocket_set_onerror_callback(handle, &state, OnError);
    emscripten_websocket_set_onclose_callback(handle, &state, OnClose);
  }

  ~BrowserSocket() override {
    if (state.handle <= 0) return;
    std::erase(OpenSockets(), &state);
    // The browser sends what it was given before it closes.
    if (state.state != State::Closed) emscripten_websocket_close(state.handle, 1000, "");
    emscripten_websocket_delete(state.handle);
  }

  State GetState() const override { return state.state; }
  std::string CloseReason() const override { return state.closeReason; }

  void Send(BytesView message) override {
    if (state.state == State::Open)
      SendNow(state, message);
    else if (state.state == State::Connecting)
      state.waiting.emplace_back(message);
  }

  std::optional<Bytes> Receive() override {
    if (state.received.empty()) return std::nullopt;
    Bytes message = std::move(state.received.front());
    state.received.pop_front();
    return message;
  }

 private:
  SocketState state;
};

// One fetch. Its callbacks find it through the fetch's user data; once the transfer is destroyed they find
// nothing, since closing a fetch that is under way aborts it without a callback.
class BrowserTransfer : public HttpTransfer {
 public:
  BrowserTransfer(HttpRequest request, double timeoutSeconds) : request(std::move(request)) {
    emscripten_fetch_attr_t attributes;
    emscripten_fetch_attr_init(&attributes);
    std::strncpy(attributes.requestMethod, this->request.method.c_str(), sizeof attributes.requestMethod - 1);
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attributes.timeoutMSecs = static_cast<unsigned long>(timeoutSeconds * 1000);
    attributes.userData = this;
    attributes.onsuccess = OnDone;
    attributes.onerror = OnDone;
    for (const auto& [name, value] : this->request.headers) {
      headerTexts.push_back(name.c_str());
      headerTexts.push_back(value.c_str());
    }
    headerTexts.push_back(nullptr);
    attributes.requestHeaders = headerTexts.data();
    if (!this->request.body.empty()) {
      attributes.requestData = this->request.body.data();
      attributes.requestDataSize = this->request.body.size();
    }
    fetch = emscripten_fetch(&attributes, this->request.url.c_str());
    if (!fetch) {
      response.emplace();
      response->error = "the browser refused the request to " + this->request.url;
    }
  }

  ~BrowserTransfer() override {
    if (fetch) {
      fetch->userData = nullptr;
      emscripten_fetch_close(fetch);
    }
  }

  float UploadProgress() const override { return response ? 1.f : 0.f; }
  HttpResponse* Response() override { return response ? &*response : nullptr; }

 private:
  // Without user data the fetch is being closed by its transfer, which called this from inside the close:
  // closing it again would call this once more.
  static void OnDone(emscripten_fetch_t* done) {
    auto* transfer = static_cast<BrowserTransfer*>(done->userData);
    if (!transfer) return;
    HttpResponse& reply = transfer->response.emplace();
    reply.status = done->status;
    // The browser has held the reply while it came (closing a fetch under way does not stop its request
    // here): one over the limit is refused before the game takes it in.
    if (done->numBytes > transfer->request.maxBodyBytes) {
      reply.error = ReplyTooLarge(transfer->request.maxBodyBytes);
      transfer->fetch = nullptr;
      emscripten_fetch_close(done);
      return;
    }
    if (done->data) reply.body.assign(done->data, static_cast<size_t>(done->numBytes));
    if (reply.status == 0)
      reply.error = "no reply from " + transfer->request.url;
    else if (reply.status >= 400)
      reply.error = "the server answered " + std::to_string(reply.status) + " to " + transfer->request.url;
    transfer->fetch = nullptr;
    emscripten_fetch_close(done);
  }

  HttpRequest request;  // its texts and body must outlive the fetch
  std::vector<const char*> headerTexts;
  emscripten_fetch_t* fetch = nullptr;
  std::optional<HttpResponse> response;
};

}  // namespace

void BrowserNetwork::PageAway(bool away) {
  // Only after its hello: a service closes a connection whose first message is anything else.
  const std::string notice =
      protocol::Encode(protocol::Away{.seconds = away ? static_cast<std::uint32_t>(protocol::kMaxAwaySeconds) : 0u});
  for (SocketState* socket : OpenSockets())
    if (socket->state == Socket::State::Open && socket->greeted) SendNow(*socket, notice);
}

bool BrowserNetwork::IsReachable() const { return BrowserIsOnLine() != 0; }

std::unique_ptr<Socket> BrowserNetwork::OpenSocket(const std::string& url) {
  return std::make_unique<BrowserSocket>(url);
}

std::unique_ptr<HttpTransfer> BrowserNetwork::StartHttp(HttpRequest request) {
  return std::make_unique<BrowserTransfer>(std::move(request), settings.transferTimeoutSeconds);
}

}  // namespace flickwell::inline platform
