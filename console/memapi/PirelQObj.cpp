#include "PirelQObj.h"

#include "PirelIMemAPI.h"

#include <CLibraryFile.h>
#include <CPrmCtrl.h>
#include <CSimpleNotifier.h>
#include <CSynthMemory.h>
#include <Carbon.h>
#include <EditorModules.h>
#include <IClientServices.h>
#include <IPrefsQuery.h>
#include <InstrumentFacts.h>
#include <LibraryCarrier.h>
#include <NS_Utilities.h>
#include <NativeParamsHelper.h>
#include <ResultCodes.h>
#include <UserReporter.h>

#include <QByteArray>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMimeData>
#include <QThread>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QPointer>
#include <QUuid>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace {

// The dialogs add-on's save command; it ends in fileSave().
constexpr int kSaveCommandInstance = 15;
// The dialogs' commands that send the stored voice and the edit buffer when compare mode switches.
constexpr int kCompareSendStoredInstance = 36;
constexpr int kCompareSendEditInstance = 34;
// Without preferences the dump transmit interval is this many milliseconds.
constexpr int kDefaultTransmitInterval = 30;

CSynthMemory* memoryOf(PirelIMemAPI* api) { return api ? api->synthMemory() : nullptr; }

CPrmCtrl* voiceMapOf(PirelIMemAPI* api)
{
    CSynthMemory* memory = memoryOf(api);
    return memory ? memory->GetVoicePrmCtrl() : nullptr;
}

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

void PirelIMemAPIQObject::withMemory(const std::function<void(CSynthMemory&)>& call)
{
    PirelIMemAPI* api = memAPI();
    CSynthMemory* memory = memoryOf(api);
    if (!memory)
        return;
    // The instrument's answers reach the memory image under the same mutex on the MIDI thread.
    const MemAPILock lock(api);
    call(*memory);
}

void PirelIMemAPIQObject::pacedSend(const std::function<void(CSynthMemory&)>& queue)
{
    if (!memoryOf(memAPI()))
        return;
    // A send that reports only its end reports 100 again: the one of the send before must not
    // swallow it, or the request is never stopped and the dialog waits for ever.
    m_lastSendProgress.storeRelease(0);
    withMemory(queue);
    m_bulkInterval = getTransmitInterval();
    startTimer(m_pBulkTimer, m_bulkInterval);
}

void PirelIMemAPIQObject::requestPresetVoiceBulk()
{
    withMemory([this](CSynthMemory& memory) { memory.requestPresetVoiceBulk(this); });
}

void PirelIMemAPIQObject::requestMultiBulk()
{
    withMemory([this](CSynthMemory& memory) { memory.requestMultiBulk(this); });
}

void PirelIMemAPIQObject::requestUserVoiceBulk(int entry)
{
    withMemory([this, entry](CSynthMemory& memory) { memory.requestUserVoiceBulk(entry, this); });
}

void PirelIMemAPIQObject::sendMultiBulk()
{
    pacedSend([this](CSynthMemory& memory) { memory.sendMultiBulk(this); });
}

void PirelIMemAPIQObject::sendUserVoiceBulk(int entry)
{
    pacedSend([this, entry](CSynthMemory& memory) { memory.sendUserVoiceBulk(entry, this); });
}

void PirelIMemAPIQObject::bulkTimer()
{
    // Under the object's lock: a disconnection takes the ports away under it on the host's thread.
    bool more = false;
    withMemory([&more](CSynthMemory& memory) { more = memory.continueBulkSend(); });
    if (more)
        startTimer(m_pBulkTimer, m_bulkInterval);
}

void PirelIMemAPIQObject::stopBulkRequest()
{
    withMemory([](CSynthMemory& memory) { memory.stopBulkRequest(); });
}

void PirelIMemAPIQObject::startTimer(QTimer* timer, int ms)
{
    if (!timer)
        return;
    if (NS_Utilities::mainThreadRunning()) {
        timer->stop();
        timer->setSingleShot(true);
        timer->start(ms);
    } else {
        QCoreApplication::postEvent(this, new PirelQObjTimerStartEvent(timer, ms));
    }
}

