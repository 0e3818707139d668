/*
 * The constructor binds a listener on a kernel-chosen loopback port and starts a thread running
 * serve(). That loop accepts clients, opens a matching connection to the server port and queues
 * every read as a chunk due half the delay later. It sends due chunks, shuts a side's write end
 * once its source has ended and its queue is empty, and drops links that are done in both
 * directions. The destructor wakes the loop through a pipe and joins it. The two atomics are the
 * only state other threads touch.
 */
#include "DelayProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <deque>
#include <list>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One read, held until 'due' (its arrival plus half the delay at that moment).
struct Chunk
{
    Clock::time_point due;
    std::string bytes;
};

// One direction of one connection: what was read and waits for its time.
struct Direction
{
    // The socket read from; for 'up' this is the client, for 'down' the server.
    int from = -1;
    // The same two sockets as the other direction, crossed, so each socket appears once as 'from'.
    int to = -1;
    // Kept in arrival order, and only the front is ever checked. If the delay is lowered, a later
    // chunk with an earlier due time still waits behind older ones, so bytes never overtake each
    // other.
    std::deque<Chunk> pending;
    bool ended = false;   // 'from' has closed; 'to' is shut once the pending bytes are out
};

struct Link
{
    Direction up;     // client to server
    Direction down;   // server to client
    // Starts true so that the first bytes a client sends count as a round trip.
    bool serverSpoke = true;   // the next bytes of the client begin a round trip
    // A link may be closed only when both sockets have ended and nothing is left to deliver either
    // way.
    bool closed() const { return up.ended && down.ended && up.pending.empty() && down.pending.empty(); }
};

// Loops because send may write only part of the buffer.
void writeAll(int fd, const std::string &bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL makes a write to a closed peer fail with an error instead of raising
        // SIGPIPE, which would end the whole process.
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        // Gives up on the rest of these bytes without reporting it; the read side notices the
        // closed socket later.
        if (n <= 0)
            return;   // the peer has gone: its side of the link ends with the next read
        done += std::size_t(n);
    }
}

// Disables Nagle's algorithm so that small writes go out at once instead of being held back, which
// would add to the delay being measured.
void noDelay(int fd)
{
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

int connectTo(std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A failed socket() gives fd -1; the || then skips connect.
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    noDelay(fd);
    return fd;
}

}

// Everything serve() reads (listener, stop pipe, port) is set up before the thread starts.
DelayProxy::DelayProxy(std::uint16_t serverPort)
    : m_serverPort(serverPort)
{
    // Each failing step throws, so the thread is only started once all of them have succeeded.
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 0 lets the kernel pick a free port; getsockname below reads back which one it chose.
    address.sin_port = 0;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(m_listener, 16) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0
        || ::pipe2(m_stop, O_CLOEXEC) != 0)
        throw std::runtime_error("the delaying proxy cannot listen on the loopback interface");
    // 'address' now holds the bound address written by getsockname, so this is the actual port.
    m_port = ntohs(address.sin_port);
    // Started last, so serve() sees a complete object.
    m_thread = std::thread([this] { serve(); });
}

// The stop pipe's read end is polled at index 0 in serve(), so one byte ends the loop.
DelayProxy::~DelayProxy()
{
    const char stop = 0;
    // If the byte cannot be written the loop would never wake, and the join below would hang;
    // terminating is the alternative.
    if (::write(m_stop[1], &stop, 1) != 1)
        std::terminate();
    // The descriptors are closed only after the thread has ended, because serve() polls them until
    // then.
    m_thread.join();
    ::close(m_stop[0]);
    ::close(m_stop[1]);
    ::close(m_listener);
}

