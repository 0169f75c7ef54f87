#pragma once

#include "util/environment_lookup.h"

#include <string>

// The folder recordings go to unless the listener chose one: VELLORA_HOME\RecordingFile, else
// <USERPROFILE>\Documents\Vellora\RecordingFile (HOME when USERPROFILE is not set at all), else the
// relative "RecordingFile"; joined with `separator`. Texts are UTF-8.
namespace RecordingFolderRule {

std::string defaultFolder(const EnvironmentLookup& environment, char separator);

} // namespace RecordingFolderRule
