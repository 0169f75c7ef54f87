#include "services/desktop/run_entry.h"

#include <algorithm>
#include <cctype>

namespace RunEntry {

std::vector<std::string> queryArguments()
{
    return {"query", std::string(key), "/v", std::string(valueName)};
}

std::vector<std::string> addArguments(std::string_view executable)
{
    // Windows reads the value as a command line: unquoted, "C:\Program Files\..." would start C:\Program.exe.
    const std::string command = "\"" + std::string(executable) + "\"";
    return {"add", std::string(key), "/v", std::string(valueName), "/t", "REG_SZ", "/d", command, "/f"};
}

std::vector<std::string> deleteArguments()
{
    // "/f" keeps the tool from asking for a confirmation before it deletes.
    return {"delete", std::string(key), "/v", std::string(valueName), "/f"};
}

bool isRegistered(int exitCode, std::string_view output)
{
    if (exitCode != 0)
        return false;
    // Lowercasing makes the search ignore case: exit code 0 with "Vellora" in the output gives
    // true.
    std::string lower(output);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower.find("vellora") != std::string::npos;
}

} // namespace RunEntry
