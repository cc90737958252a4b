// Import files: voice libraries of other formats opened beside the document, their banks and
// voices, and copies of their voices into the main voices.

#include "PirelQObj.h"

#include "PirelIMemAPI.h"

#include <CLibraryFile.h>
#include <CPrmCtrl.h>
#include <CSynthMemory.h>
#include <LibraryCarrier.h>
#include <UserReporter.h>

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace {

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
