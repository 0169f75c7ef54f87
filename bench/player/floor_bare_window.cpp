// The floor under the program's memory, toolkit alone: a bare Qt Quick window of the program's size
// on the same renderer as the program (floor_view.h), with none of the program's libraries. It runs
// until it is stopped.
#include "floor_view.h"

#include <QGuiApplication>

int main(int argc, char** argv)
{
    chooseFloorRenderer();
    QGuiApplication app(argc, argv);
    QQuickView view;
    showFloorView(view);
    return app.exec();
}
