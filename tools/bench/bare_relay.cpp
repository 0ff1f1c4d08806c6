/*
 * Pairs up connections that name the same room number and copies whole frames between the two. One
 * thread runs `Run`, which hands epoll events to `Accept`, `Flush` and `Read`; the members, their
 * buffers and the waiting table belong to that thread and have no lock. `Read` cuts the byte
 * stream into frames, `Name` uses the first one to find a partner, and `Deliver` passes on the
 * later ones. Other threads reach the loop through the eventfd that `Stop` writes to.
 */
#include "bare_relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace flickwell::bench {
namespace {

constexpr std::size_t kReadChunkBytes = 64 * 1024;
constexpr std::size_t kFrameHeaderBytes = 2;
constexpr std::size_t kRoomNumberBytes = 4;
constexpr int kEventsPerWait = 256;

// `partner` points into the `members` map. An unordered_map keeps its elements in place when it
// grows, so the pointer holds until the partner is erased, and `Drop` clears it then.
struct Member {
  int fd = -1;
  Member* partner = nullptr;
  bool named = false;
  std::string partial;  // the start of a frame that has not all arrived
  std::string pending;  // bytes for this member that its socket would not take yet
};

}  // namespace

struct BareRelay::State {
  int listener = -1;
  int epoll = -1;
  int wake = -1;
  std::uint16_t port = 0;
  std::unordered_map<int, Member> members;
  std::unordered_map<std::uint32_t, int> waiting;  // room number to the member that came first
  std::vector<char> chunk = std::vector<char>(kReadChunkBytes);

  // Events are level-triggered: input that one `Read` leaves in the socket is reported again by
  // the next wait.
  void Watch(int fd, std::uint32_t events, int operation) {
    epoll_event event{};
    event.events = events;
    event.data.fd = fd;
    epoll_ctl(epoll, operation, fd, &event);
  }

  void Accept() {
    for (;;) {
      const int fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      // The listener does not block, so accept4 fails once the queue is empty and the loop ends.
      if (fd < 0) return;
      // Without this, small frames could be held back to be merged, and the delay would show in
      // the measured latency.
      const int on = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      members[fd].fd = fd;
      Watch(fd, EPOLLIN, EPOLL_CTL_ADD);
    }
  }

  void Drop(Member& member) {
    // The partner stays connected, but `Read` discards its later frames because they have nowhere
    // to go.
    if (member.partner) member.partner->partner = nullptr;
    // A member still waiting must leave the table too, or the next one to name the room would be
    // paired with a closed descriptor.
    for (auto it = waiting.begin(); it != waiting.end(); ++it)
      if (it->second == member.fd) {
        waiting.erase(it);
        break;
      }
    // Copied because erasing destroys `member`; callers must not touch it after this call.
    const int fd = member.fd;
    close(fd);
    members.erase(fd);
  }

  // Sends what it can at once and keeps the rest until the socket can take more.
  void Deliver(Member& to, const char* data, std::size_t size) {
    // While older bytes are waiting, new ones may only join the queue, or they would overtake
    // them.
    if (to.pending.empty()) {
      const ssize_t written = send(to.fd, data, size, MSG_NOSIGNAL);
      const std::size_t done = written > 0 ? static_cast<std::size_t>(written) : 0;
      if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return;  // its own read will see the error
      if (done == size) return;
      // If the socket takes 50 of 130 bytes, the other 80 are kept and EPOLLOUT tells when to go
      // on.
      data += done;
      size -= done;
      Watch(to.fd, EPOLLIN | EPOLLOUT, EPOLL_CTL_MOD);
    }
    to.pending.append(data, size);
  }

  void Flush(Member& member) {
    const ssize_t written = send(member.fd, member.pending.data(), member.pending.size(), MSG_NOSIGNAL);
    if (written > 0) member.pending.erase(0, static_cast<std::size_t>(written));
    // EPOLLOUT is watched only while bytes wait; a writable socket would otherwise wake the loop
    // without pause.
    if (member.pending.empty()) Watch(member.fd, EPOLLIN, EPOLL_CTL_MOD);
  }

