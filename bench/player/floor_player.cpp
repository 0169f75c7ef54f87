// The floor under the program's memory, toolkit and engine: the bare window of floor_bare_window.cpp
// and the engine, set up as the program sets it up, playing the address given as the argument. It runs
// until it is stopped.
#include "floor_view.h"
#include "services/player/mpv_player.h"

#include <QGuiApplication>

#include <QCoroTask>

#include <cstdio>

namespace {

QCoro::Task<void> play(MpvPlayer* engine, QString url)
{
    QStringList headers;
    if (!(co_await engine->open(std::move(url), std::move(headers))).ok())
        std::fprintf(stderr, "floor_player: the engine did not play\n");
}

} // namespace

int main(int argc, char** argv)
{
    chooseFloorRenderer();
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "floor_player: give the stream's address\n");
        return 2;
    }
    QQuickView view;
    showFloorView(view);
    MpvPlayer engine(MediaPlayer::Config{false});
    QString url = QString::fromLocal8Bit(argv[1]);
    QCoro::Task<void> playing = play(&engine, std::move(url));
    return app.exec();
}
