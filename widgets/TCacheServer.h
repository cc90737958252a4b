#pragma once

#include <QMap>
#include <QMutex>
#include <QString>

class TCachedData;

// A per-window image cache that a window class may mix in beside its widget class. Its caption
// (the window title) also prefixes the keys under which the dials of the window keep their
// background pictures in Qt's pixmap cache; without a caption nothing is cached. The map owns the
// records put into it.
class TCacheServer {
public:
    TCacheServer() = default;
    ~TCacheServer();

    TCacheServer(const TCacheServer&) = delete;
    TCacheServer& operator=(const TCacheServer&) = delete;

    // The record the caller uses from then on for `key`: so far the offered one, unshared.
    TCachedData* insert(const QString& key, TCachedData* data);

private:
    QMutex m_lock;
    QMap<QString, TCachedData*> m_cache;
};
