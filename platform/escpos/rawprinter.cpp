/*
 * Sends a finished byte stream to a receipt printer by one of two routes, and turns each failure
 * into a message naming the printer. sendToDevice writes straight to a device file or FIFO with
 * non-blocking calls bounded by one deadline, holding SIGPIPE back meanwhile. sendToQueue first
 * checks a CUPS queue's paper and accepting state, then hands it the bytes as a raw job;
 * queueNames lists the queues to choose from. Small holders close the descriptor, restore the
 * signal mask and close the connection on every return path.
 */
#include "escpos/rawprinter.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cups/cups.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace kvt::rawprinter {

namespace {

Failure notReached(const QString& printer, const QString& why)
{
    return Failure{
        QStringLiteral("The receipt printer %1 cannot be reached: %2.").arg(printer, why)};
}

Failure outOfPaper(const QString& printer)
{
    return Failure{QStringLiteral("The receipt printer %1 is out of paper. Put in a new roll and "
                                  "print the receipt again.")
                       .arg(printer)};
}

Failure refused(const QString& printer, const QString& why)
{
    return Failure{
        QStringLiteral("The receipt printer %1 refused the receipt: %2.").arg(printer, why)};
}

QString errorText(int error)
{
    // The system's text for the error number, in the locale's encoding.
    return QString::fromLocal8Bit(std::strerror(error));
}

QString timeoutText(std::chrono::milliseconds timeout)
{
    // Example: 2500 ms gives "2.5 seconds", with at most three significant digits.
    return QStringLiteral("it took nothing within %1 seconds")
        .arg(QString::number(double(timeout.count()) / 1000, 'g', 3));
}

// A write to a FIFO whose reader went away raises SIGPIPE, which would end the program; on
// this thread it is held back while the device is written, and one left pending is taken.
class NoBrokenPipeSignal final
{
public:
    NoBrokenPipeSignal()
    {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        // Changes the mask of the calling thread only, and saves the previous mask for the
        // destructor.
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_before);
    }
    ~NoBrokenPipeSignal()
    {
        const timespec none{0, 0};
        // A zero timeout makes each call return at once; the loop takes every pending SIGPIPE so
        // that none is delivered when the mask is restored.
        while (sigtimedwait(&m_pipe, nullptr, &none) > 0) {
        }
        // Restores the earlier mask, so a SIGPIPE that was already blocked stays blocked.
        pthread_sigmask(SIG_SETMASK, &m_before, nullptr);
    }
    Q_DISABLE_COPY_MOVE(NoBrokenPipeSignal)

private:
    sigset_t m_pipe;
    sigset_t m_before;
};

class Descriptor final
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Q_DISABLE_COPY_MOVE(Descriptor)
    int fd() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

Done sendToDevice(const QString& path, const QByteArray& bytes, std::chrono::milliseconds timeout)
{
    // One deadline covers both the open retries and every write: of 3000 ms, a second spent
    // opening leaves two seconds for writing.
    const QDeadlineTimer deadline(timeout);
    const QByteArray name = QFile::encodeName(path);
    int fd = -1;
    // A FIFO without a reader, or a device another program holds, may open a moment later.
    for (;;) {
        // With O_NONBLOCK, opening a FIFO that has no reader fails with ENXIO instead of waiting.
        // O_CLOEXEC keeps child processes from inheriting the descriptor.
        fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0)
            break;
        const int error = errno;
        // Only these errors are retried; ENOENT or EACCES, for example, fail at once.
        if (error != ENXIO && error != EAGAIN && error != EBUSY && error != EINTR)
            return notReached(path, errorText(error));
        if (deadline.hasExpired())
            return notReached(path, timeoutText(timeout));
        // 20 ms between tries until the deadline passes.
        QThread::msleep(20);
    }
    const Descriptor device(fd);
    const NoBrokenPipeSignal noSignal;
    qsizetype written = 0;
    while (written < bytes.size()) {
        pollfd ready{fd, POLLOUT, 0};
        // Waits only for the time left. Once the deadline has passed, poll returns at once, and 0
        // when the device is not ready.
        const int waited = ::poll(&ready, 1, int(deadline.remainingTime()));
        if (waited < 0 && errno == EINTR)
            continue;
        // Zero ready descriptors means the device took no bytes before the deadline. A hang-up or
        // error still goes on to write, whose errno is then reported.
        if (waited == 0)
            return notReached(path, timeoutText(timeout));
        const ssize_t count = ::write(fd,
                                      bytes.constData() + written,
                                      size_t(bytes.size() - written));
        if (count < 0) {
            const int error = errno;
            if (error == EAGAIN || error == EINTR)
                continue;
            // The line printer driver's answer while the paper is out.
            if (error == ENOSPC)
                return outOfPaper(path);
            return notReached(path, errorText(error));
        }
        // A partial write moves the offset on, and the loop sends the rest.
        written += count;
    }
    return {};
}

