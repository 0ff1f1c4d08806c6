// The desktop's WebSocket client. Beast is slow to compile, so all of it stays in this one file.
#include "platform/native/websocket_socket.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <chrono>
#include <deque>
#include <optional>

#include "protocol/limits.h"

namespace flickwell::inline platform {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using ErrorCode = boost::system::error_code;

struct Address {
  bool secure = false;
  std::string host;
  std::string port;
  std::string path;
};

// Splits host:8443/play into host "host", port "8443" and path "/play". Without a port the scheme
// picks 443 or 80, and without a slash the path is "/". Any other scheme gives nothing.
std::optional<Address> ParseAddress(const std::string& url) {
  Address address;
  std::string rest;
  if (url.rfind("wss://", 0) == 0) {
    address.secure = true;
    rest = url.substr(6);
  } else if (url.rfind("ws://", 0) == 0) {
    rest = url.substr(5);
  } else {
    return std::nullopt;
  }
  const std::size_t slash = rest.find('/');
  std::string authority = rest.substr(0, slash);
  address.path = slash == std::string::npos ? "/" : rest.substr(slash);
  address.port = address.secure ? "443" : "80";
  const std::size_t bracket = authority.find(']');
  const std::size_t colon = authority.rfind(':');
  // A colon inside brackets belongs to an IPv6 address. In [a::b]:9000 the last colon, at 6, lies
  // after the bracket at 5, so the port is 9000; in [a::b] the last colon, at 3, lies before it,
  // so the default port stays.
  if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
    address.port = authority.substr(colon + 1);
    authority.resize(colon);
  }
  // The resolver takes an IPv6 address without its brackets.
  if (authority.size() > 1 && authority.front() == '[' && authority.back() == ']')
    authority = authority.substr(1, authority.size() - 2);
  address.host = authority;
  // A trailing colon, as in "host:", leaves the port empty and is refused here.
  if (address.host.empty() || address.port.empty()) return std::nullopt;
  return address;
}

// Words for errors on an open link, used by Read and WriteNext; the connecting steps put their own
// text before the library's message.
std::string Describe(const ErrorCode& error) {
  if (error == websocket::error::closed) return "the server closed the connection";
  if (error == asio::error::eof || error == asio::error::connection_reset) return "the connection was lost";
  if (error == beast::error::timeout) return "timed out";
  return error.message();
}

// What the socket handle and the asynchronous work share; it lives until both are done with it.
class Connection {
 public:
  virtual ~Connection() = default;
  virtual void Start() = 0;
  virtual void Flush() = 0;
  // The handle is gone: send what is queued, then close.
  virtual void Release() = 0;

  Socket::State state = Socket::State::Connecting;
  std::string closeReason;
  // Whole messages in order of arrival, added by Read and taken by the handle's Receive.
  std::deque<std::string> inbox;
  // While a write is under way its message stays at the front; later ones queue behind it.
  std::deque<std::string> outbox;
};

