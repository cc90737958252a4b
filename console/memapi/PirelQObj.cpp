#include "PirelQObj.h"

#include "PirelIMemAPI.h"

#include <CLibraryFile.h>
#include <CPrmCtrl.h>
#include <CSynthMemory.h>
#include <Carbon.h>
#include <EditorModules.h>
#include <IClientServices.h>
#include <IPrefsQuery.h>
#include <LibraryCarrier.h>
#include <NS_Utilities.h>
#include <NativeParamsHelper.h>
#include <UserReporter.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace {

// The dialogs add-on's save command; it ends in fileSave().
constexpr int kSaveCommandInstance = 15;
// Without preferences the dump transmit interval is this many milliseconds.
constexpr int kDefaultTransmitInterval = 30;

// Holds the memory-API object's mutex, so that no parameter write meets a half-loaded image.
class MemAPILock {
public:
    explicit MemAPILock(PirelIMemAPI* api)
        : m_api(api)
    {
        m_api->MAPI_lock(true);
    }
    ~MemAPILock() { m_api->MAPI_lock(false); }
    MemAPILock(const MemAPILock&) = delete;
    MemAPILock& operator=(const MemAPILock&) = delete;

private:
    PirelIMemAPI* m_api;
};

// The ranges of the import fill, per category column: foreign formats carry voices below the
// start of their code, the rest up to the end is filled with the category's initial voice. A
// column whose end is 0 names no category.
constexpr int kFillColumns = 7;
constexpr int kFilledCodes = 3;
constexpr std::array<std::array<int, kFillColumns>, kFilledCodes> kFillStart{{
    {128, 0, 0, 16, 64, 64, 64},
    {128, 0, 0, 16, 64, 64, 64},
    {128, 128, 0, 32, 64, 64, 0},
}};
constexpr std::array<int, kFillColumns> kFillEnd{128, 128, 0, 32, 64, 64, 64};

// Voice `voice` of `category` in the import library becomes the category's initial voice, its
// directory slot the initial voice's name. Copies are bounded by what the image holds.
void fillWithInitialVoice(CSynthMemory* memory, CLibraryFile* library, int16_t category, int16_t voice,
                          QByteArray& slot)
{
    CPrmCtrl* map = memory->GetVoicePrmCtrl();
    uint32_t size = 0;
    const uint8_t* initial = memory->GetInitVoiceData(category, size);
    if (!map || !initial || size == 0)
        return;
    int32_t blockList = -1;
    uint8_t* address = library->GetVoiceAddress(category, voice, blockList);
    if (!address)
        return;
    const int64_t span = LibraryCarrier::DumpSpan(map, blockList);
    std::memcpy(address, initial, size_t(std::clamp<int64_t>(span, 0, int64_t(size))));

    // The name sits at the same place in every voice of the category.
    const VCEMEM_INFO info = map->GetLibCateInfoAll(category);
    int firstSize = 0;
    const uint8_t* first = map->GetVceMem()->GetVoiceMem(category, 0, &firstSize);
    uint8_t* name = nullptr;
    uint8_t nameSize = 0;
    int16_t stride = 0;
    if (info.nameAddress.isEmpty() || !first
        || !map->GetVceMem()->GetData(category, 0, reinterpret_cast<const uint8_t*>(info.nameAddress.constData()),
                                      name, nameSize, stride))
        return;
    const int64_t offset = int64_t(name - first);
    if (offset < 0 || offset >= int64_t(size))
        return;
    // A directory slot is never wider than the image, so a zeroed image-sized buffer covers it.
    slot.fill('\0');
    const int64_t count = std::min<int64_t>(int64_t(size) - offset, slot.size());
    std::memcpy(slot.data(), initial + offset, size_t(count));
    // The directory's entries are not indexed by category; a voice past the category's directory
    // has no slot of its own (the next category's would be overwritten).
    const int entry = library->GetDirectoryEntry(category);
    if (entry >= 0 && voice < library->GetDirectorySize(category))
        library->SetVoiceDirectory(int16_t(entry), voice, reinterpret_cast<const uint8_t*>(slot.constData()));
}

} // namespace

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

int PirelIMemAPIQObject::getTransmitInterval() const
{
    PirelIMemAPI* api = memAPI();
    IPrefsQuery* prefs = api ? api->MAPI_prefs() : nullptr;
    if (!prefs)
        return kDefaultTransmitInterval;
    return std::max(prefs->getProperty(IPrefsQuery::kDumpTransmitInterval).toInt(), 0);
}

QWidget* PirelIMemAPIQObject::mainWidget() const
{
    return nullptr;
}

QWidget* PirelIMemAPIQObject::topLevelWidget() const
{
    QWidget* workspace = mainWidget();
    return workspace ? workspace->window() : nullptr;
}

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

// ---- Bulk requests and sends ---------------------------------------------------------------------

