/*
 * Brings up the whole editor once per process so that every fuzz input can start from the same
 * state. The constructor builds an offscreen QApplication, a copy of the module folder and
 * settings redirected to a scratch folder. It then creates the component from the plug-in factory,
 * connects it to a FakeHost over two loopback pairs, and snapshots both parameter maps, the device
 * number and the preferences stream. restore() replays those snapshots under the memory API lock
 * and clears the host's logs; serveGuiThread drains posted and deferred-delete events in between.
 */
#include "FuzzComponent.h"

#include <CPrmCtrl.h>
#include <CSynthMemory.h>
#include <CompIMPInitialise.h>
#include <EditorIPrefsQuery.h>
#include <HostIdentifiers.h>
#include <NS_Utilities.h>
#include <PirelIMemAPI.h>
#include <PirelQObj.h>
#include <ResultCodes.h>
#include <TInputOutput.h>

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace FuzzSupport {

namespace {

// Aborts rather than returning, so a broken setup stops the fuzzer instead of running inputs
// against a half-built editor.
[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz: the editor could not be brought up: %s\n", what);
    std::abort();
}

} // namespace

ComponentBench& ComponentBench::instance(const QString& tree)
{
    // Never destroyed: the component's teardown needs the event loop that a fuzz run's exit
    // no longer serves.
    static ComponentBench* bench = new ComponentBench(tree);
    // tree matters only on the first call; later calls return the existing bench whatever they
    // pass.
    return *bench;
}

ComponentBench::ComponentBench(const QString& tree)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because QApplication keeps references to argc and argv for its whole lifetime.
    static int argc = 1;
    static char name[] = "vorn-fuzz";
    static char* argv[] = {name, nullptr};
    m_app = std::make_unique<QApplication>(argc, argv);

    m_folder = installModuleFolder(tree);
    if (m_folder.isEmpty())
        fail("no module folder");
    // In shared memory when there is some: every settings file written is synced to its disk.
    // Removed when the process ends normally.
    static QTemporaryDir settingsFolder(QFileInfo(scratchPath(QString())).path()
                                        + QStringLiteral("/vorn-fuzz-settings-XXXXXX"));
    const QString settings = settingsFolder.path();
    // Both native and INI user-scope settings point at the scratch folder, so the component's
    // stored settings are read and written there.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings);
    // The component's own folder holds no add-on: only the host side and the memory API run.
    const QString product = QDir(m_folder).filePath(QStringLiteral("component"));
    QDir().mkpath(product);
    NS_Utilities::setModuleFolderOverride(QString::fromLatin1(CompIMPInitialise::kBundleIdentifier), product);

    m_host = std::make_unique<FakeHost>();
    CompIMPInitialise::setMemAPIFactory(nullptr);
    m_component = dynamic_cast<CompIMPInitialise*>(MyFactoryFunction(kCFAllocatorDefault, IMPInitialiseInterfaceID()));
    if (!m_component)
        fail("no component");
    uint32_t flags = 0x40;
    if (m_component->MPConnect(m_host->unknown(), m_host->output(), MPINIT_DEFAULT, 0, &flags) != ResultCodes::kSuccess)
        fail("no connection");
    if (!api() || !api()->synthMemory() || !q())
        fail("no memory API");
    m_host->loopback().pair(CLoopbackMIDIBackend::kOutput1, QUuid());
    m_host->loopback().pair(CLoopbackMIDIBackend::kOutput2, QUuid());
    const QUuid tone[2] = {CLoopbackMIDIBackend::kInput1, CLoopbackMIDIBackend::kOutput1};
    const QUuid surface[2] = {CLoopbackMIDIBackend::kInput2, CLoopbackMIDIBackend::kOutput2};
    m_component->inputOutput(0)->selectPorts(tone, 0);
    m_component->inputOutput(1)->selectPorts(surface, 1);
    if (!m_host->attach(static_cast<IMPInitialise*>(m_component)))
        fail("no event filter");
    // Flushing and draining here lets connection-time work finish before the snapshots are taken.
    m_host->flushAll();
    serveGuiThread();

    CSynthMemory* memory = api()->synthMemory();
    m_multi = std::make_unique<MapSnapshot>(memory->GetMultiPrmCtrl());
    m_voice = std::make_unique<MapSnapshot>(memory->GetVoicePrmCtrl());
    m_device = memory->GetMultiPrmCtrl()->GetDeviceNo();
    // Failure aborts, since restore would otherwise have no preferences to read back.
    QDataStream out(&m_prefs, QIODevice::WriteOnly);
    if (prefs()->writeToStream(out) != ResultCodes::kSuccess)
        fail("preferences not written");
    // Cleared last, so the first input sees none of the bring-up traffic.
    m_host->clearLogs();
    m_host->loopback().clearSent();
}

PirelIMemAPI* ComponentBench::api() const
{
    return static_cast<PirelIMemAPI*>(m_component->memAPI());
}

PirelIMemAPIQObject* ComponentBench::q() const
{
    return api() ? api()->qself() : nullptr;
}

EditorIPrefsQuery* ComponentBench::prefs() const
{
    return m_component->prefs();
}

void ComponentBench::serveGuiThread()
{
    QCoreApplication::sendPostedEvents();
    // The second call names DeferredDelete explicitly, so objects scheduled with deleteLater are
    // destroyed now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ComponentBench::restore()
{
    serveGuiThread();
    // Posted events are drained first so that nothing queued earlier lands after the restore; the
    // maps are written while the memory API is locked.
    api()->MAPI_lock(true);
    m_multi->restore();
    m_voice->restore();
    CSynthMemory* memory = api()->synthMemory();
    // Both maps get the device number read from the multi map at bring-up.
    memory->GetMultiPrmCtrl()->SetDeviceNo(m_device);
    memory->GetVoicePrmCtrl()->SetDeviceNo(m_device);
    api()->MAPI_lock(false);
    QDataStream in(m_prefs);
    // A preferences stream that no longer reads back aborts, as later inputs would not start from
    // a known state.
    if (prefs()->readFromStream(in) != ResultCodes::kSuccess)
        std::abort();
    m_host->clearLogs();
    m_host->loopback().clearSent();
}

} // namespace FuzzSupport
