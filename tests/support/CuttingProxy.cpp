/*
 * Relays TCP connections on a loopback port to the database server named by the data source
 * admindsnv2, and can cut a relayed connection at the first COMMIT it sees. The constructor reads
 * the server's port from the ODBCINI file, listens on a port the system picks, writes a copy of
 * that file with an added data source on the proxy's port, points ODBCINI at the copy and starts
 * the accepting thread. Each accepted client gets its own server connection and a detached thread
 * that pumps bytes both ways. The proxy, the acceptor and every pump share one Shared block: the
 * cut request, the down flag and the set of live sockets, which down() and the destructor shut.
 */
#include "CuttingProxy.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <mutex>
#include <set>

// Held through a shared_ptr so that detached pump threads keep it alive after the proxy itself is
// gone.
struct CuttingProxy::Shared
{
    quint16 serverPort = 0;
    // Read by every pump; the first pump that meets a COMMIT resets it to None, so one request
    // cuts one connection.
    std::atomic<Cut> cut{Cut::None};
    // Set by the pump that cut a connection; cleared again only by cutAtCommit.
    std::atomic<bool> commitCut{false};
    // While true, the acceptor closes each new client instead of connecting it to the server.
    std::atomic<bool> down{false};
    std::mutex mutex;
    std::set<int> open;   // every socket of a live pair

    void add(int fd)
    {
        std::lock_guard lock(mutex);
        open.insert(fd);
    }
    // Only a descriptor still in the set is shut and closed, so a second call for the same
    // descriptor does nothing.
    void close(int fd)
    {
        {
            std::lock_guard lock(mutex);
            if (open.erase(fd) == 0)
                return;
        }
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }
    // Only shuts sockets down and leaves them open; each pump then fails its recv, leaves its loop
    // and closes both ends through close().
    void cutAll()
    {
        std::lock_guard lock(mutex);
        for (const int fd : open)
            ::shutdown(fd, SHUT_RDWR);
    }
};

