// The voice library as the add-ons see it: banks and voices, the edit buffer and its compare
// mode, the clipboard, the monitor voice, the edit voice's name observers, plug-in boards and the
// native-parameter editors.

#include "PirelQObj.h"

#include "PirelIMemAPI.h"
#include "PirelQObjMemory.h"

#include <CPrmCtrl.h>
#include <CSimpleNotifier.h>
#include <CSynthMemory.h>
#include <EditorModules.h>
#include <IClientServices.h>
#include <NativeParamsHelper.h>
#include <ResultCodes.h>

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QMutexLocker>
#include <QPointer>
#include <QUuid>
#include <QWidget>

using PirelQObjMemory::memoryOf;

namespace {

// The dialogs' commands that send the stored voice and the edit buffer when compare mode switches.
constexpr int kCompareSendStoredInstance = 36;
// Instance 36 is opened when compare mode turns on and 34 when it turns off, both in the dialogs
// module.
constexpr int kCompareSendEditInstance = 34;

// Null when there is no memory-API object, no memory image or no voice map, so every caller tests
// the result before use.
CPrmCtrl* voiceMapOf(PirelIMemAPI* api)
{
    CSynthMemory* memory = memoryOf(api);
    return memory ? memory->GetVoicePrmCtrl() : nullptr;
}

} // namespace

// ---- Voice data that the voice-library side completes --------------------------------------------

QString PirelIMemAPIQObject::bankName(short bank)
{
    // An empty name stands for every failure: no memory image, a negative bank, or a bank that the
    // image cannot name.
    CSynthMemory* memory = memoryOf(memAPI());
    QString text;
    if (!memory || bank < 0 || !memory->GetBankName(bank, text))
        return QString();
    return text;
}

// -1 means no image or a negative bank. The import, edit-buffer and paste checks compare these
// values, so two failures also compare equal.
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

// 0 is returned on failure, which cannot be told apart from a real table ID of 0.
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
    // The outputs are zeroed first, so a caller sees 0, 0, 0 when the lookup fails.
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
    // The image reports x, y, z; they come back as second, third and first. For kind 1 the name is
    // then looked up through bank z.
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
    // The category is cleared both before and after a failed lookup, so a partly written value
    // never reaches the caller.
    category.clear();
    if (!memory || !memory->GetVoiceNameInBank(bank, voice, name, category)) {
        category.clear();
        return QString();
    }
    return name;
}

// Unsaved changes are marked only when the image accepted the new name. No observers are notified
// here, unlike moveVoices.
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

// The edit buffer's category is used as the bank whose type is read. -1 means no map, or that
// GetEditBufferInfo reported -1.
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
    // The flag is cleared on every call, even when nothing is closed.
    m_closeEditors = false;
    if (!memory || !services)
        return;
    const int type = editBufferVoiceType();
    // Editors are closed only when the edit buffer's voice type differs from the last recorded
    // one. The new type is stored before closing, so a call made during the closing finds no
    // change.
    if (type == memory->GetLastVoiceType())
        return;
    memory->SetLastVoiceType(type);
    struct EditorRange {
        QUuid module;
        int first;
        int last;
    };
    // Each open instance in these inclusive ranges is closed: 4 + 28 + 1 + 4 = 37 instances are
    // checked when the type changes.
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

// Loads a stored voice into the edit buffer, then resets compare mode, link state and the views.
// The steps after the copy run only if this object survives opening the library window.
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
        // The monitor selection is forced to bank -1, so the next monitor request is not taken for
        // a repeat.
        setMonitorVoice(-1, 0, nullptr, true);
        QWidget* widget = nullptr;
        services->CS_openEditor(VoiceLibraryModule::guid, 3, &widget, nullptr, true);
    }
    // The voice has already been copied when this returns false for a deleted object.
    if (!self)
        return false;
    dirty(false);
    // The image is fetched again because the library window's code may have changed it.
    if (CSynthMemory* still = memoryOf(memAPI()))
        still->SetCompareMode(false);
    CloseUnwantedEditorWindows();
    if (CPrmCtrl* map = voiceMapOf(memAPI()))
        map->ResetLink();
    // flush(false) emits editBufferLoaded(-1, -1) before the bank and voice are announced.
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
        // The edit-buffer dirty flag is written only under the focus lock.
        QMutexLocker locker(&m_focusLock);
        m_editBufferDirty = false;
    }
    setVoiceLibraryDirty(true);
    markUnsavedChanges();
    emit voiceStored(bank, voice);
    return true;
}