void PirelIMemAPIQObject::requestPresetVoiceBulk() {}
void PirelIMemAPIQObject::requestMultiBulk() {}
void PirelIMemAPIQObject::requestUserVoiceBulk(int) {}
void PirelIMemAPIQObject::sendMultiBulk() {}
void PirelIMemAPIQObject::sendUserVoiceBulk(int) {}
void PirelIMemAPIQObject::bulkTimer() {}
void PirelIMemAPIQObject::stopBulkRequest() {}
void PirelIMemAPIQObject::cancelBulkReceive() {}
void PirelIMemAPIQObject::onRcvIdentityReply() {}
void PirelIMemAPIQObject::identityReplyTimeOut() {}
void PirelIMemAPIQObject::specialBulkRequestTimeOuted() {}
void PirelIMemAPIQObject::onRcvProgressChanged(int) {}
void PirelIMemAPIQObject::onSendProgressChanged(int, int) {}
void PirelIMemAPIQObject::OnRcvErrorOccured(int) {}
void PirelIMemAPIQObject::onRcvBulk() {}
void PirelIMemAPIQObject::getVoiceParameterData() {}
void PirelIMemAPIQObject::resetVoiceParameterData() {}
void PirelIMemAPIQObject::deleteVoiceParameterData() {}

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

// ---- Import files --------------------------------------------------------------------------------

CLibraryFile* PirelIMemAPIQObject::loadImportFile(QString name)
{
    const int code = CLibraryFile::GetFormatCode(name);
    if (code < 0 || code > 3) {
        UserReporter::instance()->information(topLevelWidget(), captionText(), errorOpeningText());
        return nullptr;
    }
    PirelIMemAPI* api = memAPI();
    CSynthMemory* memory = api ? api->synthMemory() : nullptr;
    if (!memory)
        return nullptr;
    auto busy = std::make_unique<UserReporter::BusyScope>();
    CLibraryFile* library = memory->GetVoiceImportLibrary(name);
    if (!library) {
        busy.reset();
        UserReporter::instance()->information(topLevelWidget(), captionText(), errorOpeningText());
        return nullptr;
    }
    if (code < kFilledCodes) {
        QByteArray slot(int(library->GetFileSize()), '\0');
        int16_t category = 0;
        for (int column = 0; column < kFillColumns; ++column) {
            if (kFillEnd[size_t(column)] == 0)
                continue;
            for (int voice = kFillStart[size_t(code)][size_t(column)]; voice < kFillEnd[size_t(column)]; ++voice)
                fillWithInitialVoice(memory, library, category, int16_t(voice), slot);
            ++category;
        }
    }
    return library;
}

void PirelIMemAPIQObject::closeImportFile(void* library)
{
    delete static_cast<CLibraryFile*>(library);
}

int PirelIMemAPIQObject::copyToMainVoices(void* library, short bank, short voice, short toBank, short toVoice,
                                          bool notify)
{
    PirelIMemAPI* api = memAPI();
    CSynthMemory* memory = api ? api->synthMemory() : nullptr;
    auto* file = static_cast<CLibraryFile*>(library);
    if (!memory || !file || voice < 0 || voice >= file->GetDirectorySize(bank))
        return 0;
    CPrmCtrl* previous = file->AttachPrmCtrl(memory->GetVoicePrmCtrl());
    file->CopyVoiceDataToLibrary(bank, voice, toBank, toVoice, false);
    file->AttachPrmCtrl(previous);
    if (notify)
        NotifyAll();
    return 1;
}

QString PirelIMemAPIQObject::importBankName(void*, short bank)
{
    return isBankEditable(bank) ? bankName(bank) : QString();
}

int PirelIMemAPIQObject::importBankType(void*, short bank)
{
    return isBankEditable(bank) ? bankType(bank) : -1;
}

QString PirelIMemAPIQObject::importVoiceName(void* library, short bank, short voice)
{
    PirelIMemAPI* api = memAPI();
    auto* file = static_cast<CLibraryFile*>(library);
    if (!api || !api->synthMemory() || !file || voice < 0 || voice >= file->GetDirectorySize(bank))
        return QString();
    return file->GetDirectryName(bank, voice);
}

// ---- Voice data that the voice-library side completes --------------------------------------------

