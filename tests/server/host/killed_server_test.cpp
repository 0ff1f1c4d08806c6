/*
 * Checks that reports acknowledged by a server survive its sudden death. A child process runs the
 * server program on a loopback port while threads of the test post numbered reports and gather,
 * under a mutex, the bodies that were answered with success. When enough are gathered the child is
 * killed and reaped, the threads are joined, and the test opens the data folder itself to compare.
 * The join must come before the comparison, which reads the gathered set without the lock.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/report_store.h"

namespace flickwell::server {
namespace {
namespace fs = std::filesystem;

constexpr int kPosters = 4;
// Enough acknowledged reports that the kill lands among commits in flight, not after them.
constexpr int kAcknowledgedBeforeKill = 150;

std::uint16_t FreePort() {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  // The port stays zero, so bind lets the system pick a free one and getsockname tells which it
  // was.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  close(probe);
  return ntohs(address.sin_port);
}

// One POST on a connection of its own; the reply as it came, or empty when the server is gone.
std::string Post(std::uint16_t port, const std::string& body) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string reply;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const std::string request =
        "POST /api/v1/session_result HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        "Content-Type: application/json\r\nConnection: close\r\nContent-Length: " +
        std::to_string(body.size()) + "\r\n\r\n" + body;
    // Without MSG_NOSIGNAL, writing to a connection that the killed server has dropped could raise
    // SIGPIPE and end the test process.
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
      char chunk[4096];
      // "Connection: close" in the request lets this loop read until the server closes, without
      // parsing the reply's length.
      for (ssize_t got; (got = recv(fd, chunk, sizeof chunk, 0)) > 0;)
        reply.append(chunk, static_cast<std::size_t>(got));
    }
  }
  close(fd);
  return reply;
}

std::string Report(int number) {
  // The number makes each body unique, as in "p7" for 7, so a set can count reports and tell which
  // one is missing.
  return R"({"campaign":"Quorlings","campaignID":6,"numOfUsers":2,"users":[{"username":"p)" + std::to_string(number) +
         R"("}],"leaderboard":[],"topKnowlegeablePlayers":[]})";
}

// The real server program, killed with SIGKILL while reports pour in, has every report that it
// answered "SUCCESS" to when it comes back.
TEST(KilledServer, KeepsEveryReportItAcknowledged) {
  const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
  const fs::path root = fs::temp_directory_path() / ("flickwell-killed-" + std::to_string(std::random_device{}()));
  fs::create_directories(root / "content");
  const std::uint16_t port = FreePort();
  const std::string listen = "127.0.0.1:" + std::to_string(port);
  const std::string program = (bin / "flickwell-server").string();
  const std::string content = (root / "content").string();
  const std::string data = (root / "data").string();

  const pid_t server = fork();
  ASSERT_GE(server, 0);
  if (server == 0) {
    // Every post comes from this machine, far faster than any school's: the limit per address is lifted.
    execl(program.c_str(), program.c_str(), "--listen", listen.c_str(), "--content", content.c_str(), "--data-dir",
          data.c_str(), "--report-burst", "1000000", static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit ends the child without running the exit handlers it
    // copied from the test process.
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Any reply, even a refusal of this body, shows that the server is listening. The same deadline
  // also bounds the gathering below.
  while (Post(port, "{}").empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

  std::mutex mutex;
  std::set<std::string> acknowledged;
  std::atomic<int> next{0};
  std::atomic<bool> serverGone{false};
  std::vector<std::thread> posters;
  for (int i = 0; i < kPosters; ++i) {
    posters.emplace_back([&] {
      while (!serverGone) {
        const std::string body = Report(next++);
        const std::string reply = Post(port, body);
        // A report without this answer is not recorded, whether or not it was stored: the promise
        // covers acknowledged ones only.
        if (reply.find("SUCCESS") == std::string::npos) continue;
        const std::lock_guard<std::mutex> lock(mutex);
        acknowledged.insert(body);
      }
    });
  }
  for (;;) {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      if (acknowledged.size() >= kAcknowledgedBeforeKill) break;
    }
    if (std::chrono::steady_clock::now() > deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  kill(server, SIGKILL);
  int status = 0;
  waitpid(server, &status, 0);
  // Set only after the server is dead, so the posters keep sending right through the kill.
  serverGone = true;
  for (auto& poster : posters) poster.join();

  // Tells the kill from a server that had already ended by itself, such as the exit with 127
  // above.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the server was not running";
  ASSERT_GE(acknowledged.size(), static_cast<std::size_t>(kAcknowledgedBeforeKill));
  const auto stored = ReportStore(root / "data").Bodies();
  const std::set<std::string> kept(stored.begin(), stored.end());
  int missing = 0;
  // Checked one way only: the store may also hold reports whose answer was lost in the kill.
  for (const auto& body : acknowledged) missing += kept.count(body) == 0;
  EXPECT_EQ(missing, 0) << "of " << acknowledged.size() << " acknowledged reports";
  fs::remove_all(root);
}

}  // namespace
}  // namespace flickwell::server
