/*
 * Runs NativeNetwork against real listeners on loopback ports: one that stays silent and one that
 * sends far too much. Each test starts a link and calls Poll until a result appears, under a
 * deadline of its own, so that a hang becomes a failed check and not a stuck run. The web server
 * answers on its own thread, while the network is driven from the test's thread.
 */
#include "platform/native/native_network.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <zlib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace flickwell {
namespace {

// A socket listening on a free loopback port, which `port` is set to.
int ListenOnLoopback(int& port) {
  const int descriptor = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still 0 here, which asks the system for a free one; getsockname then reads back
  // which one it gave.
  bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address);
  // The system completes connections into this queue by itself, so a client gets connected even if
  // nobody calls accept.
  listen(descriptor, 16);
  socklen_t size = sizeof address;
  getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &size);
  port = ntohs(address.sin_port);
  return descriptor;
}

// A loopback port that takes connections into its backlog and never says a word.
class SilentListener {
 public:
  SilentListener() { descriptor = ListenOnLoopback(port); }
  ~SilentListener() { close(descriptor); }
  int port = 0;

 private:
  int descriptor = -1;
};

// Measures with the steady clock, so a change of the system time can't stretch or cut a deadline.
double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

TEST(NativeNetwork, EveryLinkEndsByItselfWhenTheOtherSideIsSilent) {
  SilentListener silent;
  NativeNetwork network(NativeNetworkSettings{.connectTimeoutSeconds = 0.5, .transferTimeoutSeconds = 0.5});
  const std::string where = "127.0.0.1:" + std::to_string(silent.port);
  auto socket = network.OpenSocket("ws://" + where + "/ws");
  // The listener never answers the handshake, so this message can't leave; having it queued must
  // not keep the socket from closing.
  socket->Send("queued while connecting");
  auto transfer = network.StartHttp(HttpRequest{.url = "http://" + where + "/api/v1/campaigns"});
  const auto started = std::chrono::steady_clock::now();
  // Waits for both links to end. The 5 s only stop a hang; the check below wants both over within
  // 3 s, which is ample for timeouts of 0.5 s.
  while ((socket->GetState() != Socket::State::Closed || !transfer->Response()) && Seconds(started) < 5) {
    network.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_LT(Seconds(started), 3);
  EXPECT_EQ(socket->GetState(), Socket::State::Closed);
  EXPECT_NE(socket->CloseReason().find("timed out"), std::string::npos) << socket->CloseReason();
  ASSERT_NE(transfer->Response(), nullptr);
  // No HTTP answer ever came, so there is no status to give and the error alone tells what
  // happened.
  EXPECT_EQ(transfer->Response()->status, 0);
  EXPECT_FALSE(transfer->Response()->error.empty());
}

TEST(NativeNetwork, ABadAddressGivesAClosedSocketOrAFailedTransferAtOnce) {
  NativeNetwork network;
  // A wrong scheme, no URL at all and a URL without a host. Poll is never called here, so the
  // socket must be closed, with its reason, when OpenSocket returns.
  for (const char* url : {"http://127.0.0.1/ws", "nonsense", "ws://"}) {
    const auto socket = network.OpenSocket(url);
    ASSERT_NE(socket, nullptr);
    EXPECT_EQ(socket->GetState(), Socket::State::Closed) << url;
    EXPECT_FALSE(socket->CloseReason().empty()) << url;
  }
  auto transfer = network.StartHttp(HttpRequest{.url = "ftp://127.0.0.1/x"});
  const auto started = std::chrono::steady_clock::now();
  while (!transfer->Response() && Seconds(started) < 5) network.Poll();
  ASSERT_NE(transfer->Response(), nullptr);
  EXPECT_FALSE(transfer->Response()->error.empty());
}

// 64 MiB of zeros as gzip: some 64 KB on the wire.
std::string ZerosAsGzip(std::size_t bytes) {
  z_stream stream{};
  // 15 is the largest window, and adding 16 makes zlib write a gzip header and trailer in place of
  // its own.
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  const std::string zeros(1024 * 1024, '\0');
  std::string packed;
  char out[65536];
  for (std::size_t fed = 0; fed < bytes; fed += zeros.size()) {
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    stream.avail_in = static_cast<uInt>(zeros.size());
    // Only the last block finishes the stream. For 64 MiB that is the 64th round, where fed is 63
    // MiB. A size that isn't a whole number of MiB is rounded up.
    const int flush = fed + zeros.size() >= bytes ? Z_FINISH : Z_NO_FLUSH;
    // A full output buffer means that deflate may have more to give; room left over means that it
    // has taken all the input.
    do {
      stream.next_out = reinterpret_cast<Bytef*>(out);
      stream.avail_out = sizeof out;
      deflate(&stream, flush);
      packed.append(out, sizeof out - stream.avail_out);
    } while (stream.avail_out == 0);
  }
  deflateEnd(&stream);
  return packed;
}

// A web server on a loopback port that answers every request as a hostile one would: a small body packed
// into a huge one, a body that never ends, or a length of a gigabyte; "/ok" gets a short answer.
class HostileWebServer {
 public:
  // The packed body and the port are ready before the thread starts, as Serve reads the one and
  // Url hands out the other.
  HostileWebServer() : bomb(ZerosAsGzip(64 * 1024 * 1024)) {
    descriptor = ListenOnLoopback(port);
    serving = std::thread([this] { Serve(); });
  }
  ~HostileWebServer() {
    // The flag comes first so that an endless body stops, then the shutdown wakes a thread waiting
    // in accept. The join comes last, since the thread uses the members until it returns.
    stopping = true;
    shutdown(descriptor, SHUT_RDWR);
    close(descriptor);
    serving.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

 private:
  void Serve() {
    while (!stopping) {
      const int client = accept(descriptor, nullptr, nullptr);
      if (client < 0) return;
      std::string request;
      char chunk[4096];
      // Reads up to the blank line that ends the headers; a GET has no body after it.
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t got = recv(client, chunk, sizeof chunk, 0);
        if (got <= 0) break;
        request.append(chunk, static_cast<std::size_t>(got));
      }
      const auto sendAll = [&](const std::string& bytes) {
        // Without MSG_NOSIGNAL, writing to a client that has hung up would raise SIGPIPE and end
        // the whole test program. A short or failed send returns false, which ends the filler loop
        // below.
        return send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
      };
      const std::string filler(64 * 1024, 'x');
      if (request.rfind("GET /ok ", 0) == 0) {
        sendAll("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello");
      } else if (request.rfind("GET /bomb ", 0) == 0) {
        sendAll("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(bomb.size()) +
                "\r\nConnection: close\r\n\r\n" + bomb);
      } else {
        // Both paths send the same endless filler; only "/declared" announces a length, 1 GiB, so
        // a client could refuse it from the headers alone.
        const bool declared = request.rfind("GET /declared ", 0) == 0;
        sendAll(std::string("HTTP/1.1 200 OK\r\n") + (declared ? "Content-Length: 1073741824\r\n" : "") +
                "Connection: close\r\n\r\n");
        while (!stopping && sendAll(filler)) {
        }
      }
      close(client);
    }
  }

  std::string bomb;
  int descriptor = -1;
  int port = 0;
  std::atomic<bool> stopping{false};
  std::thread serving;
};

// A campaigns reply of 6 MB of gzip (6 GiB unpacked) once drove the game past 7.5 GB, and an endless
// body reached 2 GB in 20 s. A reply over its request's limit now fails at the limit, empty.
TEST(NativeNetwork, AReplyOverItsLimitFailsAtTheLimit) {
  HostileWebServer server;
  // Longer than the waits in fetch, so that a transfer ending in time was ended by its size and
  // not by the timeout.
  NativeNetwork network(NativeNetworkSettings{.transferTimeoutSeconds = 30});
  const auto fetch = [&](const std::string& path) {
    // The bomb's packed body is far below this 1 MiB, so it fails only if the limit counts
    // unpacked bytes.
    auto transfer = network.StartHttp(HttpRequest{.url = server.Url(path), .maxBodyBytes = 1024 * 1024});
    const auto started = std::chrono::steady_clock::now();
    while (!transfer->Response() && Seconds(started) < 20) {
      network.Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_LT(Seconds(started), 10) << path;
    return transfer->Response() ? *transfer->Response() : HttpResponse{.error = "no end"};
  };
  for (const char* path : {"/bomb", "/endless", "/declared"}) {
    const HttpResponse response = fetch(path);
    EXPECT_NE(response.error.find("larger than"), std::string::npos) << path << ": " << response.error;
    EXPECT_TRUE(response.body.empty()) << path << ": " << response.body.size() << " bytes kept";
  }
  // The same network must still deliver a small reply after three that were cut off.
  const HttpResponse small = fetch("/ok");
  EXPECT_TRUE(small.error.empty()) << small.error;
  EXPECT_EQ(small.body, "hello");
}

}  // namespace
}  // namespace flickwell
