/*
 * Keeps one image and shows it through a scene-graph image node. showPicture stores the image with
 * a change mark and requests an update; the next updatePaintNode consumes the mark and rebuilds
 * the node, while other updates reuse the node and its texture.
 */
#include "still_picture_item.h"

#include <QQuickWindow>
#include <QSGImageNode>

#include <cmath>

StillPictureItem::StillPictureItem(QQuickItem* parent)
    : QQuickItem(parent)
{
    // Without this flag the scene graph does not call updatePaintNode.
    setFlag(ItemHasContents);
}

void StillPictureItem::showPicture(const QImage& picture)
{
    m_picture = picture;
    m_changed = true;
    update();
}

double StillPictureItem::pixelRatio() const
{
    return window() ? window()->effectiveDevicePixelRatio() : 1.0;
}

QSize StillPictureItem::pixelSize() const
{
    const double ratio = pixelRatio();
    // Rounds up so that a fractional size is still covered: 101 units at ratio 1.25 make 126.25,
    // hence 127 pixels.
    return QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
}

QSGNode* StillPictureItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    auto* node = static_cast<QSGImageNode*>(old);
    if (m_changed || m_picture.isNull()) {
        // A new picture gets a new node, which owns its texture and frees the old one with the old node.
        delete node;
        node = nullptr;
        m_changed = false;
    }
    if (m_picture.isNull() || width() <= 0 || height() <= 0)
        return node;
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        node->setTexture(window()->createTextureFromImage(m_picture));
    }
    // Set on each update, so a resize stretches the existing texture until a new picture arrives.
    node->setRect(boundingRect());
    return node;
}
