#include "WindowPicture.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QImage>
#include <QPaintDevice>
#include <QPixmap>
#include <QWidget>

namespace {

// The window's painted pixels, or null when it holds none that show all of it. They belong to the
// backing store: valid until the window is painted or resized again.
const QImage* paintedPixels(QWidget& window)
{
    if (!window.isWindow() || !window.isVisible())
        return nullptr;
    QBackingStore* store = window.backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    const auto* image = static_cast<const QImage*>(device);
    const QSize shown = window.size() * window.devicePixelRatio();
    return !image->isNull() && image->size() == shown ? image : nullptr;
}

} // namespace

bool writeWindowPicture(QWidget& window, const QString& file, QSize* size)
{
    // Paints asked for and not yet run (they are posted to the window), and what they post.
    QCoreApplication::sendPostedEvents();
    if (const QImage* painted = paintedPixels(window)) {
        if (size)
            *size = painted->size();
        return painted->save(file, "PNG");
    }
    const QPixmap picture = window.grab();
    if (size)
        *size = picture.size();
    return !picture.isNull() && picture.save(file, "PNG");
}
