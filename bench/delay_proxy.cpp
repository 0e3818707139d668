// The delaying proxy on its own, for trying the program against a slow link by
// hand: delay_proxy <server port> <round-trip ms>. It prints the port to connect
// to, and the round trips so far each time a line is read from standard input.

#include "DelayProxy.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: delay_proxy <server port> <round-trip ms>\n");
        return 2;
    }
    DelayProxy proxy(std::uint16_t(std::atoi(argv[1])));
    proxy.setRoundTripMs(std::atof(argv[2]));
    std::printf("listening on 127.0.0.1:%u\n", unsigned(proxy.port()));
    std::fflush(stdout);
    for (std::string line; std::getline(std::cin, line);) {
        std::printf("%lld round trips\n", static_cast<long long>(proxy.roundTrips()));
        std::fflush(stdout);
    }
    return 0;
}
