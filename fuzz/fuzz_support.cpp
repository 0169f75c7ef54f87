#include "fuzz_support.h"

#include "services/api/api_client.h"

#include <QCoreApplication>

namespace Fuzz {

QString answerText(const QByteArray& body)
{
    return ApiClient::decodeText(body, QByteArrayLiteral("application/json"));
}

} // namespace Fuzz

// Every target's readers expect an application object (no window system) before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static int argc = 1;
    static char name[] = "vellora-fuzz";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    return 0;
}
