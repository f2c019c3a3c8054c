#pragma once

#include "result/result.h"

#include <QString>

#include <optional>

namespace kvt::secrets {

// A store of secrets kept by the desktop (its keyring), a secret a text under a key. Every
// call may fail: a till without a desktop keyring has no store that answers, and the program
// then keeps its secrets elsewhere. No secret is ever part of a failure's reason.
class SecretStore
{
public:
    virtual ~SecretStore() = default;

    // Whether a store answers at all; asked of the store once, the answer kept.
    virtual bool answers() = 0;
    // The secret kept under `key`, or none when the store keeps none there.
    virtual Result<std::optional<QString>> read(const QString& key) = 0;
    // Keeps `secret` under `key`, in place of any secret kept there before.
    virtual Done write(const QString& key, const QString& secret) = 0;
    // Forgets the secret under `key`; forgetting one that is not there is no failure.
    virtual Done remove(const QString& key) = 0;
};

// Where the desktop keeps no secrets, or where they are not to be used.
class NoSecretStore final : public SecretStore
{
public:
    bool answers() override { return false; }
    Result<std::optional<QString>> read(const QString&) override { return unanswered(); }
    Done write(const QString&, const QString&) override { return unanswered(); }
    Done remove(const QString&) override { return unanswered(); }

private:
    static Failure unanswered() { return Failure{QStringLiteral("No secret store answers.")}; }
};

} // namespace kvt::secrets
