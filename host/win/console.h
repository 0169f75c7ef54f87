#pragma once

namespace Win32 {

// Diagnostic output of a GUI program: to the console of the program that started it (a command
// prompt) when there is one; else, under a debugger, to a new console. Otherwise it goes nowhere.
void attachConsole();

} // namespace Win32
