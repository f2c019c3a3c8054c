#include "secrets/keychainstore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

#include <memory>

namespace kvt::secrets {

namespace {

// Asked of the store to learn whether it answers; no secret is ever kept under it.
const QString kAnswerCheckKey = QStringLiteral("kvt-answer-check");

// A job the waiting gave up on is left to end by itself and then deleted: the store's
// callback may still come, and must find the job there.
struct LeaveRunning
{
    void operator()(QKeychain::Job* job) const
    {
        if (job->property("kvt-finished").toBool())
            delete job;
        else
            job->setAutoDelete(true);
    }
};

template<typename JobType>
using JobPointer = std::unique_ptr<JobType, LeaveRunning>;

template<typename JobType>
JobPointer<JobType> makeJob(const QString& service, const QString& key)
{
    JobPointer<JobType> job(new JobType(service));
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// Starts the job and waits for its end, at most `timeout`: false when it did not end in time.
bool runToEnd(QKeychain::Job& job, std::chrono::milliseconds timeout)
{
    QEventLoop loop;
    // A store that answers at once ends the job within start().
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&loop, &job] {
        job.setProperty("kvt-finished", true);
        loop.quit();
    });
    job.start();
    if (!job.property("kvt-finished").toBool()) {
        QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return job.property("kvt-finished").toBool();
}

Failure unanswered()
{
    return Failure{QStringLiteral("The desktop's keyring does not answer.")};
}

Failure refused(const QKeychain::Job& job)
{
    return Failure{QStringLiteral("The desktop's keyring refused: %1").arg(job.errorString())};
}

} // namespace

KeychainStore::KeychainStore(QString service, KeychainTimeouts timeouts)
    : m_service(std::move(service))
    , m_timeouts(timeouts)
{}

bool KeychainStore::answers()
{
    if (!m_answers) {
        const auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, kAnswerCheckKey);
        m_answers = runToEnd(*job, m_timeouts.answer)
                    && (job->error() == QKeychain::NoError
                        || job->error() == QKeychain::EntryNotFound);
    }
    return *m_answers;
}

Result<std::optional<QString>> KeychainStore::read(const QString& key)
{
    if (!answers())
        return unanswered();
    const auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    if (!runToEnd(*job, m_timeouts.work)) {
        m_answers = false;
        return unanswered();
    }
    switch (job->error()) {
    case QKeychain::NoError:
        return std::optional<QString>(job->textData());
    case QKeychain::EntryNotFound:
        return std::optional<QString>();
    default:
        return refused(*job);
    }
}

Done KeychainStore::write(const QString& key, const QString& secret)
{
    if (!answers())
        return unanswered();
    const auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(secret);
    if (!runToEnd(*job, m_timeouts.work)) {
        m_answers = false;
        return unanswered();
    }
    return job->error() == QKeychain::NoError ? Done() : Done(refused(*job));
}

Done KeychainStore::remove(const QString& key)
{
    if (!answers())
        return unanswered();
    const auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    if (!runToEnd(*job, m_timeouts.work)) {
        m_answers = false;
        return unanswered();
    }
    const QKeychain::Error error = job->error();
    return error == QKeychain::NoError || error == QKeychain::EntryNotFound ? Done()
                                                                            : Done(refused(*job));
}

} // namespace kvt::secrets
