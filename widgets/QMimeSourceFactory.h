#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>

#include <memory>

// One named image as an image source hands it out.
class QMimeSource
{
public:
    explicit QMimeSource(const QImage& image) : m_image(image) {}
    const QImage& image() const { return m_image; }

private:
    QImage m_image;
};

// The process-wide source of named images. A factory answers the images stored in it; the default
// factory, once it has none of its own, asks the factories added to it in turn, so every library
// that adds its factory serves its images to every widget of the process by name.
class QMimeSourceFactory
{
public:
    QMimeSourceFactory();
    virtual ~QMimeSourceFactory();
    QMimeSourceFactory(const QMimeSourceFactory&) = delete;
    QMimeSourceFactory& operator=(const QMimeSourceFactory&) = delete;

    // The source stored under name; for the default factory, otherwise the first answer of the
    // added factories. Null when nobody knows the name.
    virtual const QMimeSource* data(const QString& name) const;

    // Stores image under name, replacing what was stored; a null image removes the name.
    void setImage(const QString& name, const QImage& image);

    // Factories added are asked in the order they were added; adding one twice keeps one entry.
    // The caller keeps ownership and removes the factory before deleting it.
    void addFactory(QMimeSourceFactory* factory);
    void removeFactory(QMimeSourceFactory* factory);

    static QMimeSourceFactory* defaultFactory();

private:
    QHash<QString, std::shared_ptr<QMimeSource>> m_stored;
    QList<QMimeSourceFactory*> m_factories;
};

// The image the default factory has under name as a pixmap; null when unknown.
QPixmap fromMimeSource(const QString& name);
