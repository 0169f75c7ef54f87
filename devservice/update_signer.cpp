/*
 * Reads an Ed25519 private key from a PEM file with OpenSSL, then signs messages with it and gives
 * the signatures as base64. Until a load has succeeded, signing returns an empty array, the same
 * answer as when OpenSSL fails.
 */
#include "update_signer.h"

#include <QFile>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace dev {

bool UpdateSigner::load(const QString& pemFile, QString* error)
{
    QFile file(pemFile);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the update-signing key %1: %2").arg(pemFile, file.errorString());
        return false;
    }
    const QByteArray pem = file.readAll();
    // The BIO reads the bytes of `pem` in place, so `pem` must outlive it.
    const std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())), BIO_free);
    EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr;
    if (!key || EVP_PKEY_id(key) != EVP_PKEY_ED25519) {
        EVP_PKEY_free(key);
        *error = QStringLiteral("%1 holds no Ed25519 private key").arg(pemFile);
        return false;
    }
    // Reached only with a usable key, so a failed load leaves an earlier key in place.
    m_key.reset(key, EVP_PKEY_free);
    return true;
}

QByteArray UpdateSigner::sign(const QByteArray& message) const
{
    if (!m_key)
        return {};
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    QByteArray signature(64, Qt::Uninitialized);
    size_t length = size_t(signature.size());
    // Ed25519 does its own hashing: the digest must be null and the message signed in a single
    // call.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, m_key.get()) != 1
        || EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
               reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()))
            != 1)
        return {};
    signature.truncate(qsizetype(length));
    return signature.toBase64();
}

} // namespace dev