// Switches between the edit buffer and the stored voice it came from. enterCompareMode is emitted
// even when the mode does not change.
void PirelIMemAPIQObject::setCompareMode(bool on)
{
    PirelIMemAPI* api = memAPI();
    CSynthMemory* memory = memoryOf(api);
    IClientServices* services = api ? api->MAPI_cs() : nullptr;
    CPrmCtrl* map = voiceMapOf(api);
    if (memory && services && map && on != memory->IsCompareMode()) {
        // While this is set, setEditVoiceName ignores writes, so the names that arrive while the
        // buffer is swapped are not written back into it.
        m_compareSwitching = true;
        memory->SetCompareMode(on);
        int16_t templateNo = 0;
        int16_t category = -1;
        int16_t voice = -1;
        map->GetEditBufferInfo(templateNo, category, voice);
        // Without a recorded source voice the buffer is neither cached nor swapped; only the
        // dialogs are opened and the links reset.
        const bool recorded = category != -1 && voice != -1;
        QWidget* widget = nullptr;
        if (on) {
            // The dialogs send the stored voice the edit buffer is compared with.
            services->CS_openEditor(DialogsModule::guid, kCompareSendStoredInstance, &widget, nullptr, true);
            // On entry the current buffer is cached, then replaced by the stored voice. On exit
            // the cached buffer is restored before the dialogs send it.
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
        // -2, -2 marks a compare switch rather than a load from a bank and voice.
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
// Empty voice data counts as failure. Qt's clipboard takes ownership of the new QMimeData.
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
    // Returns empty when the clipboard holds nothing of the voice type.
    return mime ? mime->data(QLatin1String(kVoiceMimeType)) : QByteArray();
}

// With an import library, each voice's main image is saved, overwritten by the library's voice,
// copied to the clipboard, and then written back.
bool PirelIMemAPIQObject::copyToClipboard(short bank, short first, short last, void* library)
{
    CPrmCtrl* map = voiceMapOf(memAPI());
    if (!map || first < 0 || last < 0)
        return false;
    if (!library)
        return copyToClipboardImpl(bank, first, last);

    // The library's voices pass through the main voices, which get their own back afterwards.
    QList<QByteArray> saved;
    // For first 2 and last 4, saved holds three images, at indices 0 to 2 for voices 2 to 4.
    for (short voice = first; voice <= last; ++voice) {
        int size = 0;
        const uint8_t* image = map->GetVoiceMem(bank, voice, &size);
        saved.append(image && size > 0 ? QByteArray(reinterpret_cast<const char*>(image), size) : QByteArray());
        copyToMainVoices(library, bank, voice, bank, voice, false);
    }
    const bool copied = copyToClipboardImpl(bank, first, last);
    for (short voice = first; voice <= last; ++voice) {
        const QByteArray& image = saved.at(voice - first);
        // A voice with no saved image keeps the library's data after the copy.
        if (!image.isEmpty())
            map->CopyVoiceMem(bank, reinterpret_cast<const uint8_t*>(image.constData()), bank, voice);
    }
    // Observers are notified once, after all the voices have been restored, since copyToMainVoices
    // ran with notify off.
    NotifyAll();
    return copied;
}

bool PirelIMemAPIQObject::pasteFromClipboard(short bank, short voice)
{
    // Pasting goes only into banks that the image reports as editable.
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
    // pacedSend runs the lambda inside withMemory before it returns, so the captured references
    // are used while the arguments still exist. The timer then paces the rest of the dump.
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
    // The edit buffer is sent only when GetEditBufferInfo returns 0. The second parameter is
    // ignored.
    if (!map || map->GetEditBufferInfo(templateNo, category, voice) != 0)
        return;
    pacedSend([&](CSynthMemory& memory) { memory.BulkDumpEditBuffer(this, a); });
}

int PirelIMemAPIQObject::getEditBufferVoice(short& bank, short& voice, bool& flag)
{
    CPrmCtrl* map = voiceMapOf(memAPI());
    // Without a map the caller gets bank 0, voice 0, flag true and the result -1.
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
    // The flag is true for any nonzero answer from GetEditBufferInfo.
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
    // Byte 1 of the clipboard data is read as a bank number. Pasting is allowed only when that
    // bank's type matches the target's; for example, 0x03 compares bankType(3). Data of one byte
    // or less is refused.
    return bytes.size() > 1 && bankType(short(uint8_t(bytes.at(1)))) == bankType(bank);
}
CSimpleNotifier** PirelIMemAPIQObject::nameObservers(int type) const
{
    // Type 1 is drum, 2 is plug-in, and any other value is normal. The arrays are null until
    // ObserveEditVoiceName creates them.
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
    // Each observer holds one character code; the name stops at the first zero or after
    // kNameObservers characters.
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
    // An empty name comes back until all three observer arrays exist. The voice type is then taken
    // from the edit buffer's bank name.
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
        // Slots past the name's end get 0, so a shorter name clears the old tail: "Pad" writes P,
        // a, d and then zeros.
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
    // The type is chosen by substrings of the bank name. Any name with neither "Norm" nor "Drum",
    // including an empty one, is taken as a plug-in voice.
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
    // Returns at once only when all three arrays exist; otherwise only the missing ones are
    // created.
    if (!api || (m_normalNameObservers && m_drumNameObservers && m_pluginNameObservers))
        return;
    struct Kind {
        // A reference to the member pointer, so the assignment below stores the new array in the
        // object itself.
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
            // Observer n is bound to the address with n + 1 appended, so the character addresses
            // are numbered from 1.
            CSimpleNotifier::Create(*api, this, QLatin1String(kind.address) + QString::number(n + 1), 0, kind.slot,
                                    kind.observers[n], nullptr);
        }
    }
    m_closeEditors = false;
}

void PirelIMemAPIQObject::voiceNameChangedImpl(int type)
{
    if (CSimpleNotifier** observers = nameObservers(type))
        emit editVoiceNameChanged(nameFromObservers(observers), type);
}

void PirelIMemAPIQObject::voiceNameChangedNormal(int) { voiceNameChangedImpl(0); }
void PirelIMemAPIQObject::voiceNameChangedDrum(int) { voiceNameChangedImpl(1); }
void PirelIMemAPIQObject::voiceNameChangedPlugin(int) { voiceNameChangedImpl(2); }

bool PirelIMemAPIQObject::getVoiceData(short bank, short first, short last, QByteArray& data)
{
    // The output is cleared first, and empty data counts as failure, even if the image reported
    // success.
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
        // After the boards are initialised, board -1 is selected with the flag set.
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
    // Without a native-parameter helper, these calls answer 0, false or null.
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
    // An unchanged selection is ignored unless forced.
    if (!force && bank == m_monitorBank && voice == m_monitorVoice && library == m_monitorLibrary)
        return false;
    m_monitorBank = bank;
    m_monitorVoice = voice;
    m_monitorLibrary = library;
    // True when the selection was stored and its bank is not -2; a forced bank -1 returns true.
    return bank != -2;
}
void PirelIMemAPIQObject::getMonitorVoice(int& bank, int& voice, void*& library)
{
    bank = m_monitorBank;
    voice = m_monitorVoice;
    library = m_monitorLibrary;
}
// Re-applies the links of the edit buffer's element blocks, then tells the views to reload.
void PirelIMemAPIQObject::flush(bool flag)
{
    if (CPrmCtrl* map = voiceMapOf(memAPI())) {
        // The four normal-voice element blocks, then the drum-key block of the current channel.
        constexpr uint8_t kNormalElementBlock = 0x44;
        constexpr uint8_t kDrumKeyBlock = 0x4A;
        const auto reapply = [map](uint8_t block, int channel) {
            // The address is the block, the channel and 0: channels 0 to 3 for the normal-voice
            // element block, then the current drum-key channel. A block whose info or data cannot
            // be read is skipped.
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
    // true emits -2, -2, the compare-switch marker; false emits -1, -1, the marker
    // loadToEditBuffer uses.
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
    // Calls nest: on, on, off leaves the count at 1 and MIDI still suppressed; one more off brings
    // it to 0 and releases it. Without a map the count is not changed.
    m_suppressMIDICount += on ? 1 : -1;
    // Below zero the count keeps changing, but the map's state is left as it was.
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
    // Display banks are scanned from 0 until the image reports no more. The first whose x and y
    // match a and b decides the result.
    for (int n = 0; memory->GetDisplayBankInfo(n, name, kind, x, y, z); ++n) {
        if (x != a || y != b)
            continue;
        if (kind == 1)
            return voiceNameCategory(short(z), c, category);
        // For other kinds the name comes from the string table at z and c, and the category stays
        // empty.
        return map->GetStrTblKeyData(z, c);
    }
    return QString();
}
