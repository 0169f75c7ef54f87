/*
 * Wraps a copy of an environment in a lookup function that takes UTF-8 names.
 */
#include "util/process_environment.h"

namespace ProcessEnvironment {

EnvironmentLookup lookup(QProcessEnvironment environment)
{
    return [environment = std::move(environment)](std::string_view name) -> std::optional<std::string> {
        const QString key = QString::fromUtf8(name.data(), qsizetype(name.size()));
        // An unset variable gives nullopt, one set to nothing an empty string.
        if (!environment.contains(key))
            return std::nullopt;
        return environment.value(key).toStdString();
    };
}

} // namespace ProcessEnvironment
