#pragma once

#include <QImage>
#include <QPointF>
#include <QRasterWindow>

// A small native child window that shows an item coming in over a copy of the pixels behind it:
// each step of the motion repaints these few pixels instead of the whole window.
class PopInSurface : public QRasterWindow {
    Q_OBJECT
public:
    struct Scene {
        // The item's look on transparency, with its device pixel ratio.
        QImage item;
        // Where the item rests, in the surface's coordinates, and how far below it the motion starts.
        QPointF rest;
        double offset = 0;
    };

    PopInSurface(QWindow* parent, Scene scene);

    // What the window shows under the surface, with its device pixel ratio.
    void setBackdrop(QImage backdrop);
    // From 0 (transparent, `offset` below its place) to 1 (opaque, in place); repaints.
    void setEntry(double entry);
    double entry() const { return m_entry; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Scene m_scene;
    QImage m_backdrop;
    double m_entry = 0;
};
