#include "fuzz_support.h"

#include "services/api/api_client.h"

#include <QCoreApplication>

namespace Fuzz {

QString answerText(const QByteArray& body)
{
    return ApiClient::decodeText(body, QByteArrayLiteral("application/json"));
}

void startApplication()
{
    static int argc = 1;
    static char name[] = "vellora-fuzz";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

} // namespace Fuzz
