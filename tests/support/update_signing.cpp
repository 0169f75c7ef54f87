/*
 * Signs manifests with Ed25519 through OpenSSL, either with the key file named at build time or
 * with a fresh key. Both public functions hand their key to sign, and an empty result means that
 * some step failed.
 */
#include "support/update_signing.h"

#include <QFile>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

Key developmentKey()
{
    QFile file(QStringLiteral(VELLORA_DEV_UPDATE_KEY));
    const QByteArray pem = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // The BIO reads straight from pem's memory without copying it, so pem is declared first and
    // outlives it. An unreadable file leaves pem empty, and the function then returns a null key.
    const std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())), BIO_free);
    return Key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr, EVP_PKEY_free);
}

QByteArray sign(EVP_PKEY* key, const QByteArray& message)
{
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    QByteArray signature(64, Qt::Uninitialized);
    size_t length = size_t(signature.size());
    // The digest argument is null because Ed25519 does its own hashing, and the message is signed
    // in one call. A null key ends here too.
    if (!key || !context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key) != 1
        || EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
               reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()))
            != 1)
        return {};
    return signature.left(qsizetype(length)).toBase64();
}

} // namespace

namespace UpdateSigning {

QByteArray byThisBuildsKey(const QByteArray& manifest)
{
    const Key key = developmentKey();
    return sign(key.get(), manifest);
}

QByteArray byAnotherKey(const QByteArray& manifest)
{
    // Each call makes a new key, so signing one manifest twice gives two different signatures.
    const Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), EVP_PKEY_free);
    return sign(key.get(), manifest);
}

} // namespace UpdateSigning