void PirelIMemAPIQObject::stopTimer(QTimer* timer)
{
    if (!timer || !timer->isActive())
        return;
    if (NS_Utilities::mainThreadRunning())
        timer->stop();
    else
        QCoreApplication::postEvent(this, new PirelQObjTimerStopEvent(timer));
}
void PirelIMemAPIQObject::cancelBulkReceive()
{
    stopBulkRequest();
}

// The identity exchange is the dialogs' own; these keep the texts they connect to.
void PirelIMemAPIQObject::onRcvIdentityReply() {}
void PirelIMemAPIQObject::identityReplyTimeOut() {}
void PirelIMemAPIQObject::specialBulkRequestTimeOuted() {}
void PirelIMemAPIQObject::onRcvBulk() {}

// Runs on the thread that delivers the dump (the MIDI thread as a rule); the completion touches
// the document and the windows, so it runs on the GUI thread.
void PirelIMemAPIQObject::onRcvProgressChanged(int percent)
{
    emit bulkProgressChanged(percent);
    if (percent < 100 || !memAPI())
        return;
    if (NS_Utilities::mainThreadRunning())
        onReceiveCompleted();
    else
        QCoreApplication::postEvent(this, new ReceiveCompleted);
}

void PirelIMemAPIQObject::onReceiveCompleted()
{
    PirelIMemAPI* api = memAPI();
    if (!api)
        return;
    if (IPrefsQuery* prefs = api->MAPI_prefs()) {
        int presetVoices = 0;
        withMemory([&presetVoices](CSynthMemory& memory) {
            if (CPrmCtrl* map = memory.GetVoicePrmCtrl())
                presetVoices = int(map->GetPresetVoiceFlag());
        });
        prefs->setProperty(IPrefsQuery::kPresetVoicesPresent, presetVoices);
    }
    DSL_setDocumentDirty(true);
    setDocDirty(true);
    stopBulkRequest();
    NotifyAll();
}

void PirelIMemAPIQObject::onSendProgressChanged(int percent, int)
{
    if (m_lastSendProgress.fetchAndStoreOrdered(percent) == percent)
        return;
    if (percent >= 100)
        stopBulkRequest();
    emit bulkProgressChanged(percent);
}

void PirelIMemAPIQObject::OnRcvErrorOccured(int code)
{
    emit bulkRcvErrorOccurred(code);
}

void PirelIMemAPIQObject::getVoiceParameterData()
{
    withMemory([](CSynthMemory& memory) { memory.getVoiceParameterData(); });
}

void PirelIMemAPIQObject::resetVoiceParameterData()
{
    withMemory([](CSynthMemory& memory) { memory.resetVoiceParameterData(); });
    NotifyAll();
}

void PirelIMemAPIQObject::deleteVoiceParameterData()
{
    withMemory([](CSynthMemory& memory) { memory.deleteVoiceParameterData(); });
}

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
    markUnsavedChanges();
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

QString PirelIMemAPIQObject::bankName(short bank)
{
    CSynthMemory* memory = memoryOf(memAPI());
    QString text;
    if (!memory || bank < 0 || !memory->GetBankName(bank, text))
        return QString();
    return text;
}

int PirelIMemAPIQObject::bankType(short bank)
{
    CSynthMemory* memory = memoryOf(memAPI());
    return memory && bank >= 0 ? memory->GetBankType(bank) : -1;
}

QString PirelIMemAPIQObject::shortBankName(int a, int b)
{
    CSynthMemory* memory = memoryOf(memAPI());
    QString text;
    if (!memory || !memory->GetShortBankName(a, b, text))
        return QString();
    return text;
}

int PirelIMemAPIQObject::bankTableID(int bank)
{
    CSynthMemory* memory = memoryOf(memAPI());
    int id = 0;
    if (!memory || !memory->GetBankTableID(bank, id))
        return 0;
    return id;
}

