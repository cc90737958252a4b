#include "EmbeddedImage.h"

#include <QByteArray>
#include <QtEndian>

#include <memory>

const EmbeddedImage* findEmbeddedRow(const EmbeddedImage* table, const QString& name)
{
    if (!table)
        return nullptr;
    const QByteArray wanted = name.toUtf8();
    for (const EmbeddedImage* row = table; row->data; ++row) {
        if (row->name && wanted == row->name)
            return row;
    }
    return nullptr;
}

QImage decodeEmbeddedRow(const EmbeddedImage& row)
{
    auto pixels = std::make_unique<QByteArray>(qUncompress(row.data, row.compressed));
    if (row.depth != 32 || row.width <= 0 || row.height <= 0 || pixels->size() != qsizetype(row.width) * row.height * 4)
        return QImage();
    // The words are turned to the machine's order where they were inflated, and the image takes
    // that buffer as its own (it deletes it with its last copy): nothing refers to the library's
    // data, and the pixels are written to fresh memory once, not twice.
    quint32* words = reinterpret_cast<quint32*>(pixels->data());
    const qsizetype count = pixels->size() / 4;
    for (qsizetype i = 0; i < count; ++i)
        words[i] = qFromBigEndian(words[i]);
    QImage image(reinterpret_cast<uchar*>(words), row.width, row.height, qsizetype(row.width) * 4,
                 row.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32,
                 [](void* buffer) { delete static_cast<QByteArray*>(buffer); }, pixels.get());
    if (image.isNull())
        return QImage();
    pixels.release();
    return image;
}

QImage findEmbeddedImage(const EmbeddedImage* table, const QString& name, int* decodes)
{
    const EmbeddedImage* row = findEmbeddedRow(table, name);
    if (!row)
        return QImage();
    if (decodes)
        ++*decodes;
    return decodeEmbeddedRow(*row);
}
