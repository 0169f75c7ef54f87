#pragma once

class QQmlEngine;

// A logo that cannot be loaded shows the station's initials and is not reported anywhere. The engine
// prints the warnings of its views itself; this takes that over and leaves out the load failures of
// the image inside StationLogo.qml, printing every other warning as before.
namespace LogoWarningFilter {
void install(QQmlEngine* engine);
}
