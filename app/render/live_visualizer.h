#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QQuickItem>

#include <memory>

class VisualizerClock;
class VisualizerSurface;
class FrameReadback;

// The level indicator of the now-playing bar: a row of bars aligned at the bottom that rise with the
// level of what is heard (a wave runs across them so that a steady level still reads as sound) and
// rest low, still, in silence and while nothing plays. It draws its bars itself, as one
// scene-graph node (a picture on the software scene graph, which repaints only what changed). On
// OpenGL, while it moves in plain view it draws into a small child window of its own instead, over a
// copy of the pixels behind it, so a step of the motion repaints only those pixels; it never moves
// while the window is not exposed.
class LiveVisualizer : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(int bars READ bars WRITE setBars NOTIFY barsChanged)
    Q_PROPERTY(bool slim READ slim WRITE setSlim NOTIFY slimChanged)
    // How loud what is heard is, 0 to 1 (SoundState.outputLevel).
    Q_PROPERTY(double level READ level WRITE setLevel NOTIFY levelChanged)
    // Where each bar is heading, as a fraction of the item's height; the drawn bars follow over 120 ms.
    Q_PROPERTY(QList<double> targets READ targets NOTIFY targetsChanged)

public:
    explicit LiveVisualizer(QQuickItem* parent = nullptr);
    ~LiveVisualizer() override;

    bool active() const { return m_active; }
    void setActive(bool active);
    int bars() const { return int(m_targets.size()); }
    void setBars(int bars);
    bool slim() const { return m_slim; }
    void setSlim(bool slim);
    double level() const { return m_level; }
    void setLevel(double level);
    QList<double> targets() const { return m_targets; }

    // The rectangle that bar `index` fills now, in the item's coordinates.
    Q_INVOKABLE QRectF barRect(int index) const;
    // The child window that shows the moving bars now, or null while the scene draws them.
    const VisualizerSurface* surface() const;

signals:
    void activeChanged();
    void barsChanged();
    void slimChanged();
    void levelChanged();
    void targetsChanged();

protected:
    void componentComplete() override;
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    double barWidth() const;
    double gap() const;
    // The part of the item that the bars cover, with their smoothed edges.
    QRectF barsArea() const;
    void updateImplicitWidth();
    void onPeriod();
    void moveTo(QList<double> targets);
    void onStep();
    void glide();
    void showBars();
    void watchWindow(QQuickWindow* window);
    void updateRunning();
    void chooseDrawing();
    bool surfaceWanted() const;
    void leaveSurface();
    void onBackdrop(const QImage& backdrop, const QRect& deviceRect);
    QSGNode* softwareBarsNode(QSGNode* oldNode);

    bool m_active = false;
    bool m_slim = false;
    double m_level = 0;
    // The level every bar holds while the indicator is still.
    double m_restLevel;
    QList<double> m_targets;
    QList<double> m_from;
    QList<double> m_shown;
    // The window's clock steps the glide while it lasts, and every few steps a period brings new
    // targets.
    QPointer<VisualizerClock> m_clock;
    bool m_stepping = false;
    int m_stepsInPeriod = 0;
    QElapsedTimer m_glideClock;
    QElapsedTimer m_wave;
    QPointer<QQuickWindow> m_window;
    QList<QMetaObject::Connection> m_windowConnections;
    // A child of the window, which deletes it if it goes first.
    QPointer<VisualizerSurface> m_surface;
    bool m_surfaceMode = false;
    // Where the item's origin lies in the child window.
    QPointF m_surfaceOffset;
    std::unique_ptr<FrameReadback> m_readback;
    QColor m_bottom;
    QColor m_middle;
    QColor m_top;
};
