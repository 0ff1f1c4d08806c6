// The only file of the server that knows sockets. Beast is slow to compile, so it all stays here.
#include "server/host/server_host.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <optional>
#include <span>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "protocol/limits.h"
#include "server/services.h"
#include "server/web_api.h"
#include "server/websocket_frames.h"

namespace flickwell::server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using ErrorCode = boost::system::error_code;

constexpr auto kTickInterval = std::chrono::milliseconds(100);
constexpr auto kHttpIdleTimeout = std::chrono::seconds(30);
constexpr auto kHandshakeTimeout = std::chrono::seconds(10);
constexpr auto kAcceptRetryDelay = std::chrono::milliseconds(100);
// The web API answers larger report bodies itself; past this the connection is cut.
constexpr std::size_t kMaxRequestBodyBytes = 5 * 1024 * 1024;
constexpr std::size_t kMaxRequestHeaderBytes = 16 * 1024;
// What may wait for a peer before it counts as one that has stopped reading.
constexpr std::size_t kMaxQueuedBytes = 1024 * 1024;
// What a queued frame costs beside its payload, so that a flood of empty ones is bounded too.
constexpr std::size_t kQueuedFrameBytes = 64;
// Room messages are small: one read of this much takes in a dozen of them. A buffer that grew for
// one large message is given back.
constexpr std::size_t kReadChunkBytes = 2048;
constexpr std::size_t kKeptReadBufferBytes = 8192;
// One write gathers at most this many frames (two buffers each, within what one system call takes).
constexpr std::size_t kFramesPerWrite = 32;
// How long a closed connection waits for its peer to close its end.
constexpr auto kCloseLinger = std::chrono::seconds(5);

template <class Stream>
constexpr bool kIsTls = !std::is_same_v<Stream, tcp::socket>;

std::string Describe(const ErrorCode& error) {
  if (error == beast::error::timeout) return "timed out";
  if (error == asio::error::eof || error == asio::error::connection_reset) return "the connection was lost";
  return error.message();
}

void WriteToStandardError(const std::string& line) {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &parts);
  std::fprintf(stderr, "%s %s\n", stamp, line.c_str());
}

// A room connection as the host holds it.
class Link {
 public:
  virtual ~Link() = default;
  virtual void Send(const SharedMessage& message) = 0;
  // Sends what is queued, then closes.
  virtual void Close(const std::string& reason) = 0;
  virtual void Abort() = 0;
};

}  // namespace

class ServerHost::Impl : public ServiceOutput {
 public:
  explicit Impl(HostSettings settings);

  void Run() { io.run(); }
  void Stop() { io.stop(); }
  std::uint16_t Port() const { return acceptor.local_endpoint().port(); }

  double Now() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); }
  void Log(const std::string& line) const { settings.log ? settings.log(line) : WriteToStandardError(line); }

  void Send(ConnectionId connection, const SharedMessage& message) override {
    if (const auto found = links.find(connection); found != links.end()) found->second->Send(message);
  }

  void Close(ConnectionId connection, const std::string& reason) override {
    const auto found = links.find(connection);
    if (found == links.end()) return;
    const std::shared_ptr<Link> link = found->second;
    links.erase(found);
    serviceOf.erase(connection);  // the service has already forgotten it
    link->Close(reason);
  }

  ConnectionId Opened(std::shared_ptr<Link> link, ConnectionService& service) {
    const ConnectionId connection = nextConnection++;
    links[connection] = std::move(link);
    serviceOf[connection] = &service;
    service.Open(connection, Now());
    return connection;
  }

  // A connection that its peer ended, or that the host itself cut. The room service hears of it
  // after the current call into it has returned.
  void Lost(ConnectionId connection, const std::string& reason) {
    if (!links.erase(connection)) return;
    Log("connection " + std::to_string(connection) + " closed: " + reason);
    asio::post(io, [this, connection] {
      if (const auto found = serviceOf.find(connection); found != serviceOf.end()) {
        found->second->Closed(connection, Now());
        serviceOf.erase(found);
      }
    });
  }

  void ServiceReceive(ConnectionId connection, std::string_view message);
  // Null for a path that no service serves.
  ConnectionService* ServiceAt(std::string_view target) { return services.At(target); }
  WebApi& Web() { return *web; }

  // Declared first: everything below holds sockets or timers of it.
  asio::io_context io{1};

 private:
  void Accept();
  void Tick();
  template <class Stream>
  void Serve(Stream stream);

  HostSettings settings;
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  std::optional<ssl::context> tls;
  tcp::acceptor acceptor{io};
  asio::steady_timer ticker{io};
  asio::steady_timer acceptRetry{io};
  asio::signal_set signals{io};
  std::unique_ptr<WebApi> web;
  Services services;
  std::unordered_map<ConnectionId, std::shared_ptr<Link>> links;
  std::unordered_map<ConnectionId, ConnectionService*> serviceOf;
  ConnectionId nextConnection = 1;
};