// Steps through resolve, connect, TLS where used, and the WebSocket handshake, then keeps a read
// pending. Each step's handler starts the next and holds a shared pointer to the connection, so it
// outlives its handle while work is pending. It must therefore be owned by a shared_ptr.
template <class Stream>
class StreamConnection : public Connection, public std::enable_shared_from_this<StreamConnection<Stream>> {
 public:
  StreamConnection(asio::io_context& io, ssl::context& tls, Address address, double connectTimeoutSeconds)
      : resolver(io),
        ws(MakeStream(io, tls)),
        timer(io),
        address(std::move(address)),
        connectTimeout(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(connectTimeoutSeconds))) {}

  void Start() override {
    // One deadline spans all the steps up to the end of the WebSocket handshake, where Upgrade
    // cancels it.
    timer.expires_after(connectTimeout);
    // Held weakly, so that the timer alone doesn't keep a finished connection alive until the
    // deadline.
    timer.async_wait([weak = this->weak_from_this()](ErrorCode error) {
      if (error) return;
      // The state is checked because cancel can't recall a handler that is already queued to run.
      if (auto self = weak.lock(); self && self->state == Socket::State::Connecting)
        self->Fail("timed out while connecting");
    });
    resolver.async_resolve(address.host, address.port,
                           [self = this->shared_from_this()](ErrorCode error, tcp::resolver::results_type found) {
                             if (error) return self->Fail("cannot find " + self->address.host + ": " + error.message());
                             self->Reach(found);
                           });
  }

  // Beast allows one write at a time, so a running write is left to take the next message itself.
  // Before the link is open, messages just wait, and Upgrade calls this once it is.
  void Flush() override {
    if (state == Socket::State::Open && !writing) WriteNext();
  }

  void Release() override {
    released = true;
    if (state == Socket::State::Connecting) return Fail("closed by this device");
    // With a write under way, WriteNext closes once the outbox is empty.
    if (state == Socket::State::Open && !writing) CloseNow();
  }

 private:
  static websocket::stream<Stream> MakeStream(asio::io_context& io, ssl::context& tls) {
    if constexpr (std::is_same_v<Stream, tcp::socket>) {
      (void)tls;
      return websocket::stream<Stream>(io);
    } else {
      return websocket::stream<Stream>(io, tls);
    }
  }

  void Reach(const tcp::resolver::results_type& found) {
    // Tries the resolved endpoints in turn and reports an error only when none accepts.
    asio::async_connect(beast::get_lowest_layer(ws), found,
                        [self = this->shared_from_this()](ErrorCode error, const tcp::endpoint&) {
                          if (error)
                            return self->Fail("cannot connect to " + self->address.host + ": " + error.message());
                          ErrorCode ignored;
                          // Small messages go out at once instead of waiting to be joined with
                          // later ones. A failure here is ignored, since the link works without
                          // it.
                          beast::get_lowest_layer(self->ws).set_option(tcp::no_delay(true), ignored);
                          self->SecureThenUpgrade();
                        });
  }

  void SecureThenUpgrade() {
    // Must be a compile-time choice, as a plain TCP stream has no TLS layer for the other branch
    // to compile against.
    if constexpr (std::is_same_v<Stream, tcp::socket>) {
      Upgrade();
    } else {
      auto& tlsStream = ws.next_layer();
      // The name goes out for the server to pick its certificate, and the certificate must carry it.
      SSL_set_tlsext_host_name(tlsStream.native_handle(), address.host.c_str());
      // Without this, a client handshake would go through even when the certificate fails its
      // checks.
      tlsStream.set_verify_mode(ssl::verify_peer);
      tlsStream.set_verify_callback(ssl::host_name_verification(address.host));
      tlsStream.async_handshake(ssl::stream_base::client, [self = this->shared_from_this()](ErrorCode error) {
        if (error) return self->Fail("the server's certificate was not accepted: " + error.message());
        self->Upgrade();
      });
    }
  }

  void Upgrade() {
    // Ten seconds for the WebSocket handshakes, no idle limit and no keep-alive pings, so a quiet
    // link isn't dropped by this side.
    ws.set_option(websocket::stream_base::timeout{std::chrono::seconds(10), websocket::stream_base::none(), false});
    // A longer message makes the read fail, which closes the connection.
    ws.read_message_max(protocol::kMaxServerMessageBytes);
    ws.binary(true);
    const std::string hostField = address.host + ":" + address.port;
    ws.async_handshake(hostField, address.path, [self = this->shared_from_this()](ErrorCode error) {
      if (error) return self->Fail("the server refused the WebSocket: " + error.message());
      self->timer.cancel();
      self->state = Socket::State::Open;
      self->Read();
      if (self->released && self->outbox.empty()) return self->CloseNow();
      self->Flush();
    });
  }

  // Keeps a single read pending, since each completion starts the next. The chain ends at the
  // first error, through Fail.
  void Read() {
    ws.async_read(buffer, [self = this->shared_from_this()](ErrorCode error, std::size_t) {
      if (error) return self->Fail(Describe(error));
      self->inbox.push_back(beast::buffers_to_string(self->buffer.cdata()));
      // The next read appends to the buffer, so without this each message would begin with the
      // ones before it.
      self->buffer.consume(self->buffer.size());
      self->Read();
    });
  }

  // Sends the outbox one message after another, calling itself from each completion until it is
  // empty.
  void WriteNext() {
    if (outbox.empty()) {
      writing = false;
      if (released) CloseNow();
      return;
    }
    writing = true;
    // The buffer only points at the front string, so that string must stay until the handler pops
    // it. Adding to the back of a deque doesn't move it.
    ws.async_write(asio::buffer(outbox.front()), [self = this->shared_from_this()](ErrorCode error, std::size_t) {
      self->outbox.pop_front();
      if (error) {
        self->writing = false;
        return self->Fail(Describe(error));
      }
      self->WriteNext();
    });
  }

  void CloseNow() {
    // A release and an emptied outbox can both lead here, but the close may be started only once.
    if (closing) return;
    closing = true;
    ws.async_close(websocket::close_code::normal,
                   [self = this->shared_from_this()](ErrorCode) { self->Fail("closed by this device"); });
  }

  // The first reason wins. Closing the TCP socket makes pending operations on it complete with
  // errors that lead back here, so after a timeout an aborted connect can't replace "timed out
  // while connecting".
  void Fail(const std::string& reason) {
    if (state != Socket::State::Closed) {
      state = Socket::State::Closed;
      closeReason = reason;
    }
    timer.cancel();
    ErrorCode ignored;
    beast::get_lowest_layer(ws).close(ignored);
  }

  tcp::resolver resolver;
  websocket::stream<Stream> ws;
  asio::steady_timer timer;
  beast::flat_buffer buffer;
  Address address;
  std::chrono::steady_clock::duration connectTimeout;
  bool writing = false;
  bool released = false;
  bool closing = false;
};