bool PirelIMemAPIQObject::isBankEditable(short bank)
{
    CSynthMemory* memory = memoryOf(memAPI());
    return memory && memory->IsBankEditable(bank) != 0;
}

QString PirelIMemAPIQObject::nthDisplayBank(short n, short& first, short& second, short& third)
{
    first = second = third = 0;
    CSynthMemory* memory = memoryOf(memAPI());
    QString name;
    int kind = 0;
    int x = 0;
    int y = 0;
    int z = 0;
    if (!memory || !memory->GetDisplayBankInfo(n, name, kind, x, y, z))
        return QString();
    second = short(x);
    third = short(y);
    first = short(z);
    return kind == 1 ? bankName(short(z)) : name;
}

QString PirelIMemAPIQObject::voiceName(short bank, short voice)
{
    CSynthMemory* memory = memoryOf(memAPI());
    QString text;
    if (!memory || !memory->GetVoiceNameInBank(bank, voice, text))
        return QString();
    return text;
}

QString PirelIMemAPIQObject::voiceNameCategory(short bank, short voice, QString& category)
{
    CSynthMemory* memory = memoryOf(memAPI());
    QString name;
    category.clear();
    if (!memory || !memory->GetVoiceNameInBank(bank, voice, name, category)) {
        category.clear();
        return QString();
    }
    return name;
}

bool PirelIMemAPIQObject::setVoiceName(short bank, short voice, const QString& name)
{
    CSynthMemory* memory = memoryOf(memAPI());
    if (!memory || !memory->SetVoiceName(bank, voice, name))
        return false;
    markUnsavedChanges();
    return true;
}

bool PirelIMemAPIQObject::initVoice(short bank, short voice)
{
    CSynthMemory* memory = memoryOf(memAPI());
    if (!memory || !memory->InitVoice(bank, voice))
        return false;
    markUnsavedChanges();
    return true;
}

int PirelIMemAPIQObject::editBufferVoiceType() const
{
    CPrmCtrl* map = voiceMapOf(memAPI());
    if (!map)
        return -1;
    int16_t bank = 0;
    int16_t category = 0;
    int16_t voice = 0;
    if (map->GetEditBufferInfo(bank, category, voice) == -1)
        return -1;
    CSynthMemory* memory = memoryOf(memAPI());
    return memory ? memory->GetBankType(category) : -1;
}

void PirelIMemAPIQObject::CloseUnwantedEditorWindows()
{
    PirelIMemAPI* api = memAPI();
    CSynthMemory* memory = memoryOf(api);
    IClientServices* services = api ? api->MAPI_cs() : nullptr;
    m_closeEditors = false;
    if (!memory || !services)
        return;
    const int type = editBufferVoiceType();
    if (type == memory->GetLastVoiceType())
        return;
    memory->SetLastVoiceType(type);
    struct EditorRange {
        QUuid module;
        int first;
        int last;
    };
    const EditorRange ranges[] = {{NormalElementModule::guid, 1, 4},
                                  {DetailDialogsModule::guid, 1, 28},
                                  {DrumKeyModule::guid, 1, 1},
                                  {LFOModule::guid, 1, 4}};
    for (const EditorRange& range : ranges) {
        for (int instance = range.first; instance <= range.last; ++instance) {
            QWidget* editor = nullptr;
            if (services->CS_isEditorOpened(range.module, instance, &editor) == ResultCodes::kSuccess && editor)
                services->CS_closeEditor(editor);
        }
    }
}

bool PirelIMemAPIQObject::loadToEditBuffer(short bank, short voice, bool openLibrary)
{
    PirelIMemAPI* api = memAPI();
    CSynthMemory* memory = memoryOf(api);
    IClientServices* services = api ? api->MAPI_cs() : nullptr;
    if (!memory || !services || !memory->CopyVoiceToEditBuffer(bank, voice))
        return false;
    // Opening the library window runs other code that may delete this object.
    QPointer<PirelIMemAPIQObject> self(this);
    if (openLibrary) {
        setMonitorVoice(-1, 0, nullptr, true);
        QWidget* widget = nullptr;
        services->CS_openEditor(VoiceLibraryModule::guid, 3, &widget, nullptr, true);
    }
    if (!self)
        return false;
    dirty(false);
    if (CSynthMemory* still = memoryOf(memAPI()))
        still->SetCompareMode(false);
    CloseUnwantedEditorWindows();
    if (CPrmCtrl* map = voiceMapOf(memAPI()))
        map->ResetLink();
    flush(false);
    emit editBufferLoaded(bank, voice);
    emit enterCompareMode(false);
    NotifyAll();
    return true;
}