namespace {

// A room connection. Beast answers the handshake; after it the session reads and writes the frames
// itself, so that one read takes in every frame that has arrived and one write sends every frame
// that is queued.
template <class Stream>
class WebSocketSession : public Link, public std::enable_shared_from_this<WebSocketSession<Stream>> {
 public:
  WebSocketSession(ServerHost::Impl& host, ConnectionService& service, Stream stream)
      : host(host), service(service), ws(std::in_place, std::move(stream)) {}

  void Accept(http::request<http::string_body> request) {
    ws->set_option(websocket::stream_base::timeout{kHandshakeTimeout, websocket::stream_base::none(), false});
    ws->set_option(websocket::stream_base::decorator(
        [](websocket::response_type& response) { response.set(http::field::server, "flickwell"); }));
    ws->async_accept(request, [self = this->shared_from_this()](ErrorCode error) {
      if (error) return;  // nothing was opened yet
      self->stream.emplace(std::move(self->ws->next_layer()));
      self->ws.reset();
      self->connection = self->host.Opened(self, self->service);
      self->Read();
    });
  }

  void Send(const SharedMessage& message) override {
    if (closing || !Fits(*message)) return;
    Queue(Opcode::Binary, message);
  }

  void Close(const std::string& reason) override {
    if (closing) return;
    closing = true;
    QueueClose(kClosePolicy, reason);
  }

  void Abort() override {
    ErrorCode ignored;
    if (closeTimer) closeTimer->cancel();
    if (stream) beast::get_lowest_layer(*stream).close(ignored);
  }

 private:
  struct Outgoing {
    FrameHead head;
    SharedMessage payload;
  };

  void Read() {
    if (inbox.size() - inboxUsed < kReadChunkBytes / 2) inbox.resize(inboxUsed + kReadChunkBytes);
    stream->async_read_some(
        asio::buffer(inbox.data() + inboxUsed, inbox.size() - inboxUsed),
        [self = this->shared_from_this()](ErrorCode error, std::size_t size) { self->OnRead(error, size); });
  }

  void OnRead(const ErrorCode& error, std::size_t size) {
    if (error) {
      if (!closing) {
        closing = true;
        host.Lost(connection, Describe(error));
      }
      Abort();
      return;
    }
    inboxUsed += size;
    std::size_t taken = 0;
    for (;;) {
      const ClientEvent event = reader.Next(inbox.data() + taken, inboxUsed - taken);
      taken += event.consumed;
      if (event.kind == ClientEvent::Kind::NeedMore) {
        // A frame larger than the buffer gets room for itself; the limit on messages bounds it.
        if (inbox.size() < event.needed) inbox.resize(event.needed);
        break;
      }
      if (!Take(event)) return;
    }
    inboxUsed -= taken;
    if (inboxUsed > 0) std::memmove(inbox.data(), inbox.data() + taken, inboxUsed);
    if (inboxUsed == 0 && inbox.size() > kKeptReadBufferBytes) std::vector<char>().swap(inbox);
    Read();
  }

