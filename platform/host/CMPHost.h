#pragma once

#include "IMIDIBackend.h"
#include "MPInterfaces.h"
#include "OleInterfaces.h"

#include <QMutex>
#include <QString>
#include <QUuid>
#include <QVector>

#include <atomic>
#include <memory>

// The host's side of the port services, for the fake host of the tests and for a host program:
// the port list, the port use, the client information and the connection-point container (with
// the one point of the notification sinks), as one counted object over a MIDI backend. Its
// IUnknown answers the four interfaces it offers. It answers every call without calling back into
// its client (an advise asks the sink only for its sink interface), so a client may call it under a
// lock of its own. Counted: a new host has one reference, the last Release deletes it.
class CMPHost : public IMPPortList, public IMPPortUse, public IMPClientInfo, public IConnectionPointContainer {
public:
    explicit CMPHost(std::shared_ptr<IMIDIBackend> backend);

    // What the host hands to MPConnect as its IUnknown.
    IUnknown* unknown() { return static_cast<IMPPortList*>(this); }
    const std::shared_ptr<IMIDIBackend>& backend() const { return m_backend; }

    int32_t QueryInterface(CFUUIDBytes interfaceId, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    // The backend's ports of one direction; the names and the array come from malloc and belong
    // to the caller. 0x80000003 without a list.
    int32_t MPGetPorts(bool output, tagMPPORTLIST* list) override;

    // Kept for the host's other clients; the component never calls them.
    int32_t MPPortUseReserved1() override;
    int32_t MPPortUseReserved2() override;
    int32_t MPPortUseReserved3() override;
    int32_t MPPortUseReserved4() override;
    // Acquire records that the client (object and index) uses a listed port; change moves the
    // client's use of that port's direction to it; release ends the client's use of the port.
    // 0x80000008 for a port that is not listed (acquire, change) or not in the client's use
    // (release), 0x80000003 for another operation.
    int32_t MPUsePort(uint32_t operation, CFUUIDBytes port, const uint16_t* suffix, CFUUIDBytes clientClass,
                      IUnknown* client, int32_t clientIndex) override;

    // One port in a client's use, as the host keeps it.
    struct PortUse {
        QUuid port;
        bool output = false;
        // Null when the client gave none.
        QString suffix;
        QUuid clientClass;
        IUnknown* client = nullptr;
        int32_t clientIndex = 0;
    };
    QVector<PortUse> portsInUse() const;

    // Not used by the component: null and 0x80000001.
    int32_t EnumConnectionPoints(void** enumerator) override;
    // The point of IMPNotificationSink (with a reference); any other identifier 0x80000004 and null.
    int32_t FindConnectionPoint(CFUUIDBytes interfaceId, IConnectionPoint** point) override;

    // Sends the message to every advised sink, one call each, outside the host's locks (a sink may
    // advise or unadvise while it is told); answers how many were told.
    int notify(const tagMPMSG& message);
    int adviseCount() const;

protected:
    virtual ~CMPHost();

    // What the point's Advise and Unadvise do. Advise asks the sink for IMPNotificationSink
    // (0x80000004 when it has none) and keeps that with a reference under a new non-zero cookie;
    // 0x80000003 for a null sink or cookie pointer. Unadvise gives it back; 0x80000008 for a
    // cookie that is not advised.
    virtual int32_t adviseSink(IUnknown* sink, uint32_t* cookie);
    virtual int32_t unadviseSink(uint32_t cookie);
    // One notification to one sink.
    virtual void deliverNotification(IMPNotificationSink* sink, const tagMPMSG& message);

private:
    class ConnectionPoint;
    friend class ConnectionPoint;

    // The direction that lists the port: 0 input, 1 output, -1 none.
    int directionOf(const QUuid& port) const;

    std::atomic<uint32_t> m_cRef{1};
    std::shared_ptr<IMIDIBackend> m_backend;
    mutable QMutex m_lock;
    QVector<PortUse> m_inUse;
    ConnectionPoint* m_pPoint;
    struct Advised {
        uint32_t cookie;
        IMPNotificationSink* sink;
    };
    QVector<Advised> m_advised;
    uint32_t m_lastCookie = 0;
};