bool PirelIMemAPIQObject::storeEditBuffer(short bank, short voice)
{
    CSynthMemory* memory = memoryOf(memAPI());
    if (!memory || !memory->CopyEditBufferToVoice(bank, voice))
        return false;
    NotifyAll();
    {
        QMutexLocker locker(&m_focusLock);
        m_editBufferDirty = false;
    }
    setVoiceLibraryDirty(true);
    markUnsavedChanges();
    emit voiceStored(bank, voice);
    return true;
}

void PirelIMemAPIQObject::setCompareMode(bool on)
{
    PirelIMemAPI* api = memAPI();
    CSynthMemory* memory = memoryOf(api);
    IClientServices* services = api ? api->MAPI_cs() : nullptr;
    CPrmCtrl* map = voiceMapOf(api);
    if (memory && services && map && on != memory->IsCompareMode()) {
        m_compareSwitching = true;
        memory->SetCompareMode(on);
        int16_t templateNo = 0;
        int16_t category = -1;
        int16_t voice = -1;
        map->GetEditBufferInfo(templateNo, category, voice);
        const bool recorded = category != -1 && voice != -1;
        QWidget* widget = nullptr;
        if (on) {
            // The dialogs send the stored voice the edit buffer is compared with.
            services->CS_openEditor(DialogsModule::guid, kCompareSendStoredInstance, &widget, nullptr, true);
            if (recorded) {
                map->GetVceMem()->cacheEditBuffer(nullptr, true);
                if (memory->CopyVoiceToEditBuffer(category, voice))
                    map->ResetLink();
            }
        } else {
            if (recorded)
                map->GetVceMem()->restoreEditBuffer(nullptr, true);
            services->CS_openEditor(DialogsModule::guid, kCompareSendEditInstance, &widget, nullptr, true);
            map->ResetLink();
        }
        m_compareSwitching = false;
        NotifyAll();
        emit editBufferLoaded(-2, -2);
    }
    emit enterCompareMode(on);
}

bool PirelIMemAPIQObject::compareMode()
{
    CSynthMemory* memory = memoryOf(memAPI());
    return memory && memory->IsCompareMode();
}

void PirelIMemAPIQObject::setMonitorMode(bool on) { m_monitorMode = on; }
bool PirelIMemAPIQObject::monitorMode() const { return m_monitorMode; }
bool PirelIMemAPIQObject::copyToClipboardImpl(short bank, short first, short last)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    QByteArray bytes;
    if (!clipboard || !getVoiceData(bank, first, last, bytes) || bytes.isEmpty())
        return false;
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(kVoiceMimeType), bytes);
    clipboard->setMimeData(mime);
    return true;
}

QByteArray PirelIMemAPIQObject::clipboardVoices()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData() : nullptr;
    return mime ? mime->data(QLatin1String(kVoiceMimeType)) : QByteArray();
}

bool PirelIMemAPIQObject::copyToClipboard(short bank, short first, short last, void* library)
{
    CPrmCtrl* map = voiceMapOf(memAPI());
    if (!map || first < 0 || last < 0)
        return false;
    if (!library)
        return copyToClipboardImpl(bank, first, last);

    // The library's voices pass through the main voices, which get their own back afterwards.
    QList<QByteArray> saved;
    for (short voice = first; voice <= last; ++voice) {
        int size = 0;
        const uint8_t* image = map->GetVoiceMem(bank, voice, &size);
        saved.append(image && size > 0 ? QByteArray(reinterpret_cast<const char*>(image), size) : QByteArray());
        copyToMainVoices(library, bank, voice, bank, voice, false);
    }
    const bool copied = copyToClipboardImpl(bank, first, last);
    for (short voice = first; voice <= last; ++voice) {
        const QByteArray& image = saved.at(voice - first);
        if (!image.isEmpty())
            map->CopyVoiceMem(bank, reinterpret_cast<const uint8_t*>(image.constData()), bank, voice);
    }
    NotifyAll();
    return copied;
}

