#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Reads one environment variable as UTF-8: none when it is not set at all, the empty text when it is
// set to nothing. The rules that depend on the environment take one, so that each platform (and each
// test) gives its own.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;
