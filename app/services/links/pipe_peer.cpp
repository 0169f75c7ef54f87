/*
 * Compares the user at the other end of a pipe with this process's user. The pipe yields a process
 * id, the id a process token, and the token a SID to compare. A step that fails counts as "not the
 * same user".
 */
#include "services/links/pipe_peer.h"

#include <windows.h>

#include <sddl.h>

#include <memory>
#include <vector>

namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

// The TOKEN_USER of a process's token; empty when it cannot be read.
std::vector<BYTE> tokenUser(HANDLE process)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return {};
    const OwnedHandle owned(token);
    DWORD size = 0;
    // This call is expected to fail: without a buffer it only reports the size needed.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    if (size == 0)
        return {};
    std::vector<BYTE> user(size);
    if (!GetTokenInformation(token, TokenUser, user.data(), size, &size))
        return {};
    return user;
}

// The SID lies inside the buffer, so `user` must not be empty and must outlive the returned
// pointer.
PSID sidOf(std::vector<BYTE>& user)
{
    return reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
}

bool processIsCurrentUser(ULONG processId)
{
    std::vector<BYTE> own = tokenUser(GetCurrentProcess());
    if (own.empty() || processId == 0)
        return false;
    // The handle must stay open until the token has been read.
    const OwnedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process)
        return false;
    std::vector<BYTE> peer = tokenUser(process.get());
    return !peer.empty() && EqualSid(sidOf(own), sidOf(peer));
}

} // namespace

namespace PipePeer {

std::optional<std::wstring> currentUserSid()
{
    std::vector<BYTE> user = tokenUser(GetCurrentProcess());
    if (user.empty())
        return std::nullopt;
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(sidOf(user), &text))
        return std::nullopt;
    // The text is copied first, because Windows allocated it and LocalFree releases it.
    std::wstring sid(text);
    LocalFree(text);
    return sid;
}

bool clientIsCurrentUser(void* pipe)
{
    ULONG processId = 0;
    return GetNamedPipeClientProcessId(pipe, &processId) && processIsCurrentUser(processId);
}

bool serverIsCurrentUser(void* pipe)
{
    ULONG processId = 0;
    return GetNamedPipeServerProcessId(pipe, &processId) && processIsCurrentUser(processId);
}

} // namespace PipePeer
