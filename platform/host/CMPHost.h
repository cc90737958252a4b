#pragma once

#include "IMIDIBackend.h"
#include "MPInterfaces.h"

#include <QMutex>
#include <QString>
#include <QUuid>
#include <QVector>

#include <atomic>
#include <memory>

// The host's side of the port services, for the fake host of the tests and for a host program:
// the port list, the port use and the client information, as one counted object over a MIDI
// backend. Its IUnknown answers the three interfaces it offers. It answers every call without
// calling back into its client, so a client may call it under a lock of its own. Counted: a new
// host has one reference, the last Release deletes it.
class CMPHost : public IMPPortList, public IMPPortUse, public IMPClientInfo {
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

protected:
    virtual ~CMPHost();

private:
    // The direction that lists the port: 0 input, 1 output, -1 none.
    int directionOf(const QUuid& port) const;

    std::atomic<uint32_t> m_cRef{1};
    std::shared_ptr<IMIDIBackend> m_backend;
    mutable QMutex m_lock;
    QVector<PortUse> m_inUse;
};
