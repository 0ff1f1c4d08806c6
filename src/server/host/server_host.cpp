// The only file of the server that knows sockets. Beast is slow to compile, so it all stays here.
#include "server/host/server_host.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <sys/resource.h>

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
// Only a report has a large body; no other request needs one.
constexpr std::size_t kMaxPlainBodyBytes = 16 * 1024;
constexpr std::size_t kMaxRequestHeaderBytes = 16 * 1024;
constexpr const char* kReportTarget = "/api/v1/session_result";
// Descriptors kept for the server's own files (the report database, logs) beyond its connections.
constexpr std::size_t kReservedDescriptors = 64;
constexpr std::size_t kMostConnections = 16384;
// A connection turned away for a limit is logged once in this many, so that a flood does not fill the log.
constexpr std::size_t kRefusalsPerLogLine = 100;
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
  virtual std::size_t Queued() const = 0;
};

// What the connections hold now, of all and of each address. Shared with what they hold, which may
// outlive the host when its loop is torn down.
struct Holdings {
  std::size_t connections = 0;
  std::unordered_map<std::string, std::size_t> connectionsOf;  // by address
  std::size_t uploading = 0;                                   // bytes of bodies being received
  std::unordered_map<std::string, std::size_t> uploadsOf;

  static void Take(std::unordered_map<std::string, std::size_t>& of, const std::string& address, std::size_t amount) {
    const auto found = of.find(address);
    if (found != of.end() && (found->second -= amount) == 0) of.erase(found);
  }
};

// One connection's place under the limits on connections; given back when the last of its sessions goes.
class Admission {
 public:
  Admission(std::shared_ptr<Holdings> holdings, std::string address)
      : holdings(std::move(holdings)), address(std::move(address)) {}
  ~Admission() {
    --holdings->connections;
    Holdings::Take(holdings->connectionsOf, address, 1);
  }
  Admission(const Admission&) = delete;
  Admission& operator=(const Admission&) = delete;
  const std::string& Address() const { return address; }

 private:
  std::shared_ptr<Holdings> holdings;
  std::string address;
};

// Room for one body being received, given back when it has been handled or its connection goes.
class Upload {
 public:
  Upload(std::shared_ptr<Holdings> holdings, std::string address, std::size_t bytes)
      : holdings(std::move(holdings)), address(std::move(address)), bytes(bytes) {}
  ~Upload() {
    holdings->uploading -= bytes;
    Holdings::Take(holdings->uploadsOf, address, bytes);
  }
  Upload(const Upload&) = delete;
  Upload& operator=(const Upload&) = delete;

 private:
  std::shared_ptr<Holdings> holdings;
  std::string address;
  std::size_t bytes;
};

std::size_t DescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
  // The soft limit is often far below what the system allows this process.
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  return limit.rlim_cur == RLIM_INFINITY ? kMostConnections * 2 : static_cast<std::size_t>(limit.rlim_cur);
}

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

  std::size_t Queued(ConnectionId connection) const override {
    const auto found = links.find(connection);
    return found == links.end() ? 0 : found->second->Queued();
  }

  void Close(ConnectionId connection, const std::string& reason) override {
    const auto found = links.find(connection);
    if (found == links.end()) return;
    const std::shared_ptr<Link> link = found->second;
    links.erase(found);
    serviceOf.erase(connection);  // the service has already forgotten it
    link->Close(reason);
  }

  ConnectionId Opened(std::shared_ptr<Link> link, ConnectionService& service, const std::string& address) {
    const ConnectionId connection = nextConnection++;
    links[connection] = std::move(link);
    serviceOf[connection] = &service;
    service.Open(connection, Now(), address);
    return connection;
  }

  // Room for a body of `bytes` from `address`, within what all bodies being received may hold; null
  // when there is none now.
  std::unique_ptr<Upload> ReserveUpload(const std::string& address, std::size_t bytes) {
    const auto found = holdings->uploadsOf.find(address);
    const std::size_t ofAddress = found == holdings->uploadsOf.end() ? 0 : found->second;
    if (holdings->uploading + bytes > settings.limits.uploadBytes ||
        ofAddress + bytes > settings.limits.uploadBytesPerAddress)
      return nullptr;
    holdings->uploading += bytes;
    holdings->uploadsOf[address] += bytes;
    return std::make_unique<Upload>(holdings, address, bytes);
  }

  // Checks and stores a report away from the rooms' thread; `done` runs on it with the reply.
  void StoreReport(WebRequest request, std::function<void(WebReply)> done) {
    asio::post(reportWorker, [this, request = std::move(request), done = std::move(done)]() mutable {
      WebReply reply = web->StoreReport(request);
      asio::post(io, [done = std::move(done), reply = std::move(reply)]() mutable { done(std::move(reply)); });
    });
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
  // A place for a connection from `address`, or null when it would go over a limit.
  std::shared_ptr<Admission> Admit(const std::string& address);
  void Accept();
  void Tick();
  template <class Stream>
  void Serve(Stream stream, std::shared_ptr<Admission> admission);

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
  std::size_t maxConnections = 0;
  std::shared_ptr<Holdings> holdings = std::make_shared<Holdings>();
  std::size_t refusedConnections = 0;
  // Last, so that it is stopped and joined before the web API it writes to goes.
  asio::thread_pool reportWorker{1};
};

