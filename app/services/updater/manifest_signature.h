#pragma once

#include <QByteArray>

#include <memory>

typedef struct evp_pkey_st EVP_PKEY;

// Checks the update manifest's detached Ed25519 signature against one public key; by default the
// build's (VELLORA_UPDATE_PUBLIC_KEY). Immutable.
class ManifestSignature {
public:
    // `publicKey`: base64 of a DER SubjectPublicKeyInfo. One that is not an Ed25519 key verifies nothing.
    explicit ManifestSignature(const QByteArray& publicKey);
    static ManifestSignature ofThisBuild();

    bool hasKey() const { return m_key != nullptr; }
    // True when `signature` (the detached document: base64 of the 64 signature bytes, blanks
    // around it allowed) signs exactly the bytes of `manifest`.
    bool verifies(const QByteArray& manifest, const QByteArray& signature) const;

private:
    std::shared_ptr<EVP_PKEY> m_key;
};
