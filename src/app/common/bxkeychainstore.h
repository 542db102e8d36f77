#ifndef BRIXO_AI_BXKEYCHAINSTORE_H
#define BRIXO_AI_BXKEYCHAINSTORE_H

#include "app/common/bxcredentialstore.h"

namespace brixo {
namespace Ai {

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

} // namespace Ai
} // namespace brixo

#endif
