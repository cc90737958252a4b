// The saved window layout: which editor windows are open, where, with which private data, and
// their reopening.
//
// Threads: the host saves and loads its project on threads of its own, but widgets may be read
// only on the GUI thread. So the GUI thread keeps the records of its windows current (once the
// events that change them are handled) and a save elsewhere writes those. The reopening runs on
// the GUI thread without the memory API's lock, which it takes only to take a record off the
// list: an opening may wait for the component's mutex, which a host thread's connection holds
// while it waits for that lock.
#include "CUserInterfaceServer.h"

#include "CUserInterfaceServerHelpers.h"
#include "CompIMPInitialise.h"
#include "EditorIPrefsQuery.h"
#include "TBoundedVariantReader.h"
#include "TInputOutput.h"

#include <CAppServer.h>
#include <IEditorExtensions.h>
#include <IGenericEditorPluginInterface.h>
#include <ResultCodes.h>
#include <TMarshallEvent.h>

#include <QAbstractScrollArea>
#include <QBuffer>
#include <QDockWidget>
#include <QMutexLocker>

#include <cstdlib>

using namespace ResultCodes;
using namespace UIServerHelpers;

namespace {

// The snapshot is the server's own; it never leaves the process.
constexpr QDataStream::Version kSnapshotVersion = QDataStream::Qt_6_4;

constexpr unsigned kReopenModifiers = 0x200;

// Every kind of value a record or an editor's private data may hold.
const TBoundedVariantReader::Kinds kRecordKinds = TBoundedVariantReader::kScalars | TBoundedVariantReader::kStrings
                                                  | TBoundedVariantReader::kGeometry
                                                  | TBoundedVariantReader::kContainers;

// The extensions of a workspace window: on the window, else on the first child of a scrolling
// window's viewport.
IEditorExtensions* extensionsOf(QWidget* window)
{
    if (auto* extensions = dynamic_cast<IEditorExtensions*>(window))
        return extensions;
    auto* scrolling = qobject_cast<QAbstractScrollArea*>(window);
    if (!scrolling || !scrolling->viewport())
        return nullptr;
    const QList<QWidget*> children = scrolling->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    return children.isEmpty() ? nullptr : dynamic_cast<IEditorExtensions*>(children.first());
}

IPersistPrivateData* privateDataOf(QWidget* editor)
{
    if (auto* persist = dynamic_cast<IPersistPrivateData*>(editor))
        return persist;
    return extensionsOf(editor);
}

void writeEndMarker(QDataStream& stream)
{
    for (int value = 0; value < 4; ++value)
        stream << QVariant();
}

} // namespace

// ---- Records ------------------------------------------------------------------------------------

bool CUserInterfaceServer::editorWindowRecord(QWidget* editor, int instance, IGenericEditorPluginInterface* addOn,
                                              TWindowRecord& record)
{
    if (!editor || instance == 0 || !addOn)
        return false;
    {
        const Description description(addOn, instance, true);
        if (!description)
            return false;
        record.key = editorWindowKey(instance, description->classId);
    }
    const QWidget* frame = editor->parentWidget();
    record.geometry = QRect(frame ? frame->pos() : QPoint(0, 0), editor->size());
    // A dock window keeps a width of its own, which the editor inside may not fill.
    if (const auto* dock = qobject_cast<const QDockWidget*>(frame))
        record.geometry.setWidth(dock->width());
    record.privateData = QVariant();
    if (IPersistPrivateData* persist = privateDataOf(editor))
        persist->ppd_save(&record.privateData);
    record.windowState = uint((frame ? frame : editor)->windowState().toInt());
    return true;
}

void CUserInterfaceServer::writeEditorWindowRecord(QWidget* editor, int instance, IGenericEditorPluginInterface* addOn,
                                                   QDataStream& stream)
{
    TWindowRecord record;
    if (!editorWindowRecord(editor, instance, addOn, record))
        return;
    stream << QVariant(record.key) << QVariant(record.geometry) << record.privateData << QVariant(record.windowState);
}

QList<CUserInterfaceServer::TWindowRecord> CUserInterfaceServer::liveWindowRecords()
{
    QList<TWindowRecord> records;
    if (!m_pWorkspace)
        return records;
    const QList<QMdiSubWindow*> frames = m_pWorkspace->subWindowList(QMdiArea::StackingOrder);
    for (QMdiSubWindow* frame : frames) {
        QWidget* window = frame->widget();
        IEditorExtensions* extensions = window ? extensionsOf(window) : nullptr;
        // A minimized frame hides its editor itself; the window still counts as open.
        if (!extensions || frame->isHidden() || (window->isHidden() && !frame->isMinimized()))
            continue;
        IGenericEditorPluginInterface* addOn = nullptr;
        if (extensions->EX_module(&addOn) != kSuccess || !addOn)
            continue;
        const auto known = m_instances.find(window);
        const int instance = known != m_instances.end() ? std::abs(known->second) : 0;
        const Description description(addOn, instance, false);
        if (!description || (description->flags & GP_FLAG_COMMAND))
            continue;
        TWindowRecord record;
        if (editorWindowRecord(window, instance, addOn, record))
            records.append(record);
    }
    return records;
}