bool PirelIMemAPIQObject::pasteFromClipboard(short bank, short voice)
{
    if (!memoryOf(memAPI()) || !isBankEditable(bank))
        return false;
    const QByteArray bytes = clipboardVoices();
    if (bytes.isEmpty() || !setVoiceData(bank, voice, bytes))
        return false;
    markUnsavedChanges();
    return true;
}

bool PirelIMemAPIQObject::moveVoices(short a, short b, short c, short d)
{
    CSynthMemory* memory = memoryOf(memAPI());
    if (!memory || !memory->MoveVoicesInBank(a, b, c, d))
        return false;
    markUnsavedChanges();
    NotifyAll();
    return true;
}

void PirelIMemAPIQObject::monitorImportVoice(void* library, short bank, short voice)
{
    pacedSend([&](CSynthMemory& memory) {
        memory.BulkDumpImportLibraryVoice(static_cast<CLibraryFile*>(library), bank, voice, this);
    });
}

void PirelIMemAPIQObject::monitorVoice(short bank, short voice)
{
    pacedSend([&](CSynthMemory& memory) { memory.BulkDumpVoice(bank, voice, this); });
}

void PirelIMemAPIQObject::monitorEditBuffVoice(short a, short)
{
    CPrmCtrl* map = voiceMapOf(memAPI());
    int16_t templateNo = 0;
    int16_t category = 0;
    int16_t voice = 0;
    if (!map || map->GetEditBufferInfo(templateNo, category, voice) != 0)
        return;
    pacedSend([&](CSynthMemory& memory) { memory.BulkDumpEditBuffer(this, a); });
}

int PirelIMemAPIQObject::getEditBufferVoice(short& bank, short& voice, bool& flag)
{
    CPrmCtrl* map = voiceMapOf(memAPI());
    if (!map) {
        bank = voice = 0;
        flag = true;
        return -1;
    }
    int16_t templateNo = 0;
    int16_t category = 0;
    int16_t number = 0;
    const int answer = map->GetEditBufferInfo(templateNo, category, number);
    bank = category;
    voice = number;
    flag = answer != 0;
    return answer;
}

void PirelIMemAPIQObject::setCurrDrumKeyChannel(int channel)
{
    m_currDrumKeyChannel = channel;
    emit signalDrumKeyNoteChange(channel);
}

int PirelIMemAPIQObject::getCurrDrumKeyChannel() const { return m_currDrumKeyChannel; }
bool PirelIMemAPIQObject::canPasteFromClipboard(short bank, short)
{
    if (!isBankEditable(bank))
        return false;
    const QByteArray bytes = clipboardVoices();
    return bytes.size() > 1 && bankType(short(uint8_t(bytes.at(1)))) == bankType(bank);
}
CSimpleNotifier** PirelIMemAPIQObject::nameObservers(int type) const
{
    switch (type) {
    case 1:
        return m_drumNameObservers;
    case 2:
        return m_pluginNameObservers;
    default:
        return m_normalNameObservers;
    }
}

QString PirelIMemAPIQObject::nameFromObservers(CSimpleNotifier* const* observers)
{
    QString name;
    for (int i = 0; i < kNameObservers; ++i) {
        const int value = observers[i]->value();
        if (value == 0)
            break;
        name.append(QChar(value));
    }
    return name;
}

QString PirelIMemAPIQObject::getEditVoiceName()
{
    if (!m_normalNameObservers || !m_drumNameObservers || !m_pluginNameObservers)
        return QString();
    int type = 0;
    QString text;
    getEditVoiceType(type, text);
    return nameFromObservers(nameObservers(type));
}

