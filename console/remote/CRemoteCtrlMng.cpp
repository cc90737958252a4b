#include "CRemoteCtrlMng.h"

#include <CPrmCtrl.h>
#include <UserReporter.h>

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>

namespace {

// The key whose LED tells the user that the surface edits the instrument.
constexpr int kRemoteOnKey = 41;
// The part table starts with the instrument's own idea of a fresh part.
constexpr PART_INFO kFreshPart{0, 127, 400, 0};
constexpr int kMasterFaderStart = 508;

} // namespace

int MessageBox(QWidget*, QString caption, QString text)
{
    // Tools without an application object (benchmarks, fuzz targets, the map builder) have
    // nobody to show a box to.
    if (QCoreApplication::instance())
        UserReporter::instance()->postWarning(caption, text, QStringLiteral("OK"));
    return 0;
}

CRemoteCtrlMng::CRemoteCtrlMng()
    : QObject(nullptr)
{
    // Timer ticks are delivered by the GUI event loop, whatever thread builds the maps.
    QCoreApplication* app = QCoreApplication::instance();
    if (app && thread() != app->thread())
        moveToThread(app->thread());
    CreateTicker();
}

CRemoteCtrlMng::~CRemoteCtrlMng()
{
    // Before the manager's own lock: a tick in progress holds the ticker's link and then this lock.
    DisposeTicker();
    QMutexLocker locker(&m_lock);
    // The surface shows that nobody edits through it any more.
    if (Working() && m_surfaceReady == 1)
        SendLedMsg(kRemoteOnKey, 0);
    ReleaseTables();
}

void CRemoteCtrlMng::InitSet(CPrmCtrl* map, unsigned long deviceType, QString folder)
{
    QMutexLocker locker(&m_lock);
    m_pPrmCtrl = map;
    m_deviceType = deviceType;
    m_voiceBanks = nullptr;
    m_folder = folder;
    m_surfaceReady = 1;
    m_remoteOn = 1;
    m_plugInMode = 0;

    // The readers fill their tables from empty; a settings reset must not find the old ones.
    ReleaseTables();
    m_definitionRead = false;
    if (MakeList(folder) != 1) {
        MessageBox(nullptr, QStringLiteral("RemoteCtrl-MakeList"), QStringLiteral("ERROR"));
        // A failed reset leaves no timer of the definition before it running.
        StartTickTimer();
        return;
    }
    m_definitionRead = true;

    // In a host the surface waits for its remote-on key.
    if (map && map->GetHostNotifyFlag()) {
        m_plugInMode = 1;
        m_surfaceReady = 0;
        m_remoteOn = 0;
    }

    m_modifierAllArmed = 0;
    m_bank = 0;
    m_previousBank = 0;
    m_selectedChannel = 0;
    m_fadersResend = 0;
    m_soloMode = 0;

    if (8 * m_bankGroups > 0)
        m_parts.assign(size_t(8 * m_bankGroups), kFreshPart);

    m_masterSoloLed = 127;
    m_masterMuteLed = 127;
    m_masterFader = kMasterFaderStart;
    m_masterMoved = 0;

    m_cCurrentTreeRoute.fill(0);
    TreeRouteRestore();
    m_faderDisplay = 0;
    m_displayMode = 0;
    ClearLcdOverField();
    m_pushCounters.fill(0);

    if (m_surfaceReady == 1) {
        SendInitMsg();
        ResetFaderValue();
        RenewalAllFader();
        RedrawLcdPage();
        SendCurrentWindowMsg();
    }

    StartTickTimer();
}

void CRemoteCtrlMng::ReleaseTables()
{
    DeleteWindowList();
    m_faderAddresses.clear();
    m_masterFaderAddress = QByteArray();
    m_keyOnJumps.clear();
    m_windowTree.clear();
    m_windowFormats.clear();
    m_dispStyles.clear();
    m_bitMasks.clear();

    m_initMessages.clear();
    m_keys.clear();
    m_faders.clear();
    m_encoders.clear();
    m_lcdCells.clear();
    m_knobCombinations.clear();
    for (auto& list : m_categories)
        list.clear();
    m_parts.clear();
    m_lastChanged = nullptr;
}

void CRemoteCtrlMng::DeleteWindowList()
{
    m_windows.clear();
}

int CRemoteCtrlMng::SurfaceReady() const
{
    QMutexLocker locker(&m_lock);
    return m_surfaceReady;
}

int CRemoteCtrlMng::RemoteOn() const
{
    QMutexLocker locker(&m_lock);
    return m_remoteOn;
}

int CRemoteCtrlMng::PlugInMode() const
{
    QMutexLocker locker(&m_lock);
    return m_plugInMode;
}

std::vector<PART_INFO> CRemoteCtrlMng::Parts() const
{
    QMutexLocker locker(&m_lock);
    return m_parts;
}

int CRemoteCtrlMng::MasterFader() const
{
    QMutexLocker locker(&m_lock);
    return m_masterFader;
}

void CRemoteCtrlMng::SetVoiceBanks(CVoiceBanks* banks)
{
    QMutexLocker locker(&m_lock);
    m_voiceBanks = banks;
}

CVoiceBanks* CRemoteCtrlMng::VoiceBanks() const
{
    QMutexLocker locker(&m_lock);
    return m_voiceBanks;
}