// Runs on the proxy's own thread. The links live only here, in a list, so that the Direction
// pointers kept for one poll round stay valid.
void DelayProxy::serve()
{
    std::list<Link> links;
    // At most 256 KiB per recv; a larger burst arrives over several reads, each queued as its own
    // chunk.
    std::vector<char> buffer(256 * 1024);
    for (;;) {
        // Send what is due; the earliest of what is not yet due bounds the wait.
        const Clock::time_point now = Clock::now();
        // -1 makes poll wait with no limit when nothing is pending.
        int timeoutMs = -1;
        for (Link &link : links) {
            for (Direction *d : {&link.up, &link.down}) {
                // Every chunk at the front that is due by 'now' is sent in one pass.
                while (!d->pending.empty() && d->pending.front().due <= now) {
                    writeAll(d->to, d->pending.front().bytes);
                    d->pending.pop_front();
                }
                // The source has ended and its bytes are all delivered, so the far side is told
                // with a half-close.
                if (d->pending.empty() && d->ended)
                    ::shutdown(d->to, SHUT_WR);
                // Rounds the wait up to whole milliseconds so that poll never wakes before the
                // chunk is due and spins. For example, 1,500 µs left gives (1500+999)/1000 = 2 ms.
                if (!d->pending.empty()) {
                    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(d->pending.front().due - now);
                    const int ms = int((left.count() + 999) / 1000);
                    timeoutMs = timeoutMs < 0 ? ms : std::min(timeoutMs, ms);
                }
            }
        }
        // Closing the two 'from' sockets closes both sockets of the link, since each is also the
        // other direction's 'to'.
        for (auto it = links.begin(); it != links.end();) {
            if (it->closed()) {
                ::close(it->up.from);
                ::close(it->down.from);
                it = links.erase(it);
            } else {
                ++it;
            }
        }

        // Index 0 is the stop pipe and index 1 the listener. After them comes one entry per
        // still-open direction, so reading[i] matches fds[i + 2].
        std::vector<pollfd> fds{{m_stop[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        // Directions that have ended are not polled, so their sockets cannot keep reporting
        // end-of-file.
        std::vector<Direction *> reading;
        for (Link &link : links) {
            for (Direction *d : {&link.up, &link.down}) {
                if (!d->ended) {
                    fds.push_back({d->from, POLLIN, 0});
                    reading.push_back(d);
                }
            }
        }
        // A signal only repeats the round, while any other poll error ends the proxy.
        if (::poll(fds.data(), nfds_t(fds.size()), timeoutMs) < 0 && errno != EINTR)
            break;
        // Any event on the stop pipe, data or hang-up, stops the loop.
        if (fds[0].revents)
            break;
        // A new client is kept only if the server also accepts a connection; otherwise the client
        // is closed right away and sees its connection drop.
        if (fds[1].revents & POLLIN) {
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            const int server = client >= 0 ? connectTo(m_serverPort) : -1;
            if (server < 0) {
                if (client >= 0)
                    ::close(client);
            } else {
                noDelay(client);
                // emplace_back on a list leaves the other links, and the pointers to their
                // directions, where they are.
                Link &link = links.emplace_back();
                link.up.from = client;
                link.up.to = server;
                link.down.from = server;
                link.down.to = client;
            }
        }
        // One arrival time for everything read in this round, so the chunks of one wake-up share a
        // due time.
        const Clock::time_point arrived = Clock::now();
        // setRoundTripMs(20) stores 10,000 µs, so each direction adds 10 ms.
        const auto due = arrived + std::chrono::microseconds(m_halfDelayUs.load());
        for (std::size_t i = 0; i < reading.size(); ++i) {
            if (!fds[i + 2].revents)
                continue;
            Direction *d = reading[i];
            // Reads only once per ready socket per round; any rest stays readable for the next
            // poll.
            const ssize_t n = ::recv(d->from, buffer.data(), buffer.size(), 0);
            // A retryable error leaves the direction open.
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            // Zero bytes means the peer closed; a hard error is handled the same way, and the
            // direction's queue is still delivered before the half-close.
            if (n <= 0) {
                d->ended = true;
                continue;
            }
            // Looks for the link that owns 'd'. When a client sends a query in three packets, only
            // the first one counts, because it clears serverSpoke; the next reply from the server
            // sets it again.
            for (Link &link : links) {
                if (d == &link.up && link.serverSpoke) {
                    ++m_roundTrips;
                    link.serverSpoke = false;
                } else if (d == &link.down) {
                    link.serverSpoke = true;
                }
            }
            // Queued even when the delay is zero, so it goes out at the start of the next round.
            d->pending.push_back({due, std::string(buffer.data(), std::size_t(n))});
        }
    }
    // Reached when stopped; pending bytes are dropped and every socket is closed.
    for (Link &link : links) {
        ::close(link.up.from);
        ::close(link.down.from);
    }
}
