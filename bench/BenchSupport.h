#pragma once

#include <TMIDIProxyInOut.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdint>

// Shared helpers of the benchmarks: a module folder holding a fresh copy of the shipped data,
// port proxies that cost next to nothing, and a receiver for the boxes the core shows, so that nothing in a timed loop waits on a user or a host.

// The folder holding WQEditor/ whose data the benchmarks read: VORN_MODULE_DIR when it is set,
// else the repository's data/ folder.
QString shippedModuleFolder();

// The widgets need an application; the benchmark program has none of its own. Makes one
// (offscreen) unless there is one.
void ensureApplication();
// Ends the application ensureApplication made, if it made one; main does, before returning.
void endApplication();

// A new temporary module folder with a copy of every file of `source`, made the module folder
// of the process for its lifetime. The definition cache keeps every path it has read for the
// life of the process, so a folder of new paths is the only way to make the core read its
// definition files again.
class ModuleCopy {
public:
    explicit ModuleCopy(const QString& source = shippedModuleFolder());
    ~ModuleCopy();

    ModuleCopy(const ModuleCopy&) = delete;
    ModuleCopy& operator=(const ModuleCopy&) = delete;

    // False when the copy could not be made (or the source held no file).
    bool ok() const { return m_ok; }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

// A port proxy that takes every message at the cost of one copy into a fixed buffer; with
// `keepAll` it also keeps every message in order (used to capture a dump, never while timing).
class CapturePort : public TMIDIProxyInOut {
public:
    bool keepAll = false;
    QList<QByteArray> written;
    int64_t count = 0;
    int lastLength = 0;
    uint8_t last[512] = {};

    int read(int length, const void* data, bool sysex, bool channelMessage) override;
    int write(int length, const void* data) override;
    QUuid portIdentity(int direction) override;
    int selectPorts(const QUuid* identifiers, int index) override;
    void setReceiveChannelMessages(bool receive) override;
    bool receiveChannelMessages() override;
};

