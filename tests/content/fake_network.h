/*
 * Answers HTTP requests from memory, so a test decides what each link gives without a server.
 * StartHttp looks the link up when the request starts and returns a transfer that already holds
 * its response, so a reply set afterwards reaches only later requests. Sockets open in the closed
 * state and carry nothing.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/network.h"

namespace flickwell::content {

// A network whose replies a test sets by link. Each request ends at once with its reply; a link without one
// ends as a transfer that failed. Every link asked for is kept, in order.
class FakeNetwork : public Network {
 public:
  std::map<std::string, HttpResponse> replies;
  std::vector<std::string> asked;
  // Changes only what IsReachable reports; StartHttp answers the same when this is false.
  bool reachable = true;

  void Reply(const std::string& url, std::string body, int status = 200) {
    HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    // Reads response.body because body has been moved from by now. Status 404 with body "gone"
    // gives the error "HTTP 404: gone".
    if (status >= 400) response.error = "HTTP " + std::to_string(status) + ": " + response.body;
    replies[url] = std::move(response);
  }
  // Status 0 stands for a transfer that got no HTTP answer.
  void Fail(const std::string& url, std::string error) { replies[url] = HttpResponse{0, std::move(error), {}}; }
  int Count(const std::string& url) const {
    int count = 0;
    for (const std::string& link : asked) count += link == url ? 1 : 0;
    return count;
  }

  void Poll() override {}
  bool IsReachable() const override { return reachable; }
  std::unique_ptr<Socket> OpenSocket(const std::string&) override { return std::make_unique<ClosedSocket>(); }
  std::unique_ptr<HttpTransfer> StartHttp(HttpRequest request) override {
    asked.push_back(request.url);
    auto found = replies.find(request.url);
    // A copy, so the stored reply can serve the same link again.
    HttpResponse response =
        found != replies.end() ? found->second : HttpResponse{0, "could not connect to " + request.url, {}};
    return std::make_unique<EndedTransfer>(std::move(response));
  }

 private:
  struct ClosedSocket : Socket {
    State GetState() const override { return State::Closed; }
    std::string CloseReason() const override { return "no server in this test"; }
    void Send(BytesView) override {}
    std::optional<Bytes> Receive() override { return std::nullopt; }
  };
  struct EndedTransfer : HttpTransfer {
    explicit EndedTransfer(HttpResponse response) : response(std::move(response)) {}
    float UploadProgress() const override { return 1; }
    // Points into this transfer, so it is valid only while the transfer lives.
    HttpResponse* Response() override { return &response; }
    HttpResponse response;
  };
};

}  // namespace flickwell::content
