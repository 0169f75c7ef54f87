#include "render/live_visualizer.h"

#include "render/frame_readback.h"
#include "render/scene_backend.h"
#include "render/scene_coverage.h"
#include "render/visualizer_bar_painter.h"
#include "render/visualizer_clock.h"
#include "render/visualizer_surface.h"

#include <QDebug>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGImageNode>
#include <QSGVertexColorMaterial>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>

namespace {

constexpr double initialLevel = 0.25;
constexpr double stillLevel = 0.18;
constexpr int periodMs = 140;
constexpr int glideMs = 120;
// A glide takes four steps, the last of which brings the next targets: more steps cost more wakeups
// and paints without showing more.
constexpr int stepsPerPeriod = periodMs / VisualizerClock::stepMs;
static_assert(stepsPerPeriod * VisualizerClock::stepMs == periodMs);
// The smoothed edge of the last bar reaches past it.
constexpr double edgeReach = 1;
// The wave that runs across the bars goes round once in this time.
constexpr double waveMs = 7 * periodMs;
// The lowest a bar goes in the wave, as a share of the level: enough spread to read as sound, while a
// level twice another lifts every bar over all of the other's bars.
constexpr double waveLow = 0.55;
// Segments of each rounded end; the ends are under two pixels across, so a few suffice.
constexpr int capSegments = 4;
// Rows of outline points per bar, bottom to top: the lower end, the middle (the gradient's centre
// stop), the upper end.
constexpr int rowsPerBar = 2 * (capSegments + 1) + 1;
// Each row has an inner and an outer point on either side; the outer ones are transparent, which
// smooths the edges without multisampling.
constexpr int verticesPerBar = rowsPerBar * 4;
constexpr int indicesPerBar = 6 * (3 * rowsPerBar - 1);
constexpr float fringe = 0.5f;

struct Row {
    float y;
    float halfWidth;
    // The outward normal of the right point; the left point's mirrors it.
    float nx;
    float ny;
};

struct Palette {
    QColor bottom;
    QColor middle;
    QColor top;
};

// The bars' colours are the theme's, the one place that names colours. The theme is a QML singleton,
// so a one-line component reads it.
std::optional<Palette> readPalette(QQmlEngine* engine)
{
    if (!engine)
        return std::nullopt;
    QQmlComponent reader(engine);
    reader.setData("import QtQml\nimport Vellora\nQtObject { property QtObject palette: Theme.visualizer }",
        QUrl(QStringLiteral("qrc:/Vellora/render/LiveVisualizerPalette.qml")));
    const std::unique_ptr<QObject> read(reader.create());
    QObject* palette = read ? read->property("palette").value<QObject*>() : nullptr;
    if (!palette) {
        qWarning() << "LiveVisualizer: no colours in the theme" << reader.errors();
        return std::nullopt;
    }
    return Palette{palette->property("bottom").value<QColor>(), palette->property("middle").value<QColor>(),
        palette->property("top").value<QColor>()};
}

QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
        float(a.greenF() + (b.greenF() - a.greenF()) * t), float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

} // namespace

LiveVisualizer::LiveVisualizer(QQuickItem* parent)
    : QQuickItem(parent)
    , m_restLevel(initialLevel)
{
    setFlag(ItemHasContents, true);
    m_wave.start();
    setBars(8);
}

LiveVisualizer::~LiveVisualizer()
{
    watchWindow(nullptr);
}

const VisualizerSurface* LiveVisualizer::surface() const
{
    return m_surfaceMode && m_surface && m_surface->isVisible() ? m_surface.data() : nullptr;
}

void LiveVisualizer::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    m_stepsInPeriod = 0;
    if (!m_active) {
        leaveSurface();
        m_restLevel = stillLevel;
        moveTo(QList<double>(m_targets.size(), stillLevel));
    }
    updateRunning();
    emit activeChanged();
}

void LiveVisualizer::setLevel(double level)
{
    level = std::isfinite(level) ? std::clamp(level, 0.0, 1.0) : 0.0;
    if (level == m_level)
        return;
    m_level = level;
    emit levelChanged();
}

