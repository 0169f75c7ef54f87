// Wine has no "timeout" command: this stand-in records the arguments it was given in
// "timeout-arguments.txt" in the working folder, and waits no time.
#include "command_line.h"

#include <fstream>

int main()
{
    std::ofstream out("timeout-arguments.txt", std::ios::binary);
    const char* separator = "";
    for (const std::string& argument : Win32::processArguments()) {
        out << separator << argument;
        separator = " ";
    }
    return 0;
}
