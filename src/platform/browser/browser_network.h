#pragma once

#include <memory>
#include <string>

#include "platform/network.h"

namespace flickwell::inline platform {

// The browser's network: its WebSocket for the rooms and its fetch for HTTP. The browser moves both on between
// frames and hands over what came in through callbacks, so Poll has nothing to do.
class BrowserNetwork : public Network {
 public:
  struct Settings {
    double transferTimeoutSeconds = 120;
  };
  BrowserNetwork() : BrowserNetwork(Settings{}) {}
  explicit BrowserNetwork(Settings settings) : settings(settings) {}

  void Poll() override {}
  // What the browser believes: false only when it knows that it is off line.
  bool IsReachable() const override;
  std::unique_ptr<Socket> OpenSocket(const std::string& url) override;
  std::unique_ptr<HttpTransfer> StartHttp(HttpRequest request) override;

  // The page went to the background (true) or came back: every connection of the game's services tells
  // its service, which keeps it through the silence of a page that gets no frames, two minutes at most.
  static void PageAway(bool away);

 private:
  Settings settings;
};

}  // namespace flickwell::inline platform