void LiveVisualizer::setBars(int bars)
{
    bars = std::max(0, bars);
    if (bars == m_targets.size())
        return;
    m_targets.resize(bars, m_restLevel);
    m_from.resize(bars, m_restLevel);
    m_shown.resize(bars, m_restLevel);
    updateImplicitWidth();
    update();
    emit barsChanged();
    emit targetsChanged();
}

void LiveVisualizer::setSlim(bool slim)
{
    if (slim == m_slim)
        return;
    m_slim = slim;
    updateImplicitWidth();
    update();
    emit slimChanged();
}

double LiveVisualizer::barWidth() const
{
    return m_slim ? 2.4 : 3.5;
}

double LiveVisualizer::gap() const
{
    return m_slim ? 1.5 : 3.0;
}

QRectF LiveVisualizer::barRect(int index) const
{
    if (index < 0 || index >= m_shown.size())
        return {};
    const double barHeight = height() * m_shown.at(index);
    return {index * (barWidth() + gap()), height() - barHeight, barWidth(), barHeight};
}

QRectF LiveVisualizer::barsArea() const
{
    return {0, 0, std::min(width(), implicitWidth() + edgeReach), height()};
}

void LiveVisualizer::updateImplicitWidth()
{
    const int count = bars();
    setImplicitWidth(count > 0 ? count * barWidth() + (count - 1) * gap() : 0);
}

void LiveVisualizer::onPeriod()
{
    const double position = std::fmod(double(m_wave.elapsed()), waveMs) / waveMs;
    QList<double> next(m_targets.size(), stillLevel);
    // Each bar rises by waveLow to all of the level's share of the height above the rest.
    for (qsizetype i = 0; i < next.size(); ++i) {
        const double wave = (std::sin(2 * std::numbers::pi * position + double(i)) + 1) / 2;
        next[i] = stillLevel + (1 - stillLevel) * m_level * (waveLow + (1 - waveLow) * wave);
    }
    // Silence holds the bars where they are.
    if (next != m_targets)
        moveTo(std::move(next));
}

void LiveVisualizer::moveTo(QList<double> targets)
{
    m_from = m_shown;
    m_targets = std::move(targets);
    // A new target starts a fresh glide from where the bars are now.
    m_glideClock.start();
    updateRunning();
    emit targetsChanged();
}

void LiveVisualizer::onStep()
{
    glide();
    if (m_active && ++m_stepsInPeriod == stepsPerPeriod) {
        m_stepsInPeriod = 0;
        onPeriod();
    }
    showBars();
    updateRunning();
}

void LiveVisualizer::glide()
{
    if (!m_glideClock.isValid())
        return;
    const double progress = std::min(1.0, double(m_glideClock.elapsed()) / glideMs);
    for (qsizetype i = 0; i < m_shown.size(); ++i)
        m_shown[i] = m_from.at(i) + (m_targets.at(i) - m_from.at(i)) * progress;
    if (progress >= 1.0)
        m_glideClock.invalidate();
}

void LiveVisualizer::showBars()
{
    if (!m_surfaceMode || !m_surface) {
        update();
        return;
    }
    QList<QRectF> rects;
    for (int i = 0; i < bars(); ++i)
        rects << barRect(i).translated(m_surfaceOffset);
    m_surface->setBars(rects, VisualizerSurface::Look{barWidth(), m_bottom, m_middle, m_top});
}

void LiveVisualizer::updateRunning()
{
    // Nobody sees a window that is not exposed (unmapped, minimized): nothing moves then.
    const bool seen = m_window && m_window->isExposed();
    const bool stepping = seen && (m_active || m_glideClock.isValid());
    if (stepping != m_stepping && m_clock) {
        m_stepping = stepping;
        m_stepsInPeriod = 0;
        m_clock->want(this, stepping);
        if (stepping)
            connect(m_clock, &VisualizerClock::stepped, this, &LiveVisualizer::onStep);
        else
            disconnect(m_clock, &VisualizerClock::stepped, this, &LiveVisualizer::onStep);
    }
    if (!seen)
        leaveSurface();
}