  // False when the connection is cut and nothing more is read.
  bool Take(const ClientEvent& event) {
    switch (event.kind) {
      case ClientEvent::Kind::Message:
        if (closing) return true;
        if (event.text) {
          closing = true;
          host.Lost(connection, "a text frame");
          Abort();
          return false;
        }
        host.ServiceReceive(connection, event.payload);
        return true;
      case ClientEvent::Kind::Ping:
        // Pings that are never read back fill the queue like anything else.
        if (closeQueued) return true;
        if (!Fits(event.payload)) return false;
        Queue(Opcode::Pong, std::make_shared<const std::string>(event.payload));
        return true;
      case ClientEvent::Kind::Close:
        if (!closing) {
          closing = true;
          host.Lost(connection, "the peer closed the connection");
        }
        QueueClose(event.payload.size() >= 2 ? (static_cast<std::uint8_t>(event.payload[0]) << 8 |
                                                static_cast<std::uint8_t>(event.payload[1]))
                                             : 1000,
                   "");
        return true;
      case ClientEvent::Kind::Fault:
        if (!closing) {
          closing = true;
          host.Lost(connection, event.fault);
        }
        QueueClose(event.closeCode, event.fault);
        return true;
      default:
        return true;
    }
  }

  // A peer this far behind has stopped reading: it is cut off, since holding more for it would only
  // cost the others.
  bool Fits(std::string_view payload) {
    if (queuedBytes + payload.size() + kQueuedFrameBytes <= kMaxQueuedBytes) return true;
    closing = true;
    host.Lost(connection, "not reading: " + std::to_string(queuedBytes + payload.size()) + " bytes queued");
    Abort();
    return false;
  }

  // The write starts once the handler that queued the frame is done, so that every frame it queued,
  // say for each message of one read, goes out in the same write.
  void Queue(Opcode opcode, SharedMessage payload) {
    queuedBytes += payload->size() + kQueuedFrameBytes;
    queue.push_back(Outgoing{ServerFrameHead(opcode, payload->size()), std::move(payload)});
    if (framesWriting > 0 || writeDue) return;
    writeDue = true;
    asio::defer(host.io, [self = this->shared_from_this()] {
      self->writeDue = false;
      if (self->framesWriting == 0 && !self->queue.empty()) self->WriteQueued();
    });
  }

  // Nothing follows the close frame. The peer answers it by closing its end, which the read sees;
  // a peer that does not is cut off a little later.
  void QueueClose(std::uint16_t code, const std::string& reason) {
    if (closeQueued) return;
    closeQueued = true;
    closeTimer.emplace(host.io);
    closeTimer->expires_after(kCloseLinger);
    closeTimer->async_wait([self = this->shared_from_this()](ErrorCode error) {
      if (!error) self->Abort();
    });
    Queue(Opcode::Close, std::make_shared<const std::string>(ClosePayload(code, reason)));
  }

  void WriteQueued() {
    framesWriting = std::min(queue.size(), kFramesPerWrite);
    gather.clear();
    gathered = 0;
    for (std::size_t i = 0; i < framesWriting; ++i) {
      gather.push_back(asio::buffer(queue[i].head.bytes, queue[i].head.size));
      if (!queue[i].payload->empty()) gather.push_back(asio::buffer(*queue[i].payload));
    }
    WriteGathered();
  }

  // A write of the buffers by reference: asio's own loop over a buffer sequence would copy it into
  // an operation too large to be recycled, once for every write.
  void WriteGathered() {
    stream->async_write_some(std::span<const asio::const_buffer>(gather.data() + gathered, gather.size() - gathered),
                             [self = this->shared_from_this()](ErrorCode error, std::size_t written) {
                               if (!error && !self->Advance(written)) return self->WriteGathered();
                               self->OnWritten(error);
                             });
  }

