#pragma once

#include <CPrmCtrl.h>
#include <CSynthMemory.h>
#include <PirelIMemAPI.h>
#include <PirelQObj.h>

#include "MapFixture.h"
#include "RecordingPortProxy.h"
#include "RecordingUserReporter.h"
#include "TempModuleDir.h"

#include <QCoreApplication>
#include <QString>

// The whole core as the host meets it: the real memory-API object from the factory, built on a
// copy of the shipped data in a module folder of its own, with a recording port on port 0 of both
// maps. Needs a running application; the object is released before the port goes.
class ShippedMemAPI {
public:
    explicit ShippedMemAPI(const QString& dataFolder)
        : m_installed(installModuleTree(m_dir, dataFolder))
    {
        IUnknown* factory = MemAPI_Factory();
        void* object = nullptr;
        factory->QueryInterface(CFUUIDGetUUIDBytes(IMemAPIInterfaceID()), &object);
        factory->Release();
        m_api = static_cast<PirelIMemAPI*>(static_cast<IMemAPI*>(object));
        // Until the ports are associated through the object, the maps get the port directly.
        if (multi())
            multi()->SetMIDI(&port, 0);
        if (voice())
            voice()->SetMIDI(&port, 0);
    }
    ~ShippedMemAPI()
    {
        if (m_api)
            m_api->Release();
    }

    ShippedMemAPI(const ShippedMemAPI&) = delete;
    ShippedMemAPI& operator=(const ShippedMemAPI&) = delete;

    // Both maps were built from the shipped data without a report.
    bool ready() const
    {
        return m_installed && m_api && multi() && voice() && m_reporter.criticals.isEmpty();
    }

    PirelIMemAPI* api() const { return m_api; }
    PirelIMemAPIQObject* qobject() const { return m_api ? m_api->qself() : nullptr; }
    CSynthMemory* memory() const { return m_api ? m_api->synthMemory() : nullptr; }
    CPrmCtrl* multi() const { return memory() ? memory()->GetMultiPrmCtrl() : nullptr; }
    CPrmCtrl* voice() const { return memory() ? memory()->GetVoicePrmCtrl() : nullptr; }
    const TempModuleDir& dir() const { return m_dir; }

    // What both maps sent, in order.
    RecordingPortProxy port;

private:
    TempModuleDir m_dir;
    RecordingUserReporter m_reporter;
    bool m_installed = false;
    PirelIMemAPI* m_api = nullptr;
};
