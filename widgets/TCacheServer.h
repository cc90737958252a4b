#pragma once

#include <QMap>
#include <QMutex>
#include <QString>

#include <cstdint>

// A record that widgets of one name can share through a window's TCacheServer: the first widget
// offers it, every later one takes that first record instead of its own.
class TCachedData {
public:
    TCachedData() = default;
    virtual ~TCachedData();

    TCachedData(const TCachedData&) = delete;
    TCachedData& operator=(const TCachedData&) = delete;

    // How many widgets took the record from a cache.
    int32_t useCount = 0;
    // The name the record is cached under; null once it is in a cache or can never be.
    QString cacheKey;
};

// A per-window image cache that a window class may mix in beside its widget class. Its caption
// (the window title) also prefixes the keys under which the dials of the window keep their
// background pictures in Qt's pixmap cache; without a caption nothing is cached. The map owns the
// records put into it and frees them with the window.
class TCacheServer {
public:
    TCacheServer() = default;
    ~TCacheServer();

    TCacheServer(const TCacheServer&) = delete;
    TCacheServer& operator=(const TCacheServer&) = delete;

    // The record the caller uses from then on for `key`: the one already cached under it (the
    // offered record is deleted), else the offered one, now cached. Its use count is raised. Null
    // for a null record.
    TCachedData* insert(const QString& key, TCachedData* data);

private:
    QMutex m_lock;
    QMap<QString, TCachedData*> m_cache;
};