namespace {

// Loops because send may take fewer bytes than asked; MSG_NOSIGNAL makes a send to a closed peer
// fail instead of raising SIGPIPE.
bool sendAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

// The COMMIT statement as a driver sends it; not "autocommit", nor a COMMIT inside other words.
bool holdsCommit(const char *data, ssize_t size)
{
    static const char word[] = "COMMIT";
    const ssize_t length = ssize_t(sizeof word - 1);
    for (ssize_t at = 0; at + length <= size; ++at) {
        if (std::memcmp(data + at, word, size_t(length)) != 0)
            continue;
        // The match is case-sensitive and looks only inside one received buffer. "COMMIT;" matches
        // at 0, since ';' is no letter; "COMMITTED" does not, because 'T' follows.
        const bool letterBefore = at > 0 && std::isalpha(static_cast<unsigned char>(data[at - 1]));
        const bool letterAfter = at + length < size && std::isalpha(static_cast<unsigned char>(data[at + length]));
        if (!letterBefore && !letterAfter)
            return true;
    }
    return false;
}

// Carries bytes both ways until either side ends, cutting at a COMMIT when told to.
void pumpPair(std::shared_ptr<CuttingProxy::Shared> shared, int client, int server)
{
    char buffer[65536];
    for (;;) {
        pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        // The one-second timeout only wakes the loop; with no events both revents stay zero and it
        // polls again.
        if (::poll(fds, 2, 1000) < 0)
            break;
        if (fds[0].revents) {
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            // A COMMIT matters only while a cut is armed; the request is cleared before acting, so
            // later COMMITs pass through.
            const CuttingProxy::Cut cut = shared->cut.load();
            if (cut != CuttingProxy::Cut::None && holdsCommit(buffer, got)) {
                shared->cut = CuttingProxy::Cut::None;
                // BeforeCommit drops the buffer holding the COMMIT; the other cuts forward it,
                // then swallow one read of the reply, waiting up to ten seconds.
                if (cut != CuttingProxy::Cut::BeforeCommit) {
                    // The server commits and answers; the answer goes nowhere.
                    if (!sendAll(server, buffer, got))
                        break;
                    pollfd answer{server, POLLIN, 0};
                    if (::poll(&answer, 1, 10000) > 0)
                        (void)::recv(server, buffer, sizeof buffer, 0);
                    if (cut == CuttingProxy::Cut::AfterCommitAndDown)
                        shared->down = true;
                }
                // Breaking out closes both sockets, so the client loses its connection without
                // seeing an answer.
                shared->commitCut = true;
                break;
            }
            if (!sendAll(server, buffer, got))
                break;
        }
        if (fds[1].revents) {
            const ssize_t got = ::recv(server, buffer, sizeof buffer, 0);
            if (got <= 0 || !sendAll(client, buffer, got))
                break;
        }
    }
    shared->close(client);
    shared->close(server);
}

// A socket connected to the loopback port, or -1 with nothing left open.
int connectTo(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// The proxy's copy of the data sources, for as long as the process runs.
QTemporaryDir &iniFolder()
{
    // A function-local static: the folder, and the file written into it, last until the process
    // exits.
    static QTemporaryDir folder;
    return folder;
}

}

QString CuttingProxy::dataSource()
{
    return QStringLiteral("admindsnviaproxy");
}

// On every failure below m_problem is set and the acceptor is not started, so the destructor has
// no thread to join.
CuttingProxy::CuttingProxy()
    : m_shared(std::make_shared<Shared>())
{
    QFile ini(qEnvironmentVariable("ODBCINI"));
    if (!ini.open(QIODevice::ReadOnly)) {
        m_problem = QStringLiteral("no ODBCINI file to read the server's port from");
        return;
    }
    const QString sources = QString::fromUtf8(ini.readAll());
    // Captures the lines after the [admindsnv2] header, up to the next line that starts with '['.
    const QRegularExpressionMatch section =
        QRegularExpression(QStringLiteral("\\[admindsnv2\\]\\s*\\n((?:[^\\[].*\\n?)*)")).match(sources);
    const QRegularExpressionMatch port =
        QRegularExpression(QStringLiteral("(?mi)^\\s*Port\\s*=\\s*(\\d+)")).match(section.captured(1));
    if (!port.hasMatch()) {
        m_problem = QStringLiteral("the data source admindsnv2 names no port");
        return;
    }
    m_shared->serverPort = quint16(port.captured(1).toUInt());

    // The address is zero-initialised, so bind takes port 0 and the system picks a free port;
    // getsockname then reads it back.
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(m_listen, 16) != 0 || ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&address), &length) != 0
        || ::pipe(m_wake) != 0) {
        m_problem = QStringLiteral("the proxy could not listen: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    const quint16 ownPort = ntohs(address.sin_port);

    // The copied section differs from the original only in its Port line.
    QString copy = section.captured(1);
    copy.replace(QRegularExpression(QStringLiteral("(?mi)^(\\s*Port\\s*=\\s*)\\d+")),
                 QStringLiteral("\\1") + QString::number(ownPort));
    const QString path = iniFolder().filePath(QStringLiteral("odbc.ini"));
    QFile written(path);
    if (!written.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_problem = QStringLiteral("the data sources could not be written");
        return;
    }
    // The original sources are kept whole, so admindsnv2 still reaches the server directly.
    written.write((sources + QStringLiteral("\n[") + dataSource() + QStringLiteral("]\n") + copy + u'\n').toUtf8());
    written.close();
    qputenv("ODBCINI", QFile::encodeName(path));
    m_acceptor = std::thread([this] { acceptLoop(); });
}

CuttingProxy::~CuttingProxy()
{
    // Joinable only when the constructor finished; the byte written to the pipe makes the
    // acceptor's poll return.
    if (m_acceptor.joinable()) {
        const char stop = 's';
        (void)::write(m_wake[1], &stop, 1);
        m_acceptor.join();
    }
    // Live pairs are only shut down here; their detached pump threads close the descriptors.
    m_shared->cutAll();
    for (const int fd : {m_listen, m_wake[0], m_wake[1]}) {
        if (fd >= 0)
            ::close(fd);
    }
}

void CuttingProxy::acceptLoop()
{
    for (;;) {
        pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        // Waits without a timeout; a readable wake pipe or a failed poll ends the loop.
        if (::poll(fds, 2, -1) < 0 || fds[1].revents)
            return;
        const int client = ::accept(m_listen, nullptr, nullptr);
        if (client < 0)
            continue;
        // While down, or when the server cannot be reached, the client is accepted and then closed
        // at once.
        const int server = m_shared->down ? -1 : connectTo(m_shared->serverPort);
        if (server < 0) {
            ::close(client);
            continue;
        }
        m_shared->add(client);
        m_shared->add(server);
        std::thread(pumpPair, m_shared, client, server).detach();
    }
}

void CuttingProxy::cutAtCommit(Cut how)
{
    // Cleared before arming, so commitCut() reports only this request.
    m_shared->commitCut = false;
    m_shared->cut = how;
}

bool CuttingProxy::commitCut() const
{
    return m_shared->commitCut;
}

void CuttingProxy::down()
{
    m_shared->down = true;
    // The flag is set before cutting, so a client reconnecting straight after the cut is refused.
    m_shared->cutAll();
}

void CuttingProxy::up()
{
    // Cut connections stay cut; only new clients are connected again.
    m_shared->down = false;
}
