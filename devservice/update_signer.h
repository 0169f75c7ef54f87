#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

typedef struct evp_pkey_st EVP_PKEY;

namespace dev {

// Signs the update manifest with an Ed25519 private key read from a PEM file: the detached
// signature is the base64 of the 64 signature bytes over the manifest's exact bytes.
class UpdateSigner {
public:
    // False, with the reason in `error`, when the file holds no Ed25519 private key.
    bool load(const QString& pemFile, QString* error);
    bool isLoaded() const { return m_key != nullptr; }
    // The signature line, empty when no key is loaded.
    QByteArray sign(const QByteArray& message) const;

private:
    std::shared_ptr<EVP_PKEY> m_key;
};

} // namespace dev
