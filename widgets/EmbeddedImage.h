#pragma once

#include "QMimeSourceFactory.h"

#include <QImage>
#include <QRgb>
#include <QString>

#include <atomic>
#include <future>
#include <map>
#include <system_error>

// Images carried inside a library, compressed, and served by name through the default image
// source while the library is loaded. Each library has a generated table of these rows, ended by
// a row of zeros, and instantiates the source below for it under its own names.
struct EmbeddedImage
{
    int width;
    int height;
    int depth; // 32 in every row
    const unsigned char* data; // 4-byte big-endian length, then zlib of big-endian 0xAARRGGBB words
    int compressed; // bytes of data, the length prefix included
    int numColors; // 0: no colour table
    const QRgb* colorTable;
    bool alpha;
    const char* name; // UTF-8, compared case-sensitively
};

// The image of the first row named exactly name, decoded into an image of its own
// (Format_ARGB32 for alpha rows, Format_RGB32 otherwise); a null image when no row has the name
// or the row's data do not hold its pixels. Counts every decode in decodes when given.
QImage findEmbeddedImage(const EmbeddedImage* table, const QString& name, int* decodes = nullptr);
// Its two steps: the first row named exactly name (null: none), and that row's image (null when
// its data do not hold its pixels), which any thread may decode.
const EmbeddedImage* findEmbeddedRow(const EmbeddedImage* table, const QString& name);
QImage decodeEmbeddedRow(const EmbeddedImage& row);

// One library's image source over its table: stores each image it decodes, so every name is
// decoded once for as long as the source lives. Used on the GUI thread.
template <const EmbeddedImage* Table>
class TEmbeddedImageFactory : public QMimeSourceFactory
{
public:
    const QMimeSource* data(const QString& name) const override
    {
        const QMimeSource* stored = QMimeSourceFactory::data(name);
        if (stored || name.isNull())
            return stored;
        QImage image;
        const auto ahead = m_ahead.find(name);
        if (ahead != m_ahead.end()) {
            image = ahead->second.get();
            m_ahead.erase(ahead);
        } else {
            image = findEmbeddedImage(Table, name, &lookupDecodes());
        }
        if (image.isNull())
            return nullptr;
        // Storing is what a lookup is for; the source stays const to those who ask.
        const_cast<TEmbeddedImageFactory*>(this)->setImage(name, image);
        return QMimeSourceFactory::data(name);
    }

    // Starts decoding the image of that name on a thread of its own, unless it is stored or on its
    // way already; the first lookup of the name waits for it and stores it. For a window about to
    // be made: its largest picture decodes while its widgets are built. The source waits for what
    // is on its way when it goes.
    void decodeAhead(const QString& name)
    {
        if (name.isNull() || m_ahead.count(name) || QMimeSourceFactory::data(name))
            return;
        const EmbeddedImage* row = findEmbeddedRow(Table, name);
        if (!row)
            return;
        try {
            // Counted once decoded: a source that has gone has seen its decodes to their end.
            m_ahead.emplace(name, std::async(std::launch::async, [row] {
                QImage image = decodeEmbeddedRow(*row);
                ++aheadDecodes();
                return image;
            }));
        } catch (const std::system_error&) {
            return; // no thread to be had: the lookup decodes it
        }
    }

    // Images decoded from this table so far, by any source over it: those a lookup decoded and
    // those decoded ahead that have come to their end.
    static int decodes() { return lookupDecodes() + aheadDecodes().load(); }

private:
    static int& lookupDecodes()
    {
        static int count = 0;
        return count;
    }
    static std::atomic<int>& aheadDecodes()
    {
        static std::atomic<int> count{0};
        return count;
    }

    // Images on their way, by name (a future of std::async waits for its thread when it goes).
    mutable std::map<QString, std::future<QImage>> m_ahead;
};

// Registration of one library's source with the default factory: init adds one source and does
// nothing while one is added; cleanup removes and deletes it and does nothing without one.
template <typename Factory>
class TEmbeddedImageRegistration
{
public:
    static void init()
    {
        if (s_factory)
            return;
        s_factory = new Factory;
        QMimeSourceFactory::defaultFactory()->addFactory(s_factory);
    }

    static void cleanup()
    {
        if (!s_factory)
            return;
        QMimeSourceFactory::defaultFactory()->removeFactory(s_factory);
        delete s_factory;
        s_factory = nullptr;
    }

    static Factory* factory() { return s_factory; }

private:
    static inline Factory* s_factory = nullptr;
};

// Runs a library's image registration while the library is loaded: a static object of this type
// in the library registers at load and removes at unload.
class EmbeddedImagesWhileLoaded
{
public:
    EmbeddedImagesWhileLoaded(void (*init)(), void (*cleanup)()) : m_cleanup(cleanup) { init(); }
    ~EmbeddedImagesWhileLoaded() { m_cleanup(); }
    EmbeddedImagesWhileLoaded(const EmbeddedImagesWhileLoaded&) = delete;
    EmbeddedImagesWhileLoaded& operator=(const EmbeddedImagesWhileLoaded&) = delete;

private:
    void (*m_cleanup)();
};

// Names one library's source and its registration as the library calls them:
// MimeSourceFactory_<library>, qInitImages_<library>() and qCleanupImages_<library>(),
// qDecodedImages_<library>(), the number of images decoded from the table so far, and
// qDecodeImageAhead_<library>(name), decodeAhead on the registered source (none: nothing). The table
// and the source stay private to the library, so libraries with tables of the same names never
// answer for each other.
#define VORN_EMBEDDED_IMAGES(library, table)                                                       \
    namespace {                                                                                    \
    class MimeSourceFactory_##library : public TEmbeddedImageFactory<table>                        \
    {                                                                                              \
    };                                                                                             \
    }                                                                                              \
    void qInitImages_##library() { TEmbeddedImageRegistration<MimeSourceFactory_##library>::init(); } \
    void qCleanupImages_##library() { TEmbeddedImageRegistration<MimeSourceFactory_##library>::cleanup(); } \
    int qDecodedImages_##library() { return MimeSourceFactory_##library::decodes(); }           \
    void qDecodeImageAhead_##library(const QString& name)                                        \
    {                                                                                              \
        if (auto* source = TEmbeddedImageRegistration<MimeSourceFactory_##library>::factory())     \
            source->decodeAhead(name);                                                             \
    }
