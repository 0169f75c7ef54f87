/*
 * Climbs from an item to the scene's root and stops with true at the first ancestor that fades it
 * or clips part of the rectangle, or at the first sibling painted later that has contents there.
 * Siblings are searched through their whole subtree. The item's own opacity is not looked at, so
 * an item that is still transparent can be asked about.
 */
#include "render/scene_coverage.h"

#include <algorithm>

namespace {

// Whether `item` or one of its children has contents over `rect` (in the scene).
bool contentOver(QQuickItem* item, const QRectF& rect)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return false;
    const QRectF bounds = item->mapRectToScene(item->boundingRect());
    if (item->flags().testFlag(QQuickItem::ItemHasContents) && bounds.intersects(rect))
        return true;
    // Children may lie outside a parent that does not clip, so only a clipping item lets its
    // subtree be skipped.
    if (item->clip() && !bounds.intersects(rect))
        return false;
    const QList<QQuickItem*> children = item->childItems();
    return std::any_of(children.cbegin(), children.cend(), [&rect](QQuickItem* c) { return contentOver(c, rect); });
}

} // namespace

bool SceneCoverage::coveredOrClipped(const QQuickItem* item, const QRectF& rect)
{
    for (const QQuickItem* node = item; QQuickItem* parent = node->parentItem(); node = parent) {
        if (parent->opacity() < 1 || (parent->clip() && !parent->mapRectToScene(parent->boundingRect()).contains(rect)))
            return true;
        const QList<QQuickItem*> siblings = parent->childItems();
        const qsizetype own = siblings.indexOf(const_cast<QQuickItem*>(node));
        for (qsizetype i = 0; i < siblings.size(); ++i) {
            QQuickItem* sibling = siblings.at(i);
            // Equal z paints in child order: of two siblings at z 0, the one later in the list is
            // on top.
            const bool above = sibling->z() > node->z() || (sibling->z() == node->z() && i > own);
            if (above && contentOver(sibling, rect))
                return true;
        }
    }
    return false;
}