QString PirelIMemAPIQObject::bankName(short) { return QString(); }
int PirelIMemAPIQObject::bankType(short) { return -1; }
QString PirelIMemAPIQObject::shortBankName(int, int) { return QString(); }
bool PirelIMemAPIQObject::isBankEditable(short) { return false; }
QString PirelIMemAPIQObject::nthDisplayBank(short, short& first, short& second, short& third)
{
    first = second = third = 0;
    return QString();
}
QString PirelIMemAPIQObject::voiceName(short, short) { return QString(); }
QString PirelIMemAPIQObject::voiceNameCategory(short, short, QString& category)
{
    category.clear();
    return QString();
}
bool PirelIMemAPIQObject::setVoiceName(short, short, const QString&) { return false; }
bool PirelIMemAPIQObject::initVoice(short, short) { return false; }
bool PirelIMemAPIQObject::loadToEditBuffer(short, short, bool) { return false; }
bool PirelIMemAPIQObject::storeEditBuffer(short, short) { return false; }
void PirelIMemAPIQObject::setCompareMode(bool) {}
bool PirelIMemAPIQObject::compareMode() { return false; }
void PirelIMemAPIQObject::setMonitorMode(bool) {}
bool PirelIMemAPIQObject::monitorMode() const { return m_monitorMode; }
bool PirelIMemAPIQObject::copyToClipboard(short, short, short, void*) { return false; }
bool PirelIMemAPIQObject::pasteFromClipboard(short, short) { return false; }
bool PirelIMemAPIQObject::moveVoices(short, short, short, short) { return false; }
void PirelIMemAPIQObject::monitorImportVoice(void*, short, short) {}
void PirelIMemAPIQObject::monitorVoice(short, short) {}
void PirelIMemAPIQObject::monitorEditBuffVoice(short, short) {}
int PirelIMemAPIQObject::getEditBufferVoice(short& bank, short& voice, bool& flag)
{
    bank = voice = 0;
    flag = true;
    return -1;
}
void PirelIMemAPIQObject::setCurrDrumKeyChannel(int) {}
int PirelIMemAPIQObject::getCurrDrumKeyChannel() const { return m_currDrumKeyChannel; }
bool PirelIMemAPIQObject::canPasteFromClipboard(short, short) { return false; }
QString PirelIMemAPIQObject::getEditVoiceName() { return QString(); }
void PirelIMemAPIQObject::setEditVoiceName(const QString&, int) {}
int PirelIMemAPIQObject::getEditVoiceType(int& type, QString& text)
{
    type = -1;
    text.clear();
    return -1;
}
void PirelIMemAPIQObject::ObserveEditVoiceName() {}
bool PirelIMemAPIQObject::getVoiceData(short, short, short, QByteArray& data)
{
    data.clear();
    return false;
}
bool PirelIMemAPIQObject::setVoiceData(short, short, const QByteArray&) { return false; }
void PirelIMemAPIQObject::selectPluginBoard(int, bool) {}
void PirelIMemAPIQObject::initPluginBoardData() {}
void PirelIMemAPIQObject::setPluginBoardCheck(bool) {}
int PirelIMemAPIQObject::NP_editorClosing(const QString&) { return -1; }
int PirelIMemAPIQObject::NP_setCurrentNativeParamsEditor(const QString&, QWidget*) { return -1; }
bool PirelIMemAPIQObject::NP_anyPluginNativeParamsDialogsOpen() { return false; }
QWidget* PirelIMemAPIQObject::NP_closeAllButOneNativeParamsDialog(const QString&, bool, IClientServices*)
{
    return nullptr;
}
bool PirelIMemAPIQObject::setMonitorVoice(int, int, void*, bool) { return false; }
void PirelIMemAPIQObject::getMonitorVoice(int& bank, int& voice, void*& library)
{
    bank = m_monitorBank;
    voice = m_monitorVoice;
    library = m_monitorLibrary;
}
void PirelIMemAPIQObject::flush(bool) {}
void PirelIMemAPIQObject::suppressMIDI(bool) {}
QString PirelIMemAPIQObject::voiceNameAndCategory(short, short, short, QString& category)
{
    category.clear();
    return QString();
}

// Every parameter write calls this, from whichever thread wrote; only the GUI thread tells the
// windows, the others leave the flag for them to find.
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
    // Emitted outside the lock: a receiver may ask for the flag again.
    if (NS_Utilities::mainThreadRunning())
        emit onDirty(isDirty);
}

bool PirelIMemAPIQObject::isEditBufferDirty() const
{
    QMutexLocker locker(&m_focusLock);
    return m_editBufferDirty;
}

// ---- Events --------------------------------------------------------------------------------------

void PirelIMemAPIQObject::NotifyAll()
{
    if (NS_Utilities::mainThreadRunning()) {
        if (PirelIMemAPI* api = memAPI())
            api->notifyAllObservers();
        return;
    }
    // Only the caller that brings the counter from -1 to 0 posts; the others find an event on its
    // way that will refresh everything anyway.
    if (m_pendingNotifyAll.fetchAndAddOrdered(1) + 1 == 0)
        QCoreApplication::postEvent(this, new NotifyAllMessage);
    else
        m_pendingNotifyAll.fetchAndAddOrdered(-1);
}

void PirelIMemAPIQObject::customEvent(QEvent* event)
{
    if (!NS_Utilities::mainThreadRunning())
        return;
    if (event->type() == NotifyAllMessage::kType) {
        m_pendingNotifyAll.fetchAndAddOrdered(-1);
        NotifyAll();
    }
}

// ---- The control surface, voice names and the recall --------------------------------------------

void PirelIMemAPIQObject::internalOpenGuiWindow(int, int, int) {}
void PirelIMemAPIQObject::internalRemoteControlFocus(int, int, int) {}
void PirelIMemAPIQObject::voiceNameChangedNormal(int) {}
void PirelIMemAPIQObject::voiceNameChangedDrum(int) {}
void PirelIMemAPIQObject::voiceNameChangedPlugin(int) {}
void PirelIMemAPIQObject::updateRemote() {}
void PirelIMemAPIQObject::OnRecallComplete(bool, bool, bool) {}
void PirelIMemAPIQObject::internalRemoteControlFocusSlot() {}
