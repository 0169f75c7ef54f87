#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRasterWindow>
#include <QRectF>

// A small native child window that shows the level indicator's bars over a copy of the pixels behind
// them: a step of the animation then repaints these few pixels instead of the whole window.
class VisualizerSurface : public QRasterWindow {
    Q_OBJECT
public:
    struct Look {
        QColor bottom;
        QColor middle;
        QColor top;
        friend bool operator==(const Look&, const Look&) = default;
    };

    explicit VisualizerSurface(QWindow* parent);

    // What the window shows under the item, in device pixels.
    void setBackdrop(QImage backdrop);
    bool hasBackdrop() const { return !m_backdrop.isNull(); }
    // The bars in the window's coordinates; repaints.
    void setBars(QList<QRectF> bars, const Look& look);
    // How many times it painted, for tests.
    int paints() const { return m_paints; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage& sprite(const QRectF& bar);

    // Drawn bars by height and sub-pixel position (in quarters of a pixel): after the first few
    // steps a repaint only copies pixels.
    QHash<quint32, QImage> m_sprites;
    QImage m_backdrop;
    QList<QRectF> m_bars;
    Look m_look;
    int m_paints = 0;
};