void CUserInterfaceServer::scheduleLayoutRefresh()
{
    if (m_layoutRefreshPending)
        return;
    m_layoutRefreshPending = true;
    QMetaObject::invokeMethod(this, &CUserInterfaceServer::refreshLayoutRecords, Qt::QueuedConnection);
}

void CUserInterfaceServer::refreshLayoutRecords()
{
    m_layoutRefreshPending = false;
    const MemAPILock lock(memAPI());
    QList<TWindowRecord> records = liveWindowRecords();
    const QMutexLocker kept(&m_layoutLock);
    m_currentRecords.swap(records);
}

// ---- Saving and loading -------------------------------------------------------------------------

int32_t CUserInterfaceServer::UI_saveLoadUIstate(bool load, QDataStream& stream)
{
    // While saved windows reopen, the layout is half built: nothing of it is written or replaced.
    if (m_reopening.load()) {
        if (!load)
            writeEndMarker(stream);
        return kSuccess;
    }
    if (load)
        loadLayout(stream);
    else
        saveLayout(stream);
    return kSuccess;
}

void CUserInterfaceServer::saveLayout(QDataStream& stream)
{
    QList<TWindowRecord> records;
    {
        const MemAPILock lock(memAPI());
        if (onGuiThread()) {
            records = liveWindowRecords();
            const QMutexLocker kept(&m_layoutLock);
            m_currentRecords = records;
        } else {
            const QMutexLocker kept(&m_layoutLock);
            records = m_currentRecords;
        }
    }
    for (const TWindowRecord& record : std::as_const(records))
        stream << QVariant(record.key) << QVariant(record.geometry) << record.privateData
               << QVariant(record.windowState);
    writeEndMarker(stream);
}

void CUserInterfaceServer::loadLayout(QDataStream& stream)
{
    QVariantList values;
    for (;;) {
        QVariant key;
        if (!TBoundedVariantReader::readVariant(stream, key, kRecordKinds) || !key.isValid()) {
            // The end marker's other three values go with it.
            QVariant dropped;
            for (int value = 0; value < 3 && stream.status() == QDataStream::Ok; ++value)
                TBoundedVariantReader::readVariant(stream, dropped, kRecordKinds);
            break;
        }
        QVariant rest[3];
        bool whole = true;
        for (QVariant& value : rest)
            whole = whole && TBoundedVariantReader::readVariant(stream, value, kRecordKinds);
        // A record cut short would reopen its window at a null rectangle.
        if (!whole)
            break;
        values << key << rest[0] << rest[1] << rest[2];
    }

    const MemAPILock lock(memAPI());
    EditorIPrefsQuery* prefs = m_pOwner ? m_pOwner->prefs() : nullptr;
    // The proxy stays while the lock is held.
    if (TInputOutput* tone = m_pOwner ? m_pOwner->inputOutput(0) : nullptr; tone && prefs) {
        const QUuid ports[2] = {prefs->getGUID(false), prefs->getGUID(true)};
        tone->selectPorts(ports, 0);
    }
    const QMutexLocker kept(&m_layoutLock);
    m_savedRecords.swap(values);
}

// ---- The snapshot -------------------------------------------------------------------------------

int32_t CUserInterfaceServer::UI_saveUIState()
{
    if (!onGuiThread())
        return kSuccess;
    m_pSnapshot.reset();
    if (m_reopening.load() || !QCoreApplication::instance() || !memAPI())
        return kSuccess;
    const MemAPILock lock(memAPI());
    if (!m_pWorkspace)
        return kSuccess;
    auto snapshot = std::make_unique<QBuffer>();
    snapshot->open(QIODevice::WriteOnly);
    {
        QDataStream stream(snapshot.get());
        stream.setVersion(kSnapshotVersion);
        stream.setByteOrder(QDataStream::BigEndian);
        UI_saveLoadUIstate(false, stream);
    }
    snapshot->close();
    m_pSnapshot = std::move(snapshot);
    return kSuccess;
}

