// The Qt-side object as the editor's document: the document base, new, open and save with the
// question whether to save unsaved changes first, the document's name, and the dirty flags.

#include "PirelQObj.h"

#include "PirelIMemAPI.h"
#include "PirelQObjMemory.h"

#include <CSynthMemory.h>
#include <Carbon.h>
#include <EditorModules.h>
#include <IClientServices.h>
#include <NS_Utilities.h>
#include <UserReporter.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>

using PirelQObjMemory::MemAPILock;

namespace {

// The dialogs add-on's save command; it ends in fileSave().
constexpr int kSaveCommandInstance = 15;

} // namespace

QString PirelIMemAPIQObject::captionText()
{
    return QCoreApplication::translate("@default", "PIREL-VORN Editor");
}

QString PirelIMemAPIQObject::errorOpeningText()
{
    return QCoreApplication::translate("@default", "Error opening file");
}

QString PirelIMemAPIQObject::errorSavingText()
{
    return QCoreApplication::translate("@default", "Error saving file");
}

// ---- The document base ---------------------------------------------------------------------------

QString PirelIMemAPIQObject::DSL_moduleName()
{
    return QStringLiteral("Pirel Editor");
}

QString PirelIMemAPIQObject::DSL_hostAppName()
{
    return QStringLiteral("Pirel Editor Application Name");
}

bool PirelIMemAPIQObject::DSL_newSession()
{
    if (!memAPI())
        return false;
    DSL_discardCurrentDocument(nullptr, 0);
    return DSL_documentDirty();
}

int32_t PirelIMemAPIQObject::DSL_saveViaStream(QDataStream&) { return 0; }
int32_t PirelIMemAPIQObject::DSL_loadViaStream(QDataStream&) { return 0; }
void PirelIMemAPIQObject::DSL_eraseCurrentDocument() {}
void PirelIMemAPIQObject::DSL_updateDocumentStatus() {}

// ---- Documents -----------------------------------------------------------------------------------

int PirelIMemAPIQObject::promptSaveChanges(int item)
{
    static const QString title = QCoreApplication::translate("@default", "Save Tessora Information");
    static const QString question = QCoreApplication::translate("@default", "Save the modified Multi-Part data?");
    if (!hasUnsavedChanges())
        return 0;
    switch (UserReporter::instance()->warningYesNoCancel(topLevelWidget(), title, question)) {
    case IUserReporter::Answer::Yes: {
        PirelIMemAPI* api = memAPI();
        if (IClientServices* services = api ? api->MAPI_cs() : nullptr) {
            m_pendingAction = PendingAction(item);
            QWidget* widget = nullptr;
            services->CS_openEditor(DialogsModule::guid, kSaveCommandInstance, &widget, nullptr, true);
        }
        break;
    }
    case IUserReporter::Answer::No:
        setDocDirty(false);
        m_unsavedChanges.storeRelease(0);
        break;
    default:
        break;
    }
    return 1;
}

void PirelIMemAPIQObject::fileNew()
{
    promptSaveChanges(kNewDocument);
    // A save the prompt asked for comes back here once it is done.
    if (hasUnsavedChanges())
        return;
    if (PirelIMemAPI* api = memAPI()) {
        const UserReporter::BusyScope busy;
        api->resetSettings();
        NotifyAll();
    }
    setDocDirty(false);
    m_unsavedChanges.storeRelease(0);
    emit newDoc();
    setCurrentFileName(QString());
}

void PirelIMemAPIQObject::fileOpen(const QString& fileName, const bool markDirty)
{
    PirelIMemAPI* api = memAPI();
    CSynthMemory* memory = api ? api->synthMemory() : nullptr;
    if (!memory)
        return;
    m_pendingFileName = fileName;
    promptSaveChanges(kOpenPendingFile);
    if (hasUnsavedChanges())
        return;
    m_pendingAction = kNoAction;

    bool loaded = false;
    {
        const UserReporter::BusyScope busy;
        {
            const MemAPILock lock(api);
            loaded = memory->loadFile(fileName);
        }
        if (loaded) {
            NotifyAll();
            m_unsavedChanges.storeRelease(0);
            setCurrentFileName(fileName);
            if (markDirty)
                setDocDirty(true);
        }
    }
    if (!loaded)
        UserReporter::instance()->information(topLevelWidget(), captionText(), errorOpeningText());
}