namespace {

class Connection final
{
public:
    // Connects to the configured print server over IPv4 or IPv6 in blocking mode, with the timeout
    // in milliseconds for the connect; httpSetTimeout then sets it in seconds for the requests.
    explicit Connection(std::chrono::milliseconds timeout)
        : m_http(httpConnect2(cupsServer(),
                              ippPort(),
                              nullptr,
                              AF_UNSPEC,
                              cupsEncryption(),
                              1,
                              int(timeout.count()),
                              nullptr))
    {
        if (m_http)
            httpSetTimeout(m_http, double(timeout.count()) / 1000, nullptr, nullptr);
    }
    ~Connection()
    {
        if (m_http)
            httpClose(m_http);
    }
    Q_DISABLE_COPY_MOVE(Connection)
    http_t* get() const { return m_http; }

private:
    http_t* m_http;
};

QString lastCupsError()
{
    return QString::fromUtf8(cupsLastErrorString());
}

} // namespace

Done sendToQueue(const QString& queue, const QByteArray& bytes, std::chrono::milliseconds timeout)
{
    const Connection http(timeout);
    if (!http.get())
        return notReached(queue, QStringLiteral("the print service does not answer"));
    const QByteArray name = queue.toUtf8();
    // The options of the returned queue include its state reasons and whether it accepts jobs.
    cups_dest_t* dest = cupsGetNamedDest(http.get(), name.constData(), nullptr);
    if (!dest)
        return notReached(queue, QStringLiteral("the print service has no queue of that name"));
    const QString reasons = QString::fromUtf8(
        cupsGetOption("printer-state-reasons", dest->num_options, dest->options));
    const QString accepting = QString::fromUtf8(
        cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options));
    // Freed only after both options were copied into QStrings, since cupsGetOption returns text
    // held by dest.
    cupsFreeDests(1, dest);
    // Substring tests, so reasons such as "media-empty-error" also count as out of paper.
    if (reasons.contains(QLatin1String("media-empty"))
        || reasons.contains(QLatin1String("media-needed")))
        return outOfPaper(queue);
    // Only the literal "false" refuses; a missing option reads as empty and lets the job go on.
    if (accepting == QLatin1String("false"))
        return refused(queue, QStringLiteral("the queue does not accept jobs"));
    // A job id of 0 means the job was not created.
    const int job = cupsCreateJob(http.get(), name.constData(), "KVT receipt", 0, nullptr);
    if (job == 0)
        return refused(queue, lastCupsError());
    // CUPS_FORMAT_RAW passes the bytes through without filtering; the final 1 marks this as the
    // job's last document.
    if (cupsStartDocument(http.get(), name.constData(), job, "receipt", CUPS_FORMAT_RAW, 1)
        != HTTP_STATUS_CONTINUE)
        return refused(queue, lastCupsError());
    if (cupsWriteRequestData(http.get(), bytes.constData(), size_t(bytes.size()))
        != HTTP_STATUS_CONTINUE) {
        (void)cupsFinishDocument(http.get(), name.constData());
        return refused(queue, lastCupsError());
    }
    // Statuses up to IPP_STATUS_OK_CONFLICTING are success codes; anything above is an error.
    if (cupsFinishDocument(http.get(), name.constData()) > IPP_STATUS_OK_CONFLICTING)
        return refused(queue, lastCupsError());
    return {};
}

QStringList queueNames()
{
    cups_dest_t* dests = nullptr;
    // Uses the default server connection; the list is freed after its names are copied.
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(QString::fromUtf8(dests[i].name));
    cupsFreeDests(count, dests);
    // QStringList::sort is case-sensitive by default.
    names.sort();
    return names;
}

} // namespace kvt::rawprinter
