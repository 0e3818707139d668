// Start-up as a user sees it: from starting a program's process to the moment
// its first dialog is mapped on the X display, for the module (the department
// dialog) against a bare Qt program that shows one dialog, alternately, on the
// display that DISPLAY names. Each run's process is killed once its dialog is up;
// the processor time it had used by then is printed beside the wall time, which
// on a shared machine also counts the waits for a processor.
//
//   bench_startup RUNS -- BARE_TITLE BARE_PROGRAM [ARG...] -- TITLE PROGRAM [ARG...]

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

extern char **environ;

namespace {

constexpr double WaitMs = 30000;

struct Program
{
    std::string title;
    std::vector<char *> argv;   // null-terminated, pointing into main's argv
};

double nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

class Display
{
public:
    Display()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            throw std::runtime_error("cannot open the X display that DISPLAY names");
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        // New top-level windows announce their mapping to the root's listeners.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }
    ~Display() { xcb_disconnect(m_connection); }
    Display(const Display &) = delete;
    Display &operator=(const Display &) = delete;

    // Waits for a top-level window of this title to be mapped; false when none
    // is by the deadline (a program that stopped, or showed a message instead).
    bool awaitMapped(const std::string &title, double deadlineMs)
    {
        for (;;) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_poll_for_event(m_connection), &std::free);
            if (!event) {
                if (xcb_connection_has_error(m_connection))
                    throw std::runtime_error("the X display went away");
                const double left = deadlineMs - nowMs();
                if (left <= 0)
                    return false;
                pollfd readable{xcb_get_file_descriptor(m_connection), POLLIN, 0};
                poll(&readable, 1, int(left) + 1);
                continue;
            }
            if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY)
                continue;
            const auto *mapped = reinterpret_cast<xcb_map_notify_event_t *>(event.get());
            if (titleOf(mapped->window) == title)
                return true;
        }
    }

private:
    std::string titleOf(xcb_window_t window)
    {
        const xcb_get_property_cookie_t cookie =
            xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(m_connection, cookie, nullptr), &std::free);
        if (!reply)
            return {};
        return std::string(static_cast<const char *>(xcb_get_property_value(reply.get())),
                           std::size_t(xcb_get_property_value_length(reply.get())));
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root;
};

struct Start
{
    double wallMs = 0;
    double processorMs = 0;
};

double msOf(const timeval &time)
{
    return double(time.tv_sec) * 1e3 + double(time.tv_usec) / 1e3;
}

Start timedStart(Display &display, const Program &program)
{
    const double start = nowMs();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.argv[0], nullptr, nullptr, program.argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + std::string(program.argv[0]));
    const bool shown = display.awaitMapped(program.title, start + WaitMs);
    const double ms = nowMs() - start;
    kill(pid, SIGKILL);
    rusage usage{};
    wait4(pid, nullptr, 0, &usage);
    if (!shown)
        throw std::runtime_error(std::string(program.argv[0]) + " showed no window titled \"" + program.title + "\"");
    return {ms, msOf(usage.ru_utime) + msOf(usage.ru_stime)};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// TITLE PROGRAM [ARG...] up to the next "--" or the end.
Program programAt(int &at, int argc, char *argv[])
{
    if (at + 1 >= argc)
        throw std::runtime_error("usage: bench_startup RUNS -- TITLE PROGRAM [ARG...] -- TITLE PROGRAM [ARG...]");
    Program program;
    program.title = argv[at++];
    for (; at < argc && std::strcmp(argv[at], "--") != 0; ++at)
        program.argv.push_back(argv[at]);
    program.argv.push_back(nullptr);
    ++at;
    return program;
}

struct Figures
{
    std::vector<double> wallMs;
    std::vector<double> processorMs;

    void add(const Start &start)
    {
        wallMs.push_back(start.wallMs);
        processorMs.push_back(start.processorMs);
    }
};

void printLine(const char *name, const Figures &figures)
{
    std::printf("  %-34s %10.1f %10.1f %10.1f %14.1f\n", name, median(figures.wallMs),
                *std::min_element(figures.wallMs.begin(), figures.wallMs.end()),
                *std::max_element(figures.wallMs.begin(), figures.wallMs.end()), median(figures.processorMs));
}

}

int main(int argc, char *argv[])
{
    try {
        if (argc < 3 || std::strcmp(argv[2], "--") != 0)
            throw std::runtime_error("usage: bench_startup RUNS -- TITLE PROGRAM [ARG...] -- TITLE PROGRAM [ARG...]");
        const int runs = std::max(1, std::atoi(argv[1]));
        int at = 3;
        const Program bare = programAt(at, argc, argv);
        const Program module = programAt(at, argc, argv);
        Display display;
        // One start of each first, unmeasured: the files they read are then cached for both alike.
        timedStart(display, bare);
        timedStart(display, module);
        Figures bareRuns;
        Figures moduleRuns;
        for (int run = 0; run < runs; ++run) {
            bareRuns.add(timedStart(display, bare));
            moduleRuns.add(timedStart(display, module));
        }
        const double ratio = median(moduleRuns.wallMs) / median(bareRuns.wallMs);
        std::printf("Start-up to the first dialog under Xvfb, whole processes (median of %d, alternating)\n", runs);
        std::printf("  %-34s %10s %10s %10s %14s\n", "program", "median ms", "min ms", "max ms", "processor ms");
        printLine("(a) bare Qt program, one dialog", bareRuns);
        printLine("(b) budgeting, department dialog", moduleRuns);
        std::printf("  (b)/(a) %.3f   target <= 1.15   %s   (processor time (b)/(a) %.3f)\n", ratio,
                    ratio <= 1.15 ? "met" : "NOT met", median(moduleRuns.processorMs) / median(bareRuns.processorMs));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "benchmark failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