void LiveVisualizer::watchWindow(QQuickWindow* window)
{
    for (const QMetaObject::Connection& c : std::as_const(m_windowConnections))
        disconnect(c);
    m_windowConnections.clear();
    if (m_window)
        m_window->removeEventFilter(this);
    leaveSurface();
    if (m_clock && m_stepping) {
        m_clock->want(this, false);
        disconnect(m_clock, nullptr, this, nullptr);
    }
    m_stepping = false;
    m_readback.reset();
    delete m_surface.data();
    m_window = window;
    m_clock = window ? VisualizerClock::of(window) : nullptr;
    if (!window)
        return;
    window->installEventFilter(this);
    // Each frame of the window may move the item or put something over it.
    m_windowConnections << connect(window, &QQuickWindow::afterAnimating, this, &LiveVisualizer::chooseDrawing);
    // Every frame may change what lies behind the item: each one is read again while the bars are out
    // of the scene.
    m_readback = std::make_unique<FrameReadback>(
        window, [this] { return mapRectToScene(barsArea()); },
        [this](const QImage& backdrop, const QRect& deviceRect) { onBackdrop(backdrop, deviceRect); });
    updateRunning();
}

bool LiveVisualizer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Expose)
        updateRunning();
    return QQuickItem::eventFilter(watched, event);
}

void LiveVisualizer::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange)
        watchWindow(value.window);
    else if (change == ItemVisibleHasChanged && !value.boolValue)
        leaveSurface();
}

bool LiveVisualizer::surfaceWanted() const
{
    if (!m_active || !m_window || !m_window->isExposed() || !isVisible() || bars() == 0 || height() <= 0)
        return false;
    if (!FrameReadback::supported(m_window))
        return false;
    const QRectF scene = mapRectToScene(barsArea());
    return QRectF(0, 0, m_window->width(), m_window->height()).contains(scene)
        && !SceneCoverage::coveredOrClipped(this, scene);
}

void LiveVisualizer::chooseDrawing()
{
    if (!surfaceWanted()) {
        leaveSurface();
        return;
    }
    m_readback->setWanted(true);
    if (m_surfaceMode)
        return;
    m_surfaceMode = true;
    if (!m_surface)
        m_surface = new VisualizerSurface(m_window.data());
    // The scene drops the bars from this frame on; the child window shows once it has the backdrop.
    update();
}

void LiveVisualizer::leaveSurface()
{
    if (m_readback)
        m_readback->setWanted(false);
    if (!m_surfaceMode)
        return;
    m_surfaceMode = false;
    if (m_surface)
        m_surface->hide();
    update();
}

void LiveVisualizer::onBackdrop(const QImage& backdrop, const QRect& deviceRect)
{
    if (!m_surfaceMode || !m_surface || !m_window)
        return;
    const qreal dpr = m_window->effectiveDevicePixelRatio();
    QImage scaled = backdrop;
    scaled.setDevicePixelRatio(dpr);
    const QRect placed = QRectF(QPointF(deviceRect.topLeft()) / dpr, QSizeF(deviceRect.size()) / dpr).toRect();
    m_surface->setGeometry(placed);
    m_surfaceOffset = mapToScene(QPointF(0, 0)) - QPointF(placed.topLeft());
    m_surface->setBackdrop(std::move(scaled));
    showBars();
    if (!m_surface->isVisible())
        m_surface->show();
}

void LiveVisualizer::componentComplete()
{
    QQuickItem::componentComplete();
    // The theme does not change while the program runs: read once, its colours serve every indicator.
    static std::optional<Palette> palette;
    if (!palette)
        palette = readPalette(qmlEngine(this));
    if (!palette)
        return;
    m_bottom = palette->bottom;
    m_middle = palette->middle;
    m_top = palette->top;
    update();
}

