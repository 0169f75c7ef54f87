#pragma once

#include "models/result.h"

#include <QJsonValue>
#include <QString>

#include <QCoroTask>

// What an operation answers: its result, or why it could not run.
namespace OperationAnswers {

using Answer = QCoro::Task<Result<QJsonValue>>;

inline Result<QJsonValue> done(QJsonValue value = QJsonValue())
{
    return Result<QJsonValue>(std::move(value));
}

inline Result<QJsonValue> refused(const QString& reason)
{
    return Result<QJsonValue>::failure(reason);
}

inline QString noStation(qint64 id)
{
    return QStringLiteral("no station ") + QString::number(id);
}

} // namespace OperationAnswers
