#pragma once

#include <QString>

// Where recordings go and how their files are named.
namespace RecordingPaths {

// VELLORA_HOME/RecordingFile, else <home>/Documents/Vellora/RecordingFile, else the relative "RecordingFile".
QString defaultFolder();

} // namespace RecordingPaths
