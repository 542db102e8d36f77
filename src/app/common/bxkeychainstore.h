#pragma once

#include "app/common/bxcredentialstore.h"

namespace brixo::Ai {

// Credential store backed by the system keychain. When no keychain is
// available a secret lives in memory for the rest of the run only and is never
// written to disk.
class BxKeychainStore : public BxCredentialStore
{
public:
    QString read(const QString &name) override;
    bool write(const QString &name, const QString &secret) override;
    void remove(const QString &name) override;
};

} // namespace brixo::Ai