namespace {

// A room connection. Beast answers the handshake; after it the session reads and writes the frames
// itself, so that one read takes in every frame that has arrived and one write sends every frame
// that is queued.
template <class Stream>
class WebSocketSession : public Link, public std::enable_shared_from_this<WebSocketSession<Stream>> {
 public:
  WebSocketSession(ServerHost::Impl& host, ConnectionService& service, Stream stream,
                   std::shared_ptr<Admission> admission)
      : host(host), service(service), admission(std::move(admission)), ws(std::in_place, std::move(stream)) {}

  void Accept(http::request<http::string_body> request) {
    ws->set_option(websocket::stream_base::timeout{kHandshakeTimeout, websocket::stream_base::none(), false});
    ws->set_option(websocket::stream_base::decorator(
        [](websocket::response_type& response) { response.set(http::field::server, "flickwell"); }));
    ws->async_accept(request, [self = this->shared_from_this()](ErrorCode error) {
      if (error) return;  // nothing was opened yet
      self->stream.emplace(std::move(self->ws->next_layer()));
      self->ws.reset();
      self->connection = self->host.Opened(self, self->service, self->admission->Address());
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

  std::size_t Queued() const override { return queuedBytes; }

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
  std::shared_ptr<Admission> admission;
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
  HttpSession(ServerHost::Impl& host, Stream stream, std::shared_ptr<Admission> admission)
      : host(host), stream(std::move(stream)), timer(host.io), admission(std::move(admission)) {}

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

  // The head first: what it names decides how large a body may follow, and whether one is taken at all.
  void Read() {
    parser.emplace();
    // A declared length is weighed in OnHeader, against the limit of what the request is.
    parser->body_limit(boost::none);
    parser->header_limit(kMaxRequestHeaderBytes);
    Arm(kHttpIdleTimeout);
    http::async_read_header(stream, buffer, *parser,
                            [self = this->shared_from_this()](ErrorCode error, std::size_t) { self->OnHeader(error); });
  }

  // The address's report budget, the body's declared size and the room for it are settled before a
  // byte of a report is read: a refusal costs the rooms' thread next to nothing.
  void OnHeader(const ErrorCode& error) {
    if (error) {
      timer.cancel();
      return Stop();
    }
    const auto& head = parser->get();
    const std::string_view target(head.target().data(), head.target().size());
    report = head.method() == http::verb::post && target.substr(0, target.find('?')) == kReportTarget;
    const auto refuse = [&](unsigned status, std::string text) {
      timer.cancel();
      keepAlive = false;
      Write(TextReply(status, "ERROR: " + std::move(text)));
    };
    if (!report) {
      if (parser->content_length().value_or(0) > kMaxPlainBodyBytes) return refuse(413, "the request is too large");
      parser->body_limit(kMaxPlainBodyBytes);
    } else {
      if (!host.Web().AdmitReport(admission->Address())) return refuse(429, "too many reports from this address");
      const std::uint64_t declared = parser->content_length().value_or(kMaxReportBytes);
      if (declared > kMaxReportBytes) return refuse(413, "the report is too large");
      upload = host.ReserveUpload(admission->Address(), static_cast<std::size_t>(declared));
      if (!upload) return refuse(503, "the server is busy; send the report again later");
      parser->body_limit(kMaxReportBytes);
    }
    http::async_read(stream, buffer, *parser,
                     [self = this->shared_from_this()](ErrorCode error, std::size_t) { self->OnRead(error); });
  }

  void OnRead(const ErrorCode& error) {
    timer.cancel();
    if (error == http::error::body_limit) {
      upload.reset();
      keepAlive = false;
      return Write(TextReply(413, "ERROR: the request is too large"));
    }
    if (error) return Stop();
    http::request<http::string_body> request = parser->release();
    const std::string_view target(request.target().data(), request.target().size());
    if (ConnectionService* service = host.ServiceAt(target); service && websocket::is_upgrade(request)) {
      std::make_shared<WebSocketSession<Stream>>(host, *service, std::move(stream), admission)
          ->Accept(std::move(request));
      return;
    }
    if (report) {
      keepAlive = request.keep_alive();
      host.StoreReport(Incoming(request), [self = this->shared_from_this()](WebReply reply) {
        self->upload.reset();
        self->Reply(std::move(reply), false);
      });
      return;
    }
    Answer(request);
  }

  WebRequest Incoming(http::request<http::string_body>& request) const {
    return WebRequest{.method = std::string(request.method_string()),
                      .target = std::string(request.target()),
                      .host = std::string(request[http::field::host]),
                      .secure = kIsTls<Stream>,
                      .acceptEncoding = std::string(request[http::field::accept_encoding]),
                      .ifNoneMatch = std::string(request[http::field::if_none_match]),
                      .ifModifiedSince = std::string(request[http::field::if_modified_since]),
                      .body = std::move(request.body()),
                      .address = admission->Address()};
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

  void Answer(http::request<http::string_body>& request) {
    keepAlive = request.keep_alive();
    const bool head = request.method() == http::verb::head;
    Reply(host.Web().Handle(Incoming(request)), head);
  }

  void Reply(WebReply reply, bool head) {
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
  std::shared_ptr<Admission> admission;
  bool keepAlive = true;
  bool report = false;             // the request being read posts a report
  std::unique_ptr<Upload> upload;  // the room its body takes
};

}  // namespace

ServerHost::Impl::Impl(HostSettings settingsIn)
    : settings(std::move(settingsIn)),
      services(*this, ServicesSettings{.rooms = {.userIdSeed = static_cast<std::uint64_t>(std::time(nullptr)),
                                                 .log = [this](const std::string& line) { Log(line); },
                                                 .roomsPerAddress = settings.limits.roomsPerAddress},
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
  web = std::make_unique<WebApi>(
      WebApiSettings{.contentFolder = settings.contentFolder,
                     .webFolder = settings.webFolder,
                     .dataFolder = settings.dataFolder,
                     .publicUrl = settings.publicUrl,
                     // Reports are stored on a worker: its lines are written here.
                     .log = [this](const std::string& line) { asio::post(io, [this, line] { Log(line); }); },
                     .reportBurst = settings.limits.reportBurst,
                     .reportSeconds = settings.limits.reportSeconds,
                     .reportStoreBytes = settings.limits.reportStoreBytes});
  const std::size_t descriptors = DescriptorLimit();
  const std::size_t usable = descriptors > 2 * kReservedDescriptors ? descriptors - kReservedDescriptors : 1;
  maxConnections = settings.limits.connections ? std::min(settings.limits.connections, usable)
                                               : std::max<std::size_t>(1, std::min(kMostConnections, usable / 2));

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
      ", reports in " + (settings.dataFolder / "reports.sqlite").string() + "; at most " +
      std::to_string(maxConnections) + " connections, " + std::to_string(settings.limits.connectionsPerAddress) +
      " from one address)");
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
    const tcp::endpoint peer = socket.remote_endpoint(ignored);
    std::shared_ptr<Admission> admission = Admit(peer.address().to_string());
    if (!admission) {
      socket.close(ignored);
      return Accept();
    }
    socket.set_option(tcp::no_delay(true), ignored);
    if (tls)
      Serve(ssl::stream<tcp::socket>(std::move(socket), *tls), std::move(admission));
    else
      Serve(std::move(socket), std::move(admission));
    Accept();
  });
}

std::shared_ptr<Admission> ServerHost::Impl::Admit(const std::string& address) {
  const auto found = holdings->connectionsOf.find(address);
  const std::size_t ofAddress = found == holdings->connectionsOf.end() ? 0 : found->second;
  const bool full = holdings->connections >= maxConnections;
  if (full || ofAddress >= settings.limits.connectionsPerAddress) {
    if (refusedConnections++ % kRefusalsPerLogLine == 0)
      Log("connection from " + address + " turned away: " +
          (full ? "the server holds " + std::to_string(holdings->connections) + " connections"
                : "that address holds " + std::to_string(ofAddress)));
    return nullptr;
  }
  ++holdings->connectionsOf[address];
  ++holdings->connections;
  return std::make_shared<Admission>(holdings, address);
}

template <class Stream>
void ServerHost::Impl::Serve(Stream stream, std::shared_ptr<Admission> admission) {
  std::make_shared<HttpSession<Stream>>(*this, std::move(stream), std::move(admission))->Start();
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