  // Steps over what went out; true once all of it has.
  bool Advance(std::size_t written) {
    for (; gathered < gather.size() && written >= gather[gathered].size(); ++gathered)
      written -= gather[gathered].size();
    if (gathered < gather.size()) gather[gathered] += written;
    return gathered == gather.size();
  }

  void OnWritten(const ErrorCode& error) {
    for (; framesWriting > 0; --framesWriting) {
      queuedBytes -= queue.front().payload->size() + kQueuedFrameBytes;
      queue.pop_front();
    }
    if (error) {
      queue.clear();
      queuedBytes = 0;
      if (!closing) {
        closing = true;
        host.Lost(connection, Describe(error));
      }
      return;
    }
    if (!queue.empty()) return WriteQueued();
    if (closeQueued) {
      ErrorCode ignored;
      beast::get_lowest_layer(*stream).shutdown(tcp::socket::shutdown_send, ignored);
    }
  }

  ServerHost::Impl& host;
  ConnectionService& service;
  std::optional<websocket::stream<Stream>> ws;  // until the handshake is done
  std::optional<Stream> stream;                 // from then on
  ClientFrameReader reader{protocol::kMaxClientMessageBytes};
  std::vector<char> inbox;
  std::size_t inboxUsed = 0;
  std::deque<Outgoing> queue;  // its first `framesWriting` frames are being written
  std::vector<asio::const_buffer> gather;
  std::size_t gathered = 0;  // buffers of `gather` that have gone out
  std::size_t framesWriting = 0;
  std::size_t queuedBytes = 0;
  std::optional<asio::steady_timer> closeTimer;
  ConnectionId connection = 0;
  bool closing = false;  // the service has heard the last of it
  bool closeQueued = false;
  bool writeDue = false;
};

template <class Stream>
class HttpSession : public std::enable_shared_from_this<HttpSession<Stream>> {
 public:
  HttpSession(ServerHost::Impl& host, Stream stream) : host(host), stream(std::move(stream)), timer(host.io) {}

  void Start() {
    if constexpr (kIsTls<Stream>) {
      Arm(kHandshakeTimeout);
      stream.async_handshake(ssl::stream_base::server, [self = this->shared_from_this()](ErrorCode error) {
        self->timer.cancel();
        if (error) return self->Stop();
        self->Read();
      });
    } else {
      Read();
    }
  }

 private:
  void Arm(std::chrono::steady_clock::duration timeout) {
    timer.expires_after(timeout);
    timer.async_wait([weak = this->weak_from_this()](ErrorCode error) {
      if (error) return;
      if (auto self = weak.lock()) self->Stop();
    });
  }

  void Stop() {
    ErrorCode ignored;
    timer.cancel();
    beast::get_lowest_layer(stream).shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(stream).close(ignored);
  }

  void Read() {
    parser.emplace();
    parser->body_limit(kMaxRequestBodyBytes);
    parser->header_limit(kMaxRequestHeaderBytes);
    Arm(kHttpIdleTimeout);
    http::async_read(stream, buffer, *parser,
                     [self = this->shared_from_this()](ErrorCode error, std::size_t) { self->OnRead(error); });
  }

  void OnRead(const ErrorCode& error) {
    timer.cancel();
    if (error == http::error::body_limit) {
      keepAlive = false;
      return Write(TextReply(413, "ERROR: the request is too large"));
    }
    if (error) return Stop();
    http::request<http::string_body> request = parser->release();
    const std::string_view target(request.target().data(), request.target().size());
    if (ConnectionService* service = host.ServiceAt(target); service && websocket::is_upgrade(request)) {
      std::make_shared<WebSocketSession<Stream>>(host, *service, std::move(stream))->Accept(std::move(request));
      return;
    }
    Answer(request);
  }

