#pragma once

#include "secrets/secretstore.h"

#include <QHash>
#include <QStringList>

// A secret store in memory, in the desktop keyring's place: it answers or not, as the test
// sets it, and its calls can be made to fail one by one.
class MemorySecretStore final : public kvt::secrets::SecretStore
{
public:
    explicit MemorySecretStore(bool answering = true)
        : m_answering(answering)
    {}

    bool answers() override { return m_answering; }
    kvt::Result<std::optional<QString>> read(const QString& key) override
    {
        if (!m_answering)
            return kvt::Failure{QStringLiteral("not answering")};
        const auto found = secrets.constFind(key);
        return found == secrets.constEnd() ? std::optional<QString>() : std::optional(*found);
    }
    kvt::Done write(const QString& key, const QString& secret) override
    {
        if (!m_answering || refuseWrites)
            return kvt::Failure{QStringLiteral("refused")};
        secrets.insert(key, secret);
        return {};
    }
    kvt::Done remove(const QString& key) override
    {
        if (!m_answering)
            return kvt::Failure{QStringLiteral("not answering")};
        secrets.remove(key);
        return {};
    }

    QHash<QString, QString> secrets;
    bool refuseWrites = false;

private:
    bool m_answering;
};
