#pragma once

#include <QBackingStore>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRectF>
#include <QWindow>

// A small native child window that shows the level indicator's bars over a copy of the pixels behind
// them: a step of the animation then repaints these few pixels instead of the whole window. It paints
// as soon as it is given something new, in the same wakeup as the step that moved the bars.
class VisualizerSurface : public QWindow {
    Q_OBJECT
public:
    struct Look {
        double barWidth = 0;
        QColor bottom;
        QColor middle;
        QColor top;
        friend bool operator==(const Look&, const Look&) = default;
    };

    explicit VisualizerSurface(QWindow* parent);

    // What the window shows under the item, in device pixels, from the next bars on.
    void setBackdrop(QImage backdrop);
    // The bars in the window's coordinates, all `look.barWidth` wide; repaints unless they would
    // look as they do.
    void setBars(const QList<QRectF>& bars, const Look& look);
    // How many times it painted, for tests.
    int paints() const { return m_paints; }

protected:
    void exposeEvent(QExposeEvent* event) override;

private:
    // One bar as painted: which drawn bar goes where.
    struct Stamp {
        quint32 key;
        QPoint at;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };

    static quint32 spriteKey(const QRectF& bar);
    const QImage& sprite(quint32 key);
    void paint();

    QBackingStore m_store;
    // Drawn bars by size and sub-pixel position (in quarters of a pixel): after the first few steps a
    // repaint only copies pixels.
    QHash<quint32, QImage> m_sprites;
    QImage m_backdrop;
    QList<Stamp> m_stamps;
    Look m_look;
    // Whether the window shows the backdrop and bars it holds.
    bool m_painted = false;
    int m_paints = 0;
};
