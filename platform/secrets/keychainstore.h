#pragma once

#include "secrets/secretstore.h"

#include <QString>

#include <chrono>
#include <optional>

namespace kvt::secrets {

// The desktop's keyring (the Secret Service, or the desktop's wallet) through QtKeychain,
// its secrets under the one service name of the program. Its calls are answered
// asynchronously; each waits in a local event loop, input left out meanwhile, for at most
// its timeout, so that a till without a keyring does not hang: a store that gives no answer
// in time counts as no store from then on.
struct KeychainTimeouts
{
    // For the first question, which a till without a keyring must not wait long for.
    std::chrono::milliseconds answer{3000};
    // For the others, during which the desktop may ask the user to unlock the keyring.
    std::chrono::milliseconds work{60000};
};

class KeychainStore final : public SecretStore
{
public:
    explicit KeychainStore(QString service = QStringLiteral("KVT"), KeychainTimeouts timeouts = {});

    bool answers() override;
    Result<std::optional<QString>> read(const QString& key) override;
    Done write(const QString& key, const QString& secret) override;
    Done remove(const QString& key) override;

private:
    QString m_service;
    KeychainTimeouts m_timeouts;
    std::optional<bool> m_answers;
};

} // namespace kvt::secrets
