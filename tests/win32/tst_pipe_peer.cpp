// Who is at the other end of the link pipe: this process's user at both ends of a pipe it made itself.
#include "check.h"
#include "services/links/pipe_peer.h"

#include <windows.h>

#include <string>

namespace {

struct Pipe {
    HANDLE server = INVALID_HANDLE_VALUE;
    HANDLE client = INVALID_HANDLE_VALUE;
    ~Pipe()
    {
        if (client != INVALID_HANDLE_VALUE)
            CloseHandle(client);
        if (server != INVALID_HANDLE_VALUE)
            CloseHandle(server);
    }
};

} // namespace

TEST_CASE(theUserIsNamedByItsSid)
{
    const std::optional<std::wstring> sid = PipePeer::currentUserSid();
    REQUIRE(sid.has_value());
    CHECK_EQ(sid->substr(0, 4), std::wstring(L"S-1-"));
    CHECK(sid->find(L'\\') == std::wstring::npos);
    CHECK_EQ(PipePeer::currentUserSid().value_or(L""), *sid);
}

TEST_CASE(bothEndsOfAPipeOfThisUserAreThisUser)
{
    const std::wstring name = L"\\\\.\\pipe\\vellora-peer-test-" + std::to_wstring(GetCurrentProcessId());
    Pipe pipe;
    pipe.server = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    REQUIRE(pipe.server != INVALID_HANDLE_VALUE);
    pipe.client = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    REQUIRE(pipe.client != INVALID_HANDLE_VALUE);
    CHECK(PipePeer::clientIsCurrentUser(pipe.server));
    CHECK(PipePeer::serverIsCurrentUser(pipe.client));
}

TEST_CASE(whatIsNoPipeIsNobody)
{
    wchar_t folder[MAX_PATH] = {};
    REQUIRE(GetTempPathW(MAX_PATH, folder) > 0);
    const std::wstring path = std::wstring(folder) + L"vellora-peer-test.txt";
    HANDLE file = CreateFileW(
        path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    REQUIRE(file != INVALID_HANDLE_VALUE);
    CHECK(!PipePeer::clientIsCurrentUser(file));
    CHECK(!PipePeer::serverIsCurrentUser(file));
    CloseHandle(file);
    CHECK(!PipePeer::clientIsCurrentUser(INVALID_HANDLE_VALUE));
    CHECK(!PipePeer::serverIsCurrentUser(nullptr));
}