  http::response<http::string_body> TextReply(unsigned status, std::string body) const {
    http::response<http::string_body> response{static_cast<http::status>(status), 11};
    response.set(http::field::server, "flickwell");
    response.set(http::field::content_type, "text/plain; charset=utf-8");
    response.body() = std::move(body);
    response.keep_alive(keepAlive);
    response.prepare_payload();
    return response;
  }

  void Answer(const http::request<http::string_body>& request) {
    keepAlive = request.keep_alive();
    const bool head = request.method() == http::verb::head;
    WebRequest in{.method = std::string(request.method_string()),
                  .target = std::string(request.target()),
                  .host = std::string(request[http::field::host]),
                  .secure = kIsTls<Stream>,
                  .acceptEncoding = std::string(request[http::field::accept_encoding]),
                  .ifNoneMatch = std::string(request[http::field::if_none_match]),
                  .ifModifiedSince = std::string(request[http::field::if_modified_since]),
                  .body = request.body()};
    WebReply reply = host.Web().Handle(in);

    const auto fill = [&](auto& response) {
      response.set(http::field::server, "flickwell");
      response.set(http::field::content_type, reply.contentType);
      for (const auto& [name, value] : reply.headers) response.set(name, value);
      response.keep_alive(keepAlive);
    };
    std::uint64_t size = reply.body.size();
    http::file_body::value_type file;
    if (!reply.file.empty()) {
      ErrorCode error;
      file.open(reply.file.c_str(), beast::file_mode::scan, error);
      if (error) return Write(TextReply(404, "ERROR: not found"));
      size = file.size();
    }
    if (reply.status == 304) {
      // Not modified: the headers alone, with neither a body nor its length.
      http::response<http::empty_body> response{http::status::not_modified, 11};
      fill(response);
      response.erase(http::field::content_type);
      return Write(std::move(response));
    }
    if (head) {
      http::response<http::empty_body> response{static_cast<http::status>(reply.status), 11};
      fill(response);
      response.content_length(size);
      return Write(std::move(response));
    }
    if (!reply.file.empty()) {
      http::response<http::file_body> response{static_cast<http::status>(reply.status), 11};
      fill(response);
      response.body() = std::move(file);
      response.prepare_payload();
      return Write(std::move(response));
    }
    http::response<http::string_body> response{static_cast<http::status>(reply.status), 11};
    fill(response);
    response.body() = std::move(reply.body);
    response.prepare_payload();
    Write(std::move(response));
  }

  template <class Body>
  void Write(http::response<Body> response) {
    auto held = std::make_shared<http::response<Body>>(std::move(response));
    pending = held;
    Arm(kHttpIdleTimeout);
    http::async_write(stream, *held, [self = this->shared_from_this()](ErrorCode error, std::size_t) {
      self->timer.cancel();
      self->pending.reset();
      if (error || !self->keepAlive) return self->Stop();
      self->Read();
    });
  }

  ServerHost::Impl& host;
  Stream stream;
  asio::steady_timer timer;
  beast::flat_buffer buffer;
  std::optional<http::request_parser<http::string_body>> parser;
  std::shared_ptr<void> pending;
  bool keepAlive = true;
};

}  // namespace