void LiveVisualizer::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode* LiveVisualizer::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    const int count = bars();
    if (count == 0 || height() <= 0 || m_surfaceMode) {
        delete oldNode;
        return nullptr;
    }
    if (SceneBackend::isSoftware(window()))
        return softwareBarsNode(oldNode);
    auto* node = static_cast<QSGGeometryNode*>(oldNode);
    if (!node) {
        node = new QSGGeometryNode;
        auto* geometry
            = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0, 0, QSGGeometry::UnsignedShortType);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->setGeometry(geometry);
        node->setMaterial(new QSGVertexColorMaterial);
        node->setFlags(QSGNode::OwnsGeometry | QSGNode::OwnsMaterial);
    }
    QSGGeometry* geometry = node->geometry();
    if (geometry->vertexCount() != count * verticesPerBar)
        geometry->allocate(count * verticesPerBar, count * indicesPerBar);

    QSGGeometry::ColoredPoint2D* vertex = geometry->vertexDataAsColoredPoint2D();
    quint16* index = geometry->indexDataAsUShort();
    const float w = float(barWidth());
    for (int bar = 0; bar < count; ++bar) {
        const QRectF rect = barRect(bar);
        const float h = float(rect.height());
        const float bottom = float(rect.bottom());
        const float centre = float(rect.center().x());
        const float radius = std::min(w, h) / 2;
        const float straight = w / 2 - radius;

        Row rows[rowsPerBar];
        int r = 0;
        for (int j = 0; j <= capSegments; ++j) {
            const float angle = float(std::numbers::pi / 2 * j / capSegments);
            rows[r++] = {bottom - radius + radius * std::cos(angle), straight + radius * std::sin(angle),
                std::sin(angle), std::cos(angle)};
        }
        rows[r++] = {bottom - h / 2, w / 2, 1, 0};
        for (int j = capSegments; j >= 0; --j) {
            const float angle = float(std::numbers::pi / 2 * j / capSegments);
            rows[r++] = {bottom - h + radius - radius * std::cos(angle), straight + radius * std::sin(angle),
                std::sin(angle), -std::cos(angle)};
        }

        const auto colourAt = [&](float y) {
            const double t = h > 0 ? std::clamp(double(bottom - y) / h, 0.0, 1.0) : 0.0;
            return t < 0.5 ? mix(m_bottom, m_middle, t * 2) : mix(m_middle, m_top, (t - 0.5) * 2);
        };
        const auto put = [&](float x, float y, const QColor& colour) {
            vertex->set(x, y, uchar(colour.red()), uchar(colour.green()), uchar(colour.blue()), uchar(colour.alpha()));
            ++vertex;
        };
        const QColor clear(0, 0, 0, 0);
        for (const Row& row : rows) {
            // Inner left, inner right, outer left, outer right.
            const float innerY = row.y - row.ny * fringe;
            const QColor colour = colourAt(innerY);
            put(centre - row.halfWidth + row.nx * fringe, innerY, colour);
            put(centre + row.halfWidth - row.nx * fringe, innerY, colour);
            put(centre - row.halfWidth - row.nx * fringe, row.y + row.ny * fringe, clear);
            put(centre + row.halfWidth + row.nx * fringe, row.y + row.ny * fringe, clear);
        }

        const quint16 base = quint16(bar * verticesPerBar);
        const auto quad = [&](int a, int b, int c, int d) {
            for (int v : {a, b, c, a, c, d})
                *index++ = quint16(base + v);
        };
        for (int k = 0; k + 1 < rowsPerBar; ++k) {
            const int lo = k * 4;
            const int hi = lo + 4;
            quad(lo, lo + 1, hi + 1, hi);
            quad(lo + 2, lo, hi, hi + 2);
            quad(lo + 1, lo + 3, hi + 3, hi + 1);
        }
        const int last = (rowsPerBar - 1) * 4;
        quad(2, 3, 1, 0);
        quad(last, last + 1, last + 3, last + 2);
    }
    node->markDirty(QSGNode::DirtyGeometry);
    return node;
}

QSGNode* LiveVisualizer::softwareBarsNode(QSGNode* oldNode)
{
    auto* node = static_cast<QSGImageNode*>(oldNode);
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
    }
    QList<QRectF> rects;
    rects.reserve(bars());
    for (int i = 0; i < bars(); ++i)
        rects << barRect(i);
    const QRectF area = barsArea();
    // A small picture a step: the scene repaints only the item's rectangle for it.
    node->setTexture(window()->createTextureFromImage(visualizerBarsPicture(
        rects, area.size(), window()->effectiveDevicePixelRatio(), VisualizerBarLook{m_bottom, m_middle, m_top})));
    node->setRect(area);
    return node;
}
