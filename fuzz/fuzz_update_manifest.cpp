// The update manifest that the service publishes for the self-updater.

#include "fuzz_support.h"

#include "models/update_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const Result<UpdateInfo> read = UpdateInfo::fromManifest(body, QStringLiteral("https://api.vellora.app/"));
    if (!read)
        return 0;
    const UpdateInfo& info = read.value();
    // The download always goes to a web address, relative ones on the service's origin.
    FUZZ_CHECK(info.url().startsWith(QLatin1String("http://")) || info.url().startsWith(QLatin1String("https://")));
    FUZZ_CHECK(info.sha256() == info.sha256().toLower());
    // Never the launcher that is installed already; without a digest nothing matches.
    if (!info.sha256().isEmpty())
        FUZZ_CHECK(!info.shouldInstall(info.sha256().toUpper()));
    FUZZ_CHECK(!info.matches(QString()));
    FUZZ_CHECK(!info.matches(std::nullopt));
    info.isNewer();
    return 0;
}
