#pragma once

#include <QString>

namespace brixo::Ai {

// Where secrets such as the AI service key are kept, outside the settings store.
class BxCredentialStore
{
public:
    virtual ~BxCredentialStore() = default;

    // The stored secret, or an empty string when there is none or the store
    // cannot be reached.
    virtual QString read(const QString &name) = 0;
    // Stores the secret; false when it could not be kept persistently.
    virtual bool write(const QString &name, const QString &secret) = 0;
    virtual void remove(const QString &name) = 0;
};

} // namespace brixo::Ai