  void Name(Member& member, const char* frame) {
    std::uint32_t room = 0;
    std::memcpy(&room, frame, kRoomNumberBytes);
    member.named = true;
    const auto first = waiting.find(room);
    if (first == waiting.end()) {
      waiting[room] = member.fd;
      return;
    }
    Member& other = members[first->second];
    // The entry goes once the pair is made, so a third connection with this number starts waiting
    // for a fourth.
    waiting.erase(first);
    member.partner = &other;
    other.partner = &member;
    static const char kPaired[kFrameHeaderBytes] = {0, 0};
    Deliver(member, kPaired, sizeof kPaired);
    Deliver(other, kPaired, sizeof kPaired);
  }

  void Read(Member& member) {
    const ssize_t got = recv(member.fd, chunk.data(), chunk.size(), 0);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) return Drop(member);
    if (got < 0) return;
    const char* data = chunk.data();
    std::size_t size = static_cast<std::size_t>(got);
    // The new bytes complete the frame begun earlier, so parsing runs over both joined together.
    if (!member.partial.empty()) {
      member.partial.append(data, size);
      data = member.partial.data();
      size = member.partial.size();
    }
    // Whole frames go on in one write; only their length is looked at.
    std::size_t whole = 0;
    while (size - whole >= kFrameHeaderBytes) {
      // Bytes 0x2C 0x01 give 300; the casts stop bytes above 127 from turning negative.
      const std::size_t length = static_cast<unsigned char>(data[whole]) |
                                 static_cast<std::size_t>(static_cast<unsigned char>(data[whole + 1])) << 8;
      if (size - whole < kFrameHeaderBytes + length) break;
      if (!member.named) {
        if (length != kRoomNumberBytes) return Drop(member);
        Name(member, data + whole + kFrameHeaderBytes);
        // The naming frame is skipped rather than counted in `whole`, so the partner does not
        // receive it.
        data += kFrameHeaderBytes + length;
        size -= kFrameHeaderBytes + length;
        continue;
      }
      whole += kFrameHeaderBytes + length;
    }
    if (whole > 0 && member.partner) Deliver(*member.partner, data, whole);
    // Copied out before the assignment because `data` may point into `partial` itself.
    std::string rest(data + whole, size - whole);
    member.partial = std::move(rest);
  }
};

BareRelay::BareRelay() : state(std::make_unique<State>()) {
  state->listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const int on = 1;
  setsockopt(state->listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (state->listener < 0 || bind(state->listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(state->listener, SOMAXCONN) != 0 ||
      getsockname(state->listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error(std::string("the bare relay cannot listen: ") + std::strerror(errno));
  // The address was bound with port 0, so the number the system chose is read back here. Clients
  // can connect from now on and queue until `Run` accepts them.
  state->port = ntohs(address.sin_port);
  state->epoll = epoll_create1(EPOLL_CLOEXEC);
  state->wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  state->Watch(state->listener, EPOLLIN, EPOLL_CTL_ADD);
  state->Watch(state->wake, EPOLLIN, EPOLL_CTL_ADD);
}

BareRelay::~BareRelay() {
  for (auto& [fd, member] : state->members) close(fd);
  close(state->listener);
  close(state->epoll);
  close(state->wake);
}

std::uint16_t BareRelay::Port() const { return state->port; }

void BareRelay::Run() {
  epoll_event events[kEventsPerWait];
  for (;;) {
    const int count = epoll_wait(state->epoll, events, kEventsPerWait, -1);
    for (int i = 0; i < count; ++i) {
      const int fd = events[i].data.fd;
      if (fd == state->wake) return;
      if (fd == state->listener) {
        state->Accept();
        continue;
      }
      const auto found = state->members.find(fd);
      if (found == state->members.end()) continue;  // dropped earlier in this batch
      Member& member = found->second;
      // Flushing comes first because `Read` may drop the member and leave the reference dangling.
      if (events[i].events & EPOLLOUT) state->Flush(member);
      if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) state->Read(member);
    }
  }
}

void BareRelay::Stop() {
  const std::uint64_t one = 1;
  // The loop does not read the counter back, so a stop requested before `Run` starts still ends
  // it.
  [[maybe_unused]] const ssize_t ignored = write(state->wake, &one, sizeof one);
}

}  // namespace flickwell::bench
