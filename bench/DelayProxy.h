#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

// A TCP proxy on the loopback interface that stands for a slow link between the
// program and a database server: whatever either side sends reaches the other
// half a round-trip delay later, in order. It counts round trips as the client's
// bursts: bytes from the client after the server last spoke (or first) on that
// connection begin a new one, whatever the number of packets they come in.
// The delay may change while it runs; the count covers every connection.
class DelayProxy
{
public:
    // Forwards connections on a free loopback port to 127.0.0.1:'serverPort'.
    explicit DelayProxy(std::uint16_t serverPort);
    ~DelayProxy();
    DelayProxy(const DelayProxy &) = delete;
    DelayProxy &operator=(const DelayProxy &) = delete;

    std::uint16_t port() const { return m_port; }
    // The round-trip delay: each direction is delayed by half of it.
    void setRoundTripMs(double ms) { m_halfDelayUs = std::int64_t(ms * 500); }
    std::int64_t roundTrips() const { return m_roundTrips; }

private:
    void serve();

    std::uint16_t m_serverPort;
    std::uint16_t m_port = 0;
    int m_listener = -1;
    int m_stop[2] = {-1, -1};
    std::atomic<std::int64_t> m_halfDelayUs{0};
    std::atomic<std::int64_t> m_roundTrips{0};
    std::thread m_thread;
};
