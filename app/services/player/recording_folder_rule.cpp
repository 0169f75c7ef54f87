/*
 * Works purely on the lookup and separator it is given: it neither reads the process environment
 * itself nor touches the disk, so the answer may name a folder that does not exist yet.
 */
#include "services/player/recording_folder_rule.h"

#include <cctype>

namespace RecordingFolderRule {

namespace {

std::string trimmed(const std::string& text)
{
    std::size_t begin = 0;
    // The cast keeps UTF-8 bytes above 127 from reaching std::isspace as negative values, which is
    // undefined behaviour.
    while (begin < text.size() && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    std::size_t end = text.size();
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

} // namespace

std::string defaultFolder(const EnvironmentLookup& environment, char separator)
{
    const std::string folderName = "RecordingFile";
    const std::string velloraHome = trimmed(environment("VELLORA_HOME").value_or(std::string()));
    if (!velloraHome.empty())
        return velloraHome + separator + folderName;
    std::optional<std::string> home = environment("USERPROFILE");
    // Only an unset USERPROFILE leads to HOME; one that is set but empty ends in the relative
    // name.
    if (!home)
        home = environment("HOME");
    if (!home || home->empty())
        return folderName;
    return *home + separator + "Documents" + separator + "Vellora" + separator + folderName;
}

} // namespace RecordingFolderRule
