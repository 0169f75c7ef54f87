#pragma once

#include <QColor>
#include <QList>
#include <QQuickItem>
#include <QRandomGenerator>
#include <QVariantAnimation>

// The animated level indicator of the now-playing bar: a row of bars aligned at the bottom that jump
// about while sound plays and rest low while it does not. It draws its bars itself, as one
// scene-graph node, so that a frame of the animation touches nothing else.
class LiveVisualizer : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(int bars READ bars WRITE setBars NOTIFY barsChanged)
    Q_PROPERTY(bool slim READ slim WRITE setSlim NOTIFY slimChanged)
    // Where each bar is heading, as a fraction of the item's height; the drawn bars follow over 120 ms.
    Q_PROPERTY(QList<double> targets READ targets NOTIFY targetsChanged)

public:
    explicit LiveVisualizer(QQuickItem* parent = nullptr);

    bool active() const { return m_active; }
    void setActive(bool active);
    int bars() const { return int(m_targets.size()); }
    void setBars(int bars);
    bool slim() const { return m_slim; }
    void setSlim(bool slim);
    QList<double> targets() const { return m_targets; }

    // The rectangle that bar `index` fills now, in the item's coordinates.
    Q_INVOKABLE QRectF barRect(int index) const;

signals:
    void activeChanged();
    void barsChanged();
    void slimChanged();
    void targetsChanged();

protected:
    void componentComplete() override;
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    double barWidth() const;
    double gap() const;
    void updateImplicitWidth();
    void onFrame(double position);
    void moveTo(QList<double> targets);
    void onGlide(double progress);

    bool m_active = false;
    bool m_slim = false;
    // The level every bar holds while the indicator is still.
    double m_restLevel;
    QList<double> m_targets;
    QList<double> m_from;
    QList<double> m_shown;
    QVariantAnimation m_period;
    QVariantAnimation m_glide;
    QRandomGenerator m_random;
    QColor m_bottom;
    QColor m_middle;
    QColor m_top;
};
