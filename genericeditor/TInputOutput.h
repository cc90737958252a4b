#pragma once

#include <IMIDIPortAccessor.h>
#include <MPInterfaces.h>
#include <TMIDIProxyInOut.h>

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QUuid>

#include <atomic>
#include <cstdint>

class CompIMPInitialise;
class IMemAPI;

// The component's MIDI port proxy: towards the memory API the port pair of one index (0 the tone
// generator, 1 the control surface) that sends and receives bytes; towards the transport library
// and the setup dialog the host's ports of each direction with identifiers and names. It speaks to
// the host through the asynchronous output, the port list and the port use.
//
// The lists, maps and selections are read and changed from several threads (the GUI thread
// refreshes them, the host thread selects ports during a project load, the memory API writes from
// whichever thread it sends on, the input reads the port number), so they live under the proxy's
// own lock. That lock is a leaf of the component: under it the proxy calls neither the memory API
// nor the component and never sleeps; only the host's port calls run under it (our host answers
// them without calling back). Readers copy what they need under it.
class TInputOutput : public QObject, public TMIDIProxyInOut, public IMIDIPortAccessor {
    Q_OBJECT
public:
    // Takes the index (0 or 1) and reads the host's port lists at once.
    TInputOutput(CompIMPInitialise* owner, IMPAsyncOutput* output, int index);
    // Gives both ports back to the host (output first), frees the lists and releases the host's
    // port interfaces.
    ~TInputOutput() override;

    TInputOutput(const TInputOutput&) = delete;
    TInputOutput& operator=(const TInputOutput&) = delete;

    // Keeps the memory API (not counted) for reading and writing.
    void connect(IMemAPI& memAPI);

    // ---- TMIDIProxyInOut ---------------------------------------------------------------------------
    int read(int length, const void* data, bool sysex, bool channelMessage) override;
    int write(int length, const void* data) override;
    QUuid portIdentity(int direction) override;
    // `index` is the memory API's; the suffix and client index come from the proxy's own index.
    int selectPorts(const QUuid* identifiers, int index) override;
    void setReceiveChannelMessages(bool receive) override;
    bool receiveChannelMessages() override;
    // From the host's IMPOutputPacing; 0 for a host without it.
    int writeDelay(int length) override;
    void countWrites(WriteTally* tally) override;
    unsigned takeTally(WriteTally& tally) override;
    bool portAvailable(int direction) override;

    // ---- IMIDIPortAccessor -------------------------------------------------------------------------
    void Release() override;
    QUuid portIdentity(const QString& text, bool output) override;
    QString portName(const QUuid& identifier) override;
    int numberOfPlugs(bool output) override;
    QMap<QUuid, QString> plugs(bool output) override;

    // The host's number of the port selected for direction 0 (input) or 1 (output), copied under
    // the lock; 0 when none is selected, after a refresh, or for any other direction.
    uint32_t portNumber(int direction) const;

    // Reads both port lists anew. Every port number is 0 afterwards until the ports are selected
    // again. Sleeps 100 ms in all, outside the lock.
    void updatePortInformation();

    int index() const { return m_index; }

private:
    struct SelectedPort {
        uint32_t number = 0;
        QUuid identifier;
        bool connected = false;
    };

    // Under the lock: the port number of `identifier` in the direction's list; 0 when not listed.
    uint32_t referPort(const QUuid& identifier, int direction) const;
    // Under the lock: selects one direction's port, asking the host's port use when there is one.
    void selectPort(const QUuid& identifier, int direction);
    // Under the lock: gives the direction's port back to the host and forgets it.
    void releasePort(int direction);
    // Under the lock: frees the direction's list and empties its map.
    void clearPorts(int direction);
    int32_t usePort(uint32_t operation, const QUuid& identifier, bool withSuffix);

    CompIMPInitialise* m_pOwner;
    IMPAsyncOutput* m_pOutput;
    // Asked of the output once; null when the host does not offer it.
    IMPOutputPacing* m_pPacing = nullptr;
    const int m_index;
    std::atomic<IMemAPI*> m_pMemAPI{nullptr};
    std::atomic<bool> m_receiveChannelMessages{false};

    mutable QMutex m_lock;
    IMPPortList* m_pPortList = nullptr;
    IMPPortUse* m_pPortUse = nullptr;
    tagMPPORTLIST m_portList[2];
    SelectedPort m_selected[2];
    QMap<QUuid, QString> m_portMap[2];
};
