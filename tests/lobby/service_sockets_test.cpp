/*
 * Checks by table that ServiceSocketUrl turns http into ws and https into wss, keeps host and
 * port, and drops slashes at the end before it adds the path.
 */
#include "lobby/service_sockets.h"

#include <gtest/gtest.h>

namespace flickwell::lobby {
namespace {

TEST(ServiceSockets, TheGameServersAddressBecomesItsServicesWebSocketAddress) {
  struct Case {
    const char* server;
    const char* path;
    // Empty where no address can be made: no server, no host after the scheme, or a scheme such as
    // ftp.
    const char* expected;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"http://127.0.0.1:8080", "/ws/chat", "ws://127.0.0.1:8080/ws/chat"},
           {"https://games.example.org", "/ws/voice", "wss://games.example.org/ws/voice"},
           // An address typed with a slash at its end still reaches the services, not "//ws".
           {"http://192.168.1.20:8080/", "/ws/chat", "ws://192.168.1.20:8080/ws/chat"},
           {"https://games.example.org//", "/ws", "wss://games.example.org/ws"},
           {"", "/ws", ""},
           {"http://", "/ws", ""},
           {"ftp://games.example.org", "/ws", ""},
       })
    EXPECT_EQ(ServiceSocketUrl(c.server, c.path), c.expected) << c.server << " " << c.path;
}

}  // namespace
}  // namespace flickwell::lobby
