#pragma once

#include <QImage>
#include <QQuickItem>

// An item that shows one picture made on the processor, stretched over the item, on any renderer.
class StillPictureItem : public QQuickItem {
    Q_OBJECT
public:
    explicit StillPictureItem(QQuickItem* parent = nullptr);

protected:
    // A null picture shows nothing.
    void showPicture(const QImage& picture);
    // The pixels that draw the item at its size on its screen, one to one.
    QSize pixelSize() const;
    double pixelRatio() const;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    QImage m_picture;
    bool m_changed = false;
};
