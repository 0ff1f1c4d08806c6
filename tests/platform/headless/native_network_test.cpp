/*
 * Drives the network with loopback addresses and checks that links fail by themselves instead of
 * hanging. The first test points a socket and an HTTP request at a listener that never answers,
 * then polls until both have given up. The second hands over unusable addresses. Waiting is done
 * by calling Poll in a loop with a five-second ceiling, so a link that never ends shows up as a
 * failed expectation and not as a stuck run.
 */
#include "platform/headless/native_network.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace flickwell {
namespace {

// A loopback port that takes connections into its backlog and never says a word.
class SilentListener {
 public:
  SilentListener() {
    descriptor = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0 here, which lets the system pick a free one; getsockname below reads back
    // the number it chose.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // The kernel completes TCP handshakes for queued connections without accept, so clients
    // connect and then wait for bytes.
    listen(descriptor, 16);
    socklen_t size = sizeof address;
    getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
  }
  ~SilentListener() { close(descriptor); }
  int port = 0;

 private:
  int descriptor = -1;
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

TEST(NativeNetwork, EveryLinkEndsByItselfWhenTheOtherSideIsSilent) {
  SilentListener silent;
  // Even if both limits ran one after the other they would take about 1 second, well inside the 3
  // allowed below.
  NativeNetwork network(NativeNetworkSettings{.connectTimeoutSeconds = 0.5, .transferTimeoutSeconds = 0.5});
  const std::string where = "127.0.0.1:" + std::to_string(silent.port);
  auto socket = network.OpenSocket("ws://" + where + "/ws");
  socket->Send("queued while connecting");
  auto transfer = network.StartHttp(HttpRequest{.url = "http://" + where + "/api/v1/campaigns"});
  const auto started = std::chrono::steady_clock::now();
  while ((socket->GetState() != Socket::State::Closed || !transfer->Response()) && Seconds(started) < 5) {
    network.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_LT(Seconds(started), 3);
  EXPECT_EQ(socket->GetState(), Socket::State::Closed);
  EXPECT_NE(socket->CloseReason().find("timed out"), std::string::npos) << socket->CloseReason();
  ASSERT_NE(transfer->Response(), nullptr);
  // Status 0 stands for no HTTP answer at all; the reason is in the error text.
  EXPECT_EQ(transfer->Response()->status, 0);
  EXPECT_FALSE(transfer->Response()->error.empty());
}

TEST(NativeNetwork, ABadAddressGivesAClosedSocketOrAFailedTransferAtOnce) {
  NativeNetwork network;
  // A wrong scheme, no scheme, and no host. Poll is not called before the checks, so OpenSocket
  // itself must deliver the closed state and its reason.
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

}  // namespace
}  // namespace flickwell