int32_t CUserInterfaceServer::UI_loadUIState()
{
    // The snapshot belongs to the GUI thread, where the page's calls are posted.
    if (!onGuiThread())
        return kSuccess;
    if (m_pSnapshot && !m_pSnapshot->data().isEmpty()) {
        m_pSnapshot->open(QIODevice::ReadOnly);
        QDataStream stream(m_pSnapshot.get());
        stream.setVersion(kSnapshotVersion);
        stream.setByteOrder(QDataStream::BigEndian);
        UI_saveLoadUIstate(true, stream);
        m_pSnapshot->close();
    }
    m_pSnapshot.reset();
    // A show without a snapshot still reopens what a project load left, or the default editors
    // the first time.
    UI_triggerSavedUILoading(false);
    return kSuccess;
}

// ---- Reopening ----------------------------------------------------------------------------------

bool CUserInterfaceServer::UI_triggerSavedUILoading(bool force)
{
    bool saved = false;
    {
        const QMutexLocker kept(&m_layoutLock);
        saved = !m_savedRecords.isEmpty();
    }
    const bool wanted = (m_pOwner && m_pOwner->savedWindowsToReopen()) || force;
    if (!saved && !wanted)
        return saved;
    const int before = m_pendingReopens.fetch_add(1);
    if (onGuiThread()) {
        UI_reopenSavedEditorWindows();
    } else if (before == 0 && CAppServer::s_marshallDispatcher) {
        QCoreApplication::postEvent(CAppServer::s_marshallDispatcher,
                                    new TMarshallEvent(this, &CUserInterfaceServer::reopenCallback));
    }
    return saved;
}

void CUserInterfaceServer::reopenCallback(QObject* server)
{
    if (auto* ui = qobject_cast<CUserInterfaceServer*>(server))
        ui->UI_reopenSavedEditorWindows();
}

bool CUserInterfaceServer::UI_reopenSavedEditorWindows()
{
    // A reopening already running (its event processing lets posted requests in) takes whatever
    // was loaded meanwhile itself.
    if (!onGuiThread() || m_reopening.load())
        return false;
    const QPointer<CUserInterfaceServer> alive(this);
    bool answer = false;
    m_reopening = true;
    if (m_pWorkspace) {
        CAppServer::PrepareForBusyAction();
        if (m_pOwner)
            m_pOwner->clearSavedWindowsToReopen();
        bool emptyAtStart = true;
        {
            const MemAPILock lock(memAPI());
            const QMutexLocker kept(&m_layoutLock);
            emptyAtStart = m_savedRecords.isEmpty();
        }
        for (;;) {
            QVariant key, geometry, privateData;
            {
                const MemAPILock lock(memAPI());
                const QMutexLocker kept(&m_layoutLock);
                if (m_savedRecords.isEmpty())
                    break;
                key = m_savedRecords.takeFirst();
                geometry = m_savedRecords.isEmpty() ? QVariant() : m_savedRecords.takeFirst();
                privateData = m_savedRecords.isEmpty() ? QVariant() : m_savedRecords.takeFirst();
                // The window state is read back but not applied.
                if (!m_savedRecords.isEmpty())
                    m_savedRecords.removeFirst();
            }
            QRect rect = geometry.toRect();
            if (rect.height() == 1)
                rect.setHeight(100);
            // A record without a rectangle opens its window where any opening would, never at 0 by 0.
            const QRect* place = rect.isNull() ? nullptr : &rect;
            processPendingEvents();
            if (alive) {
                const QPointer<QWidget> editor = open_any_editor(key.toString(), place, kReopenModifiers);
                if (alive && editor) {
                    if (IPersistPrivateData* persist = privateDataOf(editor))
                        persist->ppd_load(&privateData);
                    if (editor)
                        processPendingEvents();
                }
            }
            answer = true;
            if (!alive)
                return answer;
        }
        if (emptyAtStart)
            open_any_editor(QStringLiteral("0;%1").arg(QUuid().toString()), nullptr, 0);
        if (!alive)
            return answer;
        destroyHiddenWindows();
        if (!alive)
            return answer;
    }
    m_reopening = false;
    // One exchange: a request counted between a read and a subtraction would otherwise stay and
    // turn away every later request from a host thread.
    m_pendingReopens.exchange(0);
    if (m_pOwner)
        m_pOwner->doNotifyAboutUIEvent(GP_UI_EDITORS_REOPENED);
    return answer;
}

QWidget* CUserInterfaceServer::open_any_editor(const QString& key, const QRect* rect, unsigned modifierFlags)
{
    const QStringList parts = key.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (parts.size() < 2 || !m_pOwner)
        return nullptr;
    const QUuid classId(parts.at(1));
    bool number = false;
    int index = parts.at(0).toInt(&number);
    if (!number)
        index = 0;
    QWidget* opened = nullptr;
    m_pOwner->createEditorByCLSID(modifierFlags, true, classId, index, &opened, this, rect);
    const QPointer<QWidget> editor(opened);
    // The lock is not held here: the pending events run as they come.
    processPendingEvents();
    return editor.data();
}
