#pragma once

#include <QByteArray>

// Detached signatures of update manifests, as a release's signer makes them: base64 of the Ed25519
// signature over the manifest's exact bytes.
namespace UpdateSigning {

// With the build tree's development key, whose public half this build trusts.
QByteArray byThisBuildsKey(const QByteArray& manifest);
// With a key made for the moment, which nobody trusts.
QByteArray byAnotherKey(const QByteArray& manifest);

} // namespace UpdateSigning
