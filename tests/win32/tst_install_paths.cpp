// The rules that read the environment, with Windows' own paths and variables: where recordings go and
// whether a store installed the program.
#include "check.h"
#include "services/desktop/store_install_rule.h"
#include "services/player/recording_folder_rule.h"
#include "test_windows.h"
#include "text_encoding.h"

namespace {

// Hands the rules this process's real environment, so the variables a case sets are the ones they
// look up.
const EnvironmentLookup environment = TestWindows::environmentVariable;

std::string executablePath()
{
    wchar_t path[32768] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, 32768);
    // The returned length leaves out the terminator, so the view ends with the path and not with
    // the buffer.
    return Win32::utf8FromUtf16(std::wstring_view(path, length));
}

} // namespace

TEST_CASE(recordingsGoBelowTheUsersDocuments)
{
    // VELLORA_HOME has to be gone first, because it wins over USERPROFILE, as the next check shows
    // with both set.
    TestWindows::setEnvironmentVariable("VELLORA_HOME", std::nullopt);
    TestWindows::setEnvironmentVariable("USERPROFILE", "C:\\Users\\Jos\xc3\xa9");
    CHECK_EQ(RecordingFolderRule::defaultFolder(environment, '\\'),
        std::string("C:\\Users\\Jos\xc3\xa9\\Documents\\Vellora\\RecordingFile"));
    // The blanks around the value are trimmed, and the recording folder comes directly below it,
    // without Documents\Vellora.
    TestWindows::setEnvironmentVariable("VELLORA_HOME", "  C:\\Users\\ana\\AppData\\Local\\Vellora ");
    CHECK_EQ(RecordingFolderRule::defaultFolder(environment, '\\'),
        std::string("C:\\Users\\ana\\AppData\\Local\\Vellora\\RecordingFile"));
    // A value of blanks counts as unset. With no home folder left either, the rule falls back to a
    // bare relative name.
    TestWindows::setEnvironmentVariable("VELLORA_HOME", "   ");
    TestWindows::setEnvironmentVariable("USERPROFILE", std::nullopt);
    TestWindows::setEnvironmentVariable("HOME", std::nullopt);
    CHECK_EQ(RecordingFolderRule::defaultFolder(environment, '\\'), std::string("RecordingFile"));
    TestWindows::setEnvironmentVariable("VELLORA_HOME", std::nullopt);
}

TEST_CASE(aStoreInstallationIsTold)
{
    TestWindows::setEnvironmentVariable("PACKAGE_FAMILY_NAME", std::nullopt);
    const std::string self = executablePath();
    CHECK(self.find(".exe") != std::string::npos);
    CHECK(!StoreInstallRule::isStoreInstall(self, environment));
    // The variable is still unset here, so the folder in the path decides alone, and in capitals
    // too.
    CHECK(StoreInstallRule::isStoreInstall(
        "C:\\Program Files\\WINDOWSAPPS\\Vellora_1.3.14.0_x64__8wekyb3d8bbwe\\vellora.exe", environment));
    // Blanks and tabs alone do not count as a package name.
    TestWindows::setEnvironmentVariable("PACKAGE_FAMILY_NAME", " \t");
    CHECK(!StoreInstallRule::isStoreInstall(self, environment));
    // Now the variable decides alone: the same path was refused two lines earlier.
    TestWindows::setEnvironmentVariable("PACKAGE_FAMILY_NAME", "Vellora_8wekyb3d8bbwe");
    CHECK(StoreInstallRule::isStoreInstall(self, environment));
    // Cases share one process, so the variable is removed again for those that follow.
    TestWindows::setEnvironmentVariable("PACKAGE_FAMILY_NAME", std::nullopt);
}