void PirelIMemAPIQObject::setEditVoiceName(const QString& name, int type)
{
    CSimpleNotifier** observers = nameObservers(type);
    if (m_compareSwitching || !observers)
        return;
    for (int i = 0; i < kNameObservers; ++i) {
        int character = i < name.size() ? name.at(i).unicode() : 0;
        // The instrument's names are ASCII.
        if (character > 0x7F)
            character = '?';
        observers[i]->setValue(character);
    }
}

int PirelIMemAPIQObject::getEditVoiceType(int& type, QString& text)
{
    short bank = 0;
    short voice = 0;
    bool flag = false;
    getEditBufferVoice(bank, voice, flag);
    const QString name = bankName(bank);
    if (name.contains(QLatin1String("Norm"))) {
        type = 0;
        text = QStringLiteral("Normal");
    } else if (name.contains(QLatin1String("Drum"))) {
        type = 1;
        text = QStringLiteral("Drum");
    } else {
        type = 2;
        text = QStringLiteral("Plugin");
    }
    return type;
}

void PirelIMemAPIQObject::ObserveEditVoiceName()
{
    PirelIMemAPI* api = memAPI();
    if (!api || (m_normalNameObservers && m_drumNameObservers && m_pluginNameObservers))
        return;
    struct Kind {
        CSimpleNotifier**& observers;
        const char* address;
        const char* slot;
    };
    const Kind kinds[] = {
        {m_normalNameObservers, "00kNormalCommonExtra/kNrmComVoiceName", SLOT(voiceNameChangedNormal(int))},
        {m_drumNameObservers, "00kDrumCommonExtra/kDrmComVoiceName", SLOT(voiceNameChangedDrum(int))},
        {m_pluginNameObservers, "00kPluginCommonExtra/kPlgComVoiceName", SLOT(voiceNameChangedPlugin(int))},
    };
    for (const Kind& kind : kinds) {
        if (kind.observers)
            continue;
        kind.observers = new CSimpleNotifier*[kNameObservers];
        for (int n = 0; n < kNameObservers; ++n) {
            kind.observers[n] = new CSimpleNotifier(this, nullptr);
            CSimpleNotifier::Create(*api, this, QLatin1String(kind.address) + QString::number(n + 1), 0, kind.slot,
                                    kind.observers[n], nullptr);
        }
    }
    m_closeEditors = false;
}
bool PirelIMemAPIQObject::getVoiceData(short bank, short first, short last, QByteArray& data)
{
    data.clear();
    CSynthMemory* memory = memoryOf(memAPI());
    return memory && memory->GetDataForClipboard(bank, first, last, data) && !data.isEmpty();
}

bool PirelIMemAPIQObject::setVoiceData(short bank, short voice, const QByteArray& data)
{
    CSynthMemory* memory = memoryOf(memAPI());
    return memory && memory->SetDataFromClipboard(bank, voice, data);
}

void PirelIMemAPIQObject::selectPluginBoard(int board, bool flag)
{
    if (CPrmCtrl* map = voiceMapOf(memAPI()))
        map->SelectPlugInBoard(board, flag);
}

void PirelIMemAPIQObject::initPluginBoardData()
{
    if (CPrmCtrl* map = voiceMapOf(memAPI())) {
        map->InitPlugInBoardData();
        map->SelectPlugInBoard(-1, true);
    }
}

void PirelIMemAPIQObject::setPluginBoardCheck(bool on)
{
    if (CPrmCtrl* map = voiceMapOf(memAPI()))
        map->SetPlugInBoardState(on);
}

int PirelIMemAPIQObject::NP_editorClosing(const QString& name)
{
    return m_pNativeParams ? m_pNativeParams->editorClosing(name) : 0;
}

int PirelIMemAPIQObject::NP_setCurrentNativeParamsEditor(const QString& name, QWidget* window)
{
    return m_pNativeParams ? m_pNativeParams->setCurrentNativeParamsEditor(name, window) : 0;
}

