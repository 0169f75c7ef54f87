#pragma once

#include <QString>

#include <optional>

// Which scene graph draws the windows: OpenGL where the system has a hardware driver, Qt Quick's software
// renderer where OpenGL would itself be drawn on the processor, or is missing.
class RendererChoice {
public:
    enum class Path { OpenGL, Software };

    struct Driver {
        QString vendor;
        QString renderer;
    };

    // The rule: no OpenGL, or a rasteriser that runs on the processor, takes the software path.
    static Path pathFor(const std::optional<Driver>& driver);
    // VELLORA_RENDERER's value: "opengl" or "software" forces that path; empty leaves it to the driver.
    // Another word is refused (nullopt, and `valid` false) and the driver decides.
    static std::optional<Path> forcedBy(const QString& value, bool* valid = nullptr);
    // The default OpenGL driver's names, read through a throwaway offscreen context; nullopt when no
    // context can be made. Needs the application object and no window yet.
    static std::optional<Driver> probe();
    // Decides once at start (the variable, else the probe), tells Qt Quick before the first window and logs it.
    static Path applyAtStart();
    static QString name(Path path);
};