ServerHost::Impl::Impl(HostSettings settingsIn)
    : settings(std::move(settingsIn)),
      services(*this, ServicesSettings{.rooms = {.userIdSeed = static_cast<std::uint64_t>(std::time(nullptr)),
                                                 .log = [this](const std::string& line) { Log(line); }},
                                       .chat = {.log = [this](const std::string& line) { Log(line); }},
                                       .voice = {.log = [this](const std::string& line) { Log(line); }}}) {
  if (settings.tlsCertificate.empty() != settings.tlsKey.empty())
    throw std::runtime_error("--tls-cert and --tls-key go together");
  if (!settings.tlsCertificate.empty()) {
    tls.emplace(ssl::context::tls_server);
    tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                     ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
    ErrorCode error;
    tls->use_certificate_chain_file(settings.tlsCertificate.string(), error);
    if (error) throw std::runtime_error("cannot use the certificate " + settings.tlsCertificate.string());
    tls->use_private_key_file(settings.tlsKey.string(), ssl::context::pem, error);
    if (error) throw std::runtime_error("cannot use the key " + settings.tlsKey.string());
  }

  std::error_code folderError;
  std::filesystem::create_directories(settings.dataFolder, folderError);
  if (folderError) throw std::runtime_error("cannot make the data folder " + settings.dataFolder.string());
  if (!std::filesystem::is_directory(settings.contentFolder))
    Log("warning: the content folder " + settings.contentFolder.string() + " does not exist");
  web = std::make_unique<WebApi>(WebApiSettings{.contentFolder = settings.contentFolder,
                                                .webFolder = settings.webFolder,
                                                .dataFolder = settings.dataFolder,
                                                .publicUrl = settings.publicUrl,
                                                .log = [this](const std::string& line) { Log(line); }});

  ErrorCode error;
  tcp::resolver resolver(io);
  const auto endpoints = resolver.resolve(settings.listenAddress, std::to_string(settings.port),
                                          tcp::resolver::passive | tcp::resolver::numeric_service, error);
  const std::string where = settings.listenAddress + ":" + std::to_string(settings.port);
  if (error || endpoints.empty()) throw std::runtime_error("cannot listen on " + where + ": " + error.message());
  const tcp::endpoint endpoint = endpoints.begin()->endpoint();
  acceptor.open(endpoint.protocol(), error);
  if (!error) acceptor.set_option(asio::socket_base::reuse_address(true), error);
  if (!error) acceptor.bind(endpoint, error);
  if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
  if (error) throw std::runtime_error("cannot listen on " + where + ": " + error.message());

  Log(std::string("listening on ") + (tls ? "https://" : "http://") + where +
      " (rooms at /ws, chats at /ws/chat and /ws/voice, content from " + settings.contentFolder.string() +
      ", reports in " + (settings.dataFolder / "reports.sqlite").string() + ")");
  if (settings.stopOnSignals) {
    signals.add(SIGINT);
    signals.add(SIGTERM);
    signals.async_wait([this](ErrorCode error, int) {
      if (error) return;
      Log("stopping");
      io.stop();
    });
  }
  Accept();
  Tick();
}

void ServerHost::Impl::ServiceReceive(ConnectionId connection, std::string_view message) {
  if (const auto found = serviceOf.find(connection); found != serviceOf.end())
    found->second->Receive(connection, message, Now());
}

void ServerHost::Impl::Accept() {
  acceptor.async_accept([this](ErrorCode error, tcp::socket socket) {
    if (error == asio::error::operation_aborted) return;
    if (error) {
      // Out of descriptors, most likely: wait a moment rather than spin.
      Log("accept failed: " + error.message());
      acceptRetry.expires_after(kAcceptRetryDelay);
      acceptRetry.async_wait([this](ErrorCode waited) {
        if (!waited) Accept();
      });
      return;
    }
    ErrorCode ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    if (tls)
      Serve(ssl::stream<tcp::socket>(std::move(socket), *tls));
    else
      Serve(std::move(socket));
    Accept();
  });
}

template <class Stream>
void ServerHost::Impl::Serve(Stream stream) {
  std::make_shared<HttpSession<Stream>>(*this, std::move(stream))->Start();
}

void ServerHost::Impl::Tick() {
  services.Tick(Now());
  ticker.expires_after(kTickInterval);
  ticker.async_wait([this](ErrorCode error) {
    if (!error) Tick();
  });
}

ServerHost::ServerHost(HostSettings settings) : impl(std::make_unique<Impl>(std::move(settings))) {}
ServerHost::~ServerHost() = default;
std::uint16_t ServerHost::Port() const { return impl->Port(); }
void ServerHost::Run() { impl->Run(); }
void ServerHost::Stop() { impl->Stop(); }

}  // namespace flickwell::server
