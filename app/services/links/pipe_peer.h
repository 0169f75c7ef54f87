#pragma once

#include <optional>
#include <string>

// Who is at the other end of a named pipe on Windows. The pipe that hands links to the running program
// is named after the user's SID and used only when the process at the other end runs as that user:
// another user on the machine could create a pipe of the same name first.
namespace PipePeer {

// The SID of the user this process runs as, in its text form ("S-1-5-21-..."); none when the process
// token cannot be read.
std::optional<std::wstring> currentUserSid();
// Whether the process that connected to the server end `pipe`, or the process that serves the client
// end `pipe`, runs as this process's user. False when it cannot be told.
bool clientIsCurrentUser(void* pipe);
bool serverIsCurrentUser(void* pipe);

} // namespace PipePeer
