#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QTimer>

#include <memory>

class FrameReadback;
class PopInSurface;

// The motion of an item that comes in: it fades in while it rises into its place. The item binds its
// opacity to `entry` and its vertical translation to `rise`. While the item lies in plain view the
// motion plays in a small child window of its own, over a copy of the pixels behind, so the main
// window draws no frame for its steps; the scene shows the item again once it rests. Its steps run on
// a `QTimer`, as a running animation makes Qt Quick redraw the whole window on every frame.
class PopInMotion : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(int duration READ duration WRITE setDuration NOTIFY durationChanged)
    Q_PROPERTY(double offset READ offset WRITE setOffset NOTIFY offsetChanged)
    // From 0 (transparent, `offset` below its place) to 1 (opaque, in place), as the scene shows it.
    Q_PROPERTY(double entry READ entry NOTIFY entryChanged)
    Q_PROPERTY(double rise READ rise NOTIFY entryChanged)

public:
    explicit PopInMotion(QQuickItem* parent = nullptr);
    ~PopInMotion() override;

    int duration() const { return m_duration; }
    void setDuration(int duration);
    double offset() const { return m_offset; }
    void setOffset(double offset);
    double entry() const { return m_entry; }
    double rise() const { return (1 - m_entry) * m_offset; }

    // The child window that shows the motion now, or null while the scene does.
    const PopInSurface* surface() const;

signals:
    void durationChanged();
    void offsetChanged();
    void entryChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    QQuickItem* target() const { return parentItem(); }
    double progress() const;
    QRectF restRect() const;
    QRectF sweptRect() const;
    bool surfaceWanted() const;
    void watchWindow(QQuickWindow* window);
    void begin();
    void dropGrab();
    void onGrabbed();
    void onBackdrop(const QImage& backdrop, const QRect& rect);
    void showSurface();
    void onStep();
    void showInScene(double entry);
    void leaveSurface();

    int m_duration = 250;
    double m_offset = 0;
    double m_entry = 0;
    bool m_begun = false;
    bool m_complete = false;
    // Preparing: the item's look and the pixels behind it are on their way; the clock starts once
    // the surface shows.
    bool m_preparing = false;
    bool m_surfaceMode = false;
    QTimer m_step;
    QElapsedTimer m_clock;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_swapConnection;
    std::unique_ptr<FrameReadback> m_readback;
    QSharedPointer<QQuickItemGrabResult> m_grab;
    QImage m_look;
    // The latest frame's pixels behind the item, and where they lie in the window, in device pixels.
    QImage m_backdrop;
    QRect m_backdropRect;
    // A child of the window, which deletes it if it goes first.
    QPointer<PopInSurface> m_surface;
};