// The caller's end of a connection. Destroying it doesn't wait: messages queued on an open link
// are still sent by later polls.
class WebSocketHandle : public Socket {
 public:
  explicit WebSocketHandle(std::shared_ptr<Connection> connection) : connection(std::move(connection)) {}
  ~WebSocketHandle() override { connection->Release(); }

  State GetState() const override { return connection->state; }
  std::string CloseReason() const override { return connection->closeReason; }
  void Send(BytesView message) override {
    // A message for a closed link is dropped silently; one sent while connecting is queued.
    if (connection->state == State::Closed) return;
    connection->outbox.emplace_back(message);
    connection->Flush();
  }
  // The state isn't looked at, so messages that arrived before the link closed can still be taken.
  std::optional<Bytes> Receive() override {
    if (connection->inbox.empty()) return std::nullopt;
    Bytes message = std::move(connection->inbox.front());
    connection->inbox.pop_front();
    return message;
  }

 private:
  std::shared_ptr<Connection> connection;
};

// Stands for a link that was never begun, so that Open can report a bad address or authority file
// the same way as a lost connection.
class ClosedSocket : public Socket {
 public:
  explicit ClosedSocket(std::string reason) : reason(std::move(reason)) {}
  State GetState() const override { return State::Closed; }
  std::string CloseReason() const override { return reason; }
  void Send(BytesView) override {}
  std::optional<Bytes> Receive() override { return std::nullopt; }

 private:
  std::string reason;
};

}  // namespace

struct WebSocketConnector::Impl {
  // The hint of 1 tells Asio that one thread runs the context. Handlers run inside Poll, and the
  // connections take no locks, so sockets must be used on the thread that polls.
  asio::io_context io{1};
  ssl::context tls{ssl::context::tls_client};
  // Empty unless the extra authority file couldn't be read.
  std::string tlsProblem;
  double connectTimeoutSeconds;
};

WebSocketConnector::WebSocketConnector(const std::string& trustedAuthorityFile, double connectTimeoutSeconds)
    : impl(std::make_unique<Impl>()) {
  impl->connectTimeoutSeconds = connectTimeoutSeconds;
  ErrorCode error;
  impl->tls.set_default_verify_paths(error);
  if (!trustedAuthorityFile.empty()) {
    impl->tls.load_verify_file(trustedAuthorityFile, error);
    if (error) impl->tlsProblem = "cannot read the certificate authority " + trustedAuthorityFile;
  }
}

WebSocketConnector::~WebSocketConnector() = default;

// Returns before anything is connected; the socket starts as Connecting and moves on as Poll is
// called.
std::unique_ptr<Socket> WebSocketConnector::Open(const std::string& url) {
  const auto address = ParseAddress(url);
  if (!address) return std::make_unique<ClosedSocket>("not a ws:// or wss:// address: " + url);
  if (address->secure && !impl->tlsProblem.empty()) return std::make_unique<ClosedSocket>(impl->tlsProblem);
  std::shared_ptr<Connection> connection;
  if (address->secure)
    connection = std::make_shared<StreamConnection<ssl::stream<tcp::socket>>>(impl->io, impl->tls, *address,
                                                                              impl->connectTimeoutSeconds);
  else
    connection =
        std::make_shared<StreamConnection<tcp::socket>>(impl->io, impl->tls, *address, impl->connectTimeoutSeconds);
  // Kept out of the constructor because shared_from_this works only once a shared_ptr owns the
  // object.
  connection->Start();
  return std::make_unique<WebSocketHandle>(connection);
}

// Completions and the connect deadline are handled in here, so without regular calls a socket
// stays Connecting and doesn't even time out.
void WebSocketConnector::Poll() {
  impl->io.poll();
  // poll() stops the context when it runs out of work; new sockets need it running again.
  impl->io.restart();
}

}  // namespace flickwell::inline platform
