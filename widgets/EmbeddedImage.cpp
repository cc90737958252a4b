#include "EmbeddedImage.h"

#include <QByteArray>
#include <QtEndian>

QImage findEmbeddedImage(const EmbeddedImage* table, const QString& name, int* decodes)
{
    if (!table)
        return QImage();
    const QByteArray wanted = name.toUtf8();
    for (const EmbeddedImage* row = table; row->data; ++row) {
        if (!row->name || wanted != row->name)
            continue;
        if (decodes)
            ++*decodes;
        const QByteArray pixels = qUncompress(row->data, row->compressed);
        if (row->depth != 32 || row->width <= 0 || row->height <= 0
            || pixels.size() != qsizetype(row->width) * row->height * 4)
            return QImage();
        // Decoding a line of words at a time makes an image of its own: nothing refers to the
        // temporary pixels.
        QImage image(row->width, row->height, row->alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (image.isNull())
            return QImage();
        const uchar* source = reinterpret_cast<const uchar*>(pixels.constData());
        const qsizetype lineBytes = qsizetype(row->width) * 4;
        for (int y = 0; y < row->height; ++y)
            qFromBigEndian<quint32>(source + y * lineBytes, row->width, image.scanLine(y));
        return image;
    }
    return QImage();
}