bool PirelIMemAPIQObject::NP_anyPluginNativeParamsDialogsOpen()
{
    return m_pNativeParams && m_pNativeParams->anyPluginNativeParamsDialogsOpen();
}

QWidget* PirelIMemAPIQObject::NP_closeAllButOneNativeParamsDialog(const QString& name, bool alsoThisOne,
                                                                  IClientServices* services)
{
    return m_pNativeParams ? m_pNativeParams->closeAllButOneNativeParamsDialog(name, alsoThisOne, services) : nullptr;
}
bool PirelIMemAPIQObject::setMonitorVoice(int bank, int voice, void* library, bool force)
{
    if (!force && bank == m_monitorBank && voice == m_monitorVoice && library == m_monitorLibrary)
        return false;
    m_monitorBank = bank;
    m_monitorVoice = voice;
    m_monitorLibrary = library;
    return bank != -2;
}
void PirelIMemAPIQObject::getMonitorVoice(int& bank, int& voice, void*& library)
{
    bank = m_monitorBank;
    voice = m_monitorVoice;
    library = m_monitorLibrary;
}
void PirelIMemAPIQObject::flush(bool flag)
{
    if (CPrmCtrl* map = voiceMapOf(memAPI())) {
        // The four normal-voice element blocks, then the drum-key block of the current channel.
        constexpr uint8_t kNormalElementBlock = 0x44;
        constexpr uint8_t kDrumKeyBlock = 0x4A;
        const auto reapply = [map](uint8_t block, int channel) {
            const uint8_t address[] = {block, uint8_t(channel), 0};
            PRMINFO info;
            if (!map->GetPrmInfo(0, address, info))
                return;
            uint8_t* data = nullptr;
            uint8_t size = 0;
            if (map->GetData(0, address, data, size) && data)
                map->ResetLink(0, address, data, size, info.link);
        };
        for (int channel = 0; channel < 4; ++channel)
            reapply(kNormalElementBlock, channel);
        reapply(kDrumKeyBlock, m_currDrumKeyChannel);
    }
    if (flag)
        emit editBufferLoaded(-2, -2);
    else
        emit editBufferLoaded(-1, -1);
    NotifyAll();
}
void PirelIMemAPIQObject::suppressMIDI(bool on)
{
    CPrmCtrl* map = voiceMapOf(memAPI());
    if (!map)
        return;
    m_suppressMIDICount += on ? 1 : -1;
    if (m_suppressMIDICount >= 0)
        map->SuppressMIDI(m_suppressMIDICount > 0);
}
QString PirelIMemAPIQObject::voiceNameAndCategory(short a, short b, short c, QString& category)
{
    category.clear();
    CSynthMemory* memory = memoryOf(memAPI());
    CPrmCtrl* map = voiceMapOf(memAPI());
    if (!memory || !map)
        return QString();
    QString name;
    int kind = 0;
    int x = 0;
    int y = 0;
    int z = 0;
    for (int n = 0; memory->GetDisplayBankInfo(n, name, kind, x, y, z); ++n) {
        if (x != a || y != b)
            continue;
        if (kind == 1)
            return voiceNameCategory(short(z), c, category);
        return map->GetStrTblKeyData(z, c);
    }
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
    } else if (event->type() == WindowOpenMessage::kOpenWindowType) {
        const auto* request = static_cast<WindowOpenMessage*>(event);
        internalOpenGuiWindow(request->element, request->channel, request->parameter);
    } else if (event->type() == WindowOpenMessage::kFocusType) {
        internalRemoteControlFocusSlot();
    } else if (event->type() == ReceiveCompleted::kType) {
        onReceiveCompleted();
    } else if (event->type() == PirelQObjTimerStartEvent::kType) {
        const auto* start = static_cast<PirelQObjTimerStartEvent*>(event);
        startTimer(start->timer, start->ms);
    } else if (event->type() == PirelQObjTimerStopEvent::kType) {
        stopTimer(static_cast<PirelQObjTimerStopEvent*>(event)->timer);
    } else if (event->type() == RecallCompleted::kType) {
        const auto* done = static_cast<RecallCompleted*>(event);
        OnRecallComplete(done->upload, done->otherDataReceived, done->currentVoiceReceived);
    }
}

