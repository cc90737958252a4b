// The Qt-side object's life cycle and its workspace. The document base, the save prompt and the
// dirty flags are in PirelQObjDocuments.cpp, import files in PirelQObjImportFiles.cpp, banks,
// voices, the edit buffer, compare, clipboard and monitor in PirelQObjVoiceLibrary.cpp, bulk
// requests, paced sends and their progress in PirelQObjTransfers.cpp, and what other threads hand
// to the GUI thread in PirelQObjEvents.cpp.

#include "PirelQObj.h"

#include "PirelIMemAPI.h"

#include <CSynthMemory.h>
#include <NS_Utilities.h>
#include <NativeParamsHelper.h>

#include <QMdiArea>
#include <QTimer>
#include <QWidget>

PirelIMemAPIQObject::PirelIMemAPIQObject(PirelIMemAPI* api)
    : QObject(nullptr)
    , m_pMemAPI(api)
{
    m_pBulkTimer = new QTimer(this);
    m_pBulkTimer->setSingleShot(true);
    if (!connect(m_pBulkTimer, SIGNAL(timeout()), this, SLOT(bulkTimer())))
        qWarning("PirelIMemAPIQObject: the bulk timer could not be connected");
    if (api && api->synthMemory())
        api->synthMemory()->connectRemoteNotifier(this, SLOT(internalOpenGuiWindow(int,int,int)));
    m_pNativeParams = new NativeParamsHelper;
    m_bulkInterval = getTransmitInterval();
}

// The name observers themselves are children and go with this object.
PirelIMemAPIQObject::~PirelIMemAPIQObject()
{
    delete[] m_normalNameObservers;
    delete[] m_drumNameObservers;
    delete[] m_pluginNameObservers;
    delete m_pNativeParams;
}

QWidget* PirelIMemAPIQObject::mainWidget() const
{
    PirelIMemAPI* api = memAPI();
    if (!api || !NS_Utilities::mainThreadRunning())
        return nullptr;
    return api->MAPI_workspace(nullptr);
}

QWidget* PirelIMemAPIQObject::topLevelWidget() const
{
    QWidget* workspace = mainWidget();
    return workspace ? workspace->window() : nullptr;
}
