/*
 * Decodes a base64 public key once, at construction, into an OpenSSL key and checks detached
 * signatures against it. A key that fails to load raises no error: it leaves the pointer null, and
 * every later check then answers false.
 */
#include "services/updater/manifest_signature.h"

#include "build_config.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace {

constexpr qsizetype ed25519SignatureSize = 64;

} // namespace

ManifestSignature::ManifestSignature(const QByteArray& publicKey)
{
    const auto decoded = QByteArray::fromBase64Encoding(publicKey.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return;
    // OpenSSL moves this pointer past what it parses, so it is a separate variable.
    const auto* der = reinterpret_cast<const unsigned char*>(decoded.decoded.constData());
    EVP_PKEY* key = d2i_PUBKEY(nullptr, &der, long(decoded.decoded.size()));
    if (!key)
        return;
    // Until m_key takes the key over, each early return must free it by hand.
    if (EVP_PKEY_id(key) != EVP_PKEY_ED25519) {
        EVP_PKEY_free(key);
        return;
    }
    // Copies of this object share the one key, and the last of them frees it.
    m_key.reset(key, EVP_PKEY_free);
}

ManifestSignature ManifestSignature::ofThisBuild()
{
    return ManifestSignature(QByteArray(BuildConfig::updatePublicKey));
}

bool ManifestSignature::verifies(const QByteArray& manifest, const QByteArray& signature) const
{
    if (!m_key)
        return false;
    const auto decoded = QByteArray::fromBase64Encoding(signature.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != ed25519SignatureSize)
        return false;
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // Ed25519 hashes the message itself: no digest is named, and the whole message goes in one call.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, m_key.get()) != 1)
        return false;
    // A mismatch gives 0 and other errors may give a negative number, so only 1 counts as signed.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(decoded.decoded.constData()),
               size_t(decoded.decoded.size()), reinterpret_cast<const unsigned char*>(manifest.constData()),
               size_t(manifest.size()))
        == 1;
}
