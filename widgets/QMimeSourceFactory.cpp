#include "QMimeSourceFactory.h"

QMimeSourceFactory::QMimeSourceFactory() = default;

QMimeSourceFactory::~QMimeSourceFactory() = default;

const QMimeSource* QMimeSourceFactory::data(const QString& name) const
{
    const auto it = m_stored.constFind(name);
    if (it != m_stored.constEnd())
        return it->get();
    // Only the default factory asks on: an added factory asks its base for its own stored images,
    // which must not turn back into the default's list.
    if (this != defaultFactory())
        return nullptr;
    for (const QMimeSourceFactory* factory : m_factories) {
        if (const QMimeSource* source = factory->data(name))
            return source;
    }
    return nullptr;
}

void QMimeSourceFactory::setImage(const QString& name, const QImage& image)
{
    if (image.isNull()) {
        m_stored.remove(name);
        return;
    }
    // A name given as a literal points into its library's constant data, which goes when that
    // library is unloaded while this source lives on: the stored name is a text of our own.
    m_stored.insert(QString(name.constData(), name.size()), std::make_shared<QMimeSource>(image));
}

void QMimeSourceFactory::addFactory(QMimeSourceFactory* factory)
{
    if (factory && factory != this && !m_factories.contains(factory))
        m_factories.append(factory);
}

void QMimeSourceFactory::removeFactory(QMimeSourceFactory* factory)
{
    m_factories.removeAll(factory);
}

QMimeSourceFactory* QMimeSourceFactory::defaultFactory()
{
    static QMimeSourceFactory factory;
    return &factory;
}

QPixmap fromMimeSource(const QString& name)
{
    const QMimeSource* source = QMimeSourceFactory::defaultFactory()->data(name);
    return source ? QPixmap::fromImage(source->image()) : QPixmap();
}