// ---- The control surface, voice names and the recall --------------------------------------------

void PirelIMemAPIQObject::uiEvent(unsigned event)
{
    if (event == 2 && m_closeEditors)
        CloseUnwantedEditorWindows();
}

// The control-surface manager emits on the MIDI thread; every request off the GUI thread is
// posted on its own, none replaces another.
void PirelIMemAPIQObject::internalOpenGuiWindow(int element, int channel, int parameter)
{
    if (!NS_Utilities::mainThreadRunning()) {
        QCoreApplication::postEvent(
            this, new WindowOpenMessage(WindowOpenMessage::kOpenWindowType, element, channel, parameter));
        return;
    }
    if (element == -1 && channel == -1 && parameter == -1)
        dirty(true);
    else
        emit openGuiWindow(element, channel, parameter);
}

// Off the GUI thread only the newest touch matters: it overwrites the pending one, and at most one
// event is on its way to deliver it. The triple and the counter change together under the focus
// lock, as the event reads the one and lowers the other: a touch lands either before that read,
// and is read, or after it, and posts an event of its own.
void PirelIMemAPIQObject::internalRemoteControlFocus(int element, int channel, int parameter)
{
    if (NS_Utilities::mainThreadRunning()) {
        emit remoteControlFocus(element, channel, parameter);
        return;
    }
    bool post = false;
    {
        QMutexLocker locker(&m_focusLock);
        m_focusElement = element;
        m_focusChannel = channel;
        m_focusParameter = parameter;
        post = m_pendingFocus.fetchAndAddOrdered(1) + 1 == 0;
        if (!post)
            m_pendingFocus.fetchAndAddOrdered(-1);
    }
    if (post)
        QCoreApplication::postEvent(
            this, new WindowOpenMessage(WindowOpenMessage::kFocusType, element, channel, parameter));
}
void PirelIMemAPIQObject::voiceNameChangedImpl(int type)
{
    if (CSimpleNotifier** observers = nameObservers(type))
        emit editVoiceNameChanged(nameFromObservers(observers), type);
}

void PirelIMemAPIQObject::voiceNameChangedNormal(int) { voiceNameChangedImpl(0); }
void PirelIMemAPIQObject::voiceNameChangedDrum(int) { voiceNameChangedImpl(1); }
void PirelIMemAPIQObject::voiceNameChangedPlugin(int) { voiceNameChangedImpl(2); }
void PirelIMemAPIQObject::updateRemote()
{
    withMemory([](CSynthMemory& memory) {
        if (CPrmCtrl* map = memory.GetMultiPrmCtrl())
            map->GetRemoteCtrlMng()->Refresh(InstrumentFacts::kRefreshAll);
    });
}

// A recall that brought data from the instrument leaves the document modified; an upload leaves it
// as the instrument now holds it.
void PirelIMemAPIQObject::OnRecallComplete(bool upload, bool otherDataReceived, bool currentVoiceReceived)
{
    if (!memAPI())
        return;
    if (!NS_Utilities::mainThreadRunning()) {
        QCoreApplication::postEvent(this, new RecallCompleted(upload, otherDataReceived, currentVoiceReceived));
        return;
    }
    DSL_setDocumentDirty(otherDataReceived || currentVoiceReceived);
    if (!upload && otherDataReceived)
        setDocDirty(true);
}
void PirelIMemAPIQObject::internalRemoteControlFocusSlot()
{
    int element = -1;
    int channel = -1;
    int parameter = -1;
    {
        QMutexLocker locker(&m_focusLock);
        element = m_focusElement;
        channel = m_focusChannel;
        parameter = m_focusParameter;
        m_pendingFocus.fetchAndAddOrdered(-1);
    }
    // Emitted outside the lock: a receiver may touch the surface again.
    if (element != -1 && channel != -1 && parameter != -1)
        emit remoteControlFocus(element, channel, parameter);
}