void PirelIMemAPIQObject::fileSave(const QString& fileName)
{
    PirelIMemAPI* api = memAPI();
    CSynthMemory* memory = api ? api->synthMemory() : nullptr;
    bool saved = false;
    {
        const UserReporter::BusyScope busy;
        if (memory) {
            const MemAPILock lock(api);
            saved = memory->saveFile(fileName);
        }
        if (saved) {
            // The file is in place under its final name before it gets its type.
            FSSpec spec;
            FInfo info;
            const QByteArray name = QFileInfo(fileName).fileName().toLatin1();
            if (!name.isEmpty()) {
                const int length = std::min<int>(int(name.size()), int(sizeof(spec.name)) - 1);
                spec.name[0] = uint8_t(length);
                std::memcpy(spec.name + 1, name.constData(), size_t(length));
                if (FSpGetFInfo(&spec, &info) == noErr) {
                    info.fdType = FourCharCode("C6W_");
                    info.fdCreator = FourCharCode("!VB7");
                    FSpSetFInfo(&spec, &info);
                }
            }
            setDocDirty(false);
            m_unsavedChanges.storeRelease(0);
            emit voiceLibrarySaved();
            setCurrentFileName(fileName);
        }
    }
    if (!saved)
        UserReporter::instance()->information(topLevelWidget(), captionText(), errorSavingText());

    // Cleared first: a failed save leaves the document dirty and the action asks again.
    const PendingAction action = m_pendingAction;
    m_pendingAction = kNoAction;
    if (action == kNewDocument)
        fileNew();
    else if (action == kOpenPendingFile)
        fileOpen(m_pendingFileName, false);
}

void PirelIMemAPIQObject::fileSaveCancelled()
{
    m_pendingAction = kNoAction;
}

void PirelIMemAPIQObject::setCurrentFileName(const QString& name)
{
    if (!name.isEmpty()) {
        // Resolved before the current folder moves.
        const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(name));
        const QFileInfo info(absolute);
        QDir::setCurrent(info.absolutePath());
        // Import libraries never become the document.
        if (info.suffix().compare(QLatin1String("r2y"), Qt::CaseInsensitive) == 0)
            return;
        // The name the user confirmed: Save writes to it again without asking.
        m_currentFileName = absolute;
    } else {
        m_currentFileName.clear();
    }
    emit currentFileNameChanged(m_currentFileName);
}

QString PirelIMemAPIQObject::getCurrentFileName() const
{
    return m_currentFileName;
}

// ---- Host projects -------------------------------------------------------------------------------

// A write marks the document under the memory API's lock too: one that comes after the project
// keeps its mark.
void PirelIMemAPIQObject::projectImageTaken()
{
    DSL_setDocumentDirty(false);
    m_unsavedChanges.storeRelease(0);
    setDocDirty(false);
}

// The project's memory image is in no document file: a Save of the document must ask for a name
// rather than write the project into the file the editor last opened.
void PirelIMemAPIQObject::projectImageShown()
{
    if (NS_Utilities::mainThreadRunning())
        setCurrentFileName(QString());
    else
        QMetaObject::invokeMethod(this, [this] { setCurrentFileName(QString()); }, Qt::QueuedConnection);
    NotifyAll();
}

// ---- Dirty flags ---------------------------------------------------------------------------------

void PirelIMemAPIQObject::setEditBufferDirty(bool isDirty)
{
    dirty(isDirty);
}

bool PirelIMemAPIQObject::isVoiceLibraryDirty() const
{
    return m_voiceLibraryDirty;
}

void PirelIMemAPIQObject::setVoiceLibraryDirty(bool isDirty)
{
    m_voiceLibraryDirty = isDirty;
}

bool PirelIMemAPIQObject::isDocDirty() const
{
    return isEditBufferDirty();
}

void PirelIMemAPIQObject::setDocDirty(bool isDirty)
{
    setEditBufferDirty(isDirty);
}

// A saved project holds the edit buffer as it is: the mark the windows show goes with the
// document's, whichever thread saved.
void PirelIMemAPIQObject::DSL_documentDirtyCleared()
{
    {
        // A write marks the document before it takes this lock: one that came after the save
        // keeps its mark.
        QMutexLocker locker(&m_focusLock);
        if (!m_editBufferDirty || DSL_documentDirty())
            return;
        m_editBufferDirty = false;
    }
    tellDirty(false);
}

// Every parameter write calls this, from whichever thread wrote.
void PirelIMemAPIQObject::dirty(bool isDirty)
{
    if (isDirty)
        m_unsavedChanges.storeRelease(1);
    {
        QMutexLocker locker(&m_focusLock);
        if (m_editBufferDirty == isDirty)
            return;
        m_editBufferDirty = isDirty;
    }
    tellDirty(isDirty);
}

// The windows are told on the GUI thread: a change made on another reaches them there, with the
// flag as it is by then. Never under the focus lock: a receiver may ask for the flag again.
void PirelIMemAPIQObject::tellDirty(bool isDirty)
{
    if (NS_Utilities::mainThreadRunning())
        emit onDirty(isDirty);
    else
        QCoreApplication::postEvent(this, new DirtyChangedMessage);
}

bool PirelIMemAPIQObject::isEditBufferDirty() const
{
    QMutexLocker locker(&m_focusLock);
    return m_editBufferDirty;
}
