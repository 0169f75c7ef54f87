// The program's resources as Windows reads them: version, icon, splash image and manifest.
#include "check.h"
#include "resource_ids.h"
#include "text_encoding.h"

#include <windows.h>

#include <string>
#include <vector>

namespace {

// Copies a resource of this program byte for byte, zeros included, taking the length from
// SizeofResource because the data has no terminator. A missing resource gives an empty string,
// which makes the callers' checks fail. The locked pointer belongs to the loaded module and is not
// freed.
std::string resourceText(LPCWSTR type, LPCWSTR name)
{
    HMODULE self = GetModuleHandleW(nullptr);
    HRSRC resource = FindResourceW(self, name, type);
    if (!resource)
        return {};
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(self, resource)));
    return std::string(bytes, SizeofResource(self, resource));
}

} // namespace

TEST_CASE(versionResourceNamesTheRelease)
{
    wchar_t path[MAX_PATH + 1] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH + 1);
    const DWORD size = GetFileVersionInfoSizeW(path, nullptr);
    REQUIRE(size > 0);
    // Owns the version data: the pointers VerQueryValueW hands out below point into this block, so
    // it has to outlive them.
    std::vector<char> block(size);
    REQUIRE(GetFileVersionInfoW(path, 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    REQUIRE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // MAKELONG takes the low word first, so (3, 1) is 0x00010003, version 1.3. The lower half,
    // (39, 14), adds 14 and 39, which together match the text 1.3.14+39 checked below.
    CHECK_EQ(fixed->dwFileVersionMS, DWORD(MAKELONG(3, 1)));
    CHECK_EQ(fixed->dwFileVersionLS, DWORD(MAKELONG(39, 14)));
    CHECK_EQ(fixed->dwProductVersionMS, DWORD(MAKELONG(3, 1)));
    CHECK_EQ(fixed->dwProductVersionLS, DWORD(MAKELONG(39, 14)));
    // Looks a name up in the string table whose key gives language and code page in hexadecimal. A
    // missing entry becomes an empty string, so the comparison reports it.
    const auto text = [&](const wchar_t* name) {
        wchar_t* value = nullptr;
        UINT chars = 0;
        const std::wstring key = std::wstring(L"\\StringFileInfo\\040904b0\\") + name;
        if (!VerQueryValueW(block.data(), key.c_str(), reinterpret_cast<void**>(&value), &chars) || !value)
            return std::string();
        return Win32::utf8FromUtf16(value);
    };
    CHECK_EQ(text(L"FileVersion"), std::string("1.3.14+39"));
    CHECK_EQ(text(L"ProductVersion"), std::string("1.3.14+39"));
    CHECK_EQ(text(L"OriginalFilename"), std::string("vellora.exe"));
}

TEST_CASE(iconAndSplashImageAreResources)
{
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(VELLORA_ICON_ID));
    CHECK(icon != nullptr);
    const std::string image = resourceText(L"PNG", MAKEINTRESOURCEW(VELLORA_SPLASH_IMAGE_ID));
    // A JPEG, whatever the resource type says.
    CHECK(image.size() > 1000);
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix.
    CHECK(image.rfind("\xff\xd8\xff", 0) == 0);
}

TEST_CASE(manifestAsksForTheCallersRightsAndPerMonitorDpi)
{
    // Resource id 1 is where Windows looks for the manifest of an executable.
    const std::string manifest = resourceText(RT_MANIFEST, MAKEINTRESOURCEW(1));
    CHECK(manifest.find("level=\"asInvoker\"") != std::string::npos);
    // The angle brackets require this to be the element's whole text; a list such as
    // "PerMonitorV2, PerMonitor" would not match.
    CHECK(manifest.find(">PerMonitorV2<") != std::string::npos);
    // Windows 10's compatibility id.
    CHECK(manifest.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}") != std::string::npos);
}
