// Links that the desktop hands to the program: its own "vellora" scheme and the station pages' web
// addresses, from the command line or from a later start.

#include "fuzz_support.h"

#include "services/links/deep_links.h"

#include <QStringList>
#include <QUrl>

namespace {

void checkCommand(const std::optional<DeepLinkCommand>& command)
{
    if (!command)
        return;
    // Only a station's command names a station, and only a real one of the service.
    if (command->kind == DeepLinkKind::playStation)
        FUZZ_CHECK(command->stationId && *command->stationId > 0);
    else
        FUZZ_CHECK(!command->stationId);
    FUZZ_CHECK(!DeepLinks::kindName(command->kind).isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    checkCommand(DeepLinks::parseCommand(QUrl(text)));
    checkCommand(DeepLinks::parseCommand(QUrl(text, QUrl::StrictMode)));
    // The arguments of a start, one a line: the first link among them is the one carried out.
    const QStringList args = text.split(u'\n');
    if (const std::optional<QUrl> link = DeepLinks::firstLink(args)) {
        FUZZ_CHECK(link->isValid());
        checkCommand(DeepLinks::parseCommand(*link));
    }
    if (const std::optional<qint64> id = DeepLinks::parseStationId(QUrl(text)))
        FUZZ_CHECK(*id > 0);
    return 0;
}
