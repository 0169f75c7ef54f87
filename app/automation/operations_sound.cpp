/*
 * Registers the sound operations on the automation server. Each handler is a coroutine: it reads
 * its argument from the JSON array, starts a task on the shared sound state, waits for it through
 * the server and answers done or refused. The handlers capture nothing and take the arguments by
 * value, so what they need lives in the coroutine while it is suspended.
 */
#include "automation/automation_names.h"
#include "automation/automation_server.h"
#include "automation/operation_answers.h"
#include "automation/operations.h"

#include "state/app_state.h"

#include <QCoroQmlTask>

using namespace OperationAnswers;

void registerSoundOperations(AutomationServer& server)
{
    server.addOperation(AutomationOp::setLoudnessLeveling, [](AutomationServer* server, QJsonArray args) -> Answer {
        // toBool() turns any other type into false, so without this check 1 or "true" would switch
        // leveling off.
        if (!args.at(0).isBool())
            co_return refused(QStringLiteral("expects true or false"));
        QCoro::QmlTask task = server->state()->sound()->setLoudnessLeveling(args.at(0).toBool());
        co_await server->await(std::move(task));
        co_return done();
    });
    // A preset's name, or a list of ten gains in dB (the listener's own curve).
    server.addOperation(AutomationOp::setEqualizer, [](AutomationServer* server, QJsonArray args) -> Answer {
        // A missing argument reads as undefined, which is not an array and so goes on as an empty
        // preset name.
        const QJsonValue curve = args.at(0);
        SoundState* sound = server->state()->sound();
        QCoro::QmlTask task = curve.isArray() ? sound->setEqualizerGains(curve.toArray().toVariantList())
                                              : sound->setEqualizerPreset(curve.toString());
        const QVariant taken = co_await server->await(std::move(task));
        if (!taken.toBool())
            co_return refused(QStringLiteral("expects a preset's name or ten gains in dB"));
        co_return done();
    });
    server.addOperation(AutomationOp::setAudioDevice, [](AutomationServer* server, QJsonArray args) -> Answer {
        const QString name = args.at(0).toString();
        QCoro::QmlTask task = server->state()->sound()->setAudioDevice(name);
        const QVariant taken = co_await server->await(std::move(task));
        if (!taken.toBool())
            co_return refused(QStringLiteral("no audio device ") + name);
        co_return done();
    });
}
