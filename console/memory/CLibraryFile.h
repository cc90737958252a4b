#pragma once

#include "CBlkAdrs.h"
#include "InstrumentFacts.h"
#include "VOICEDATA_DATA.h"
#include "_DIRCTORY_INFO.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class CLibFileHWPN;
class CMidiFormat;
class CPirelFileConverter;
class CPrmCtrl;
class QDataStream;
class QFileDevice;

// The voice memory of one memory map as a library image in the fixed layout its definition file
// describes (header, voice header, name directory, voice data), read and written as a file, on a
// data stream or in a caller's buffer. The multi map's library file is the document: it carries
// the voice map's image first, then its own, then the parts' mute and solo trailer.
//
// An object lives for one operation. When the definition names the chunked container, every
// operation goes to the container instead; files in no layout of ours are offered to the
// registered converters.
class CLibraryFile {
public:
    // Characters of the mute and solo trailer and of the tag it starts with.
    static constexpr int kMuteSoloSize = 78;
    static constexpr int kMuteSoloTagSize = 46;
    static constexpr int kMuteSoloParts = InstrumentFacts::kParts;
    static const char mutesolo_specialkey[kMuteSoloTagSize + 1];

    // Binds the map and reads the layout from its definition file. Without a map (or a map whose
    // definition has no library layout) the file size is 0 and nothing can be saved or loaded.
    explicit CLibraryFile(CPrmCtrl* map = nullptr, const QString& path = QString());
    virtual ~CLibraryFile();

    CLibraryFile(const CLibraryFile&) = delete;
    CLibraryFile& operator=(const CLibraryFile&) = delete;

    // ---- Data stream and buffer forms ----
    // The image as a 32-bit big-endian length and its bytes; a map with a companion follows it
    // with the trailer in the same form.
    virtual bool LibrarySave(QDataStream* stream);
    // Reads the data stream form back: a stored length above the file size (or a stream that ends
    // early) is refused and changes nothing. Otherwise clears the parts' mute and solo, applies a
    // trailer that follows, copies the image to `copy` (file-size bytes) when given and answers
    // the header check. No voice is copied.
    virtual bool LibraryLoad(QDataStream* stream, uint8_t* copy);
    // File-size bytes; when the header check passes every bank goes into the voice memory.
    virtual bool LibraryLoad(uint8_t* image);
    bool LibrarySave(uint8_t* buffer, uint32_t offset);
    bool LibraryLoad(uint8_t* buffer, uint32_t offset);

    // ---- Documents ----
    bool LibraryLoad();
    bool LibrarySaveAs();
    bool LibrarySave(const QString& path);
    bool OpenLibraryFile(const QString& path);
    int OpenPluginLibFile(const QString& path);
    // Writes the image built from the voice memory to an open file (a document's companion part).
    bool WriteFile(QFileDevice* file);
    // Reads file-size bytes from an open file and copies every bank into the voice memory, without
    // a header check. False, copying nothing, when the file holds fewer bytes.
    bool ReadFile(QFileDevice* file);
    // The image at `path`, with the companion's image before it and the trailer after it for a
    // map with a companion. The existing file is replaced only by a complete new one.
    bool WriteFile(const uint8_t* image, const QString& path, uint32_t size);

    // ---- Import ----
    bool OpenLibraryFile2();
    int GetDirectorySize(int16_t category) const;
    // The index of the directory entry of `category` (what SetVoiceDirectory takes); -1 when the
    // directory has none.
    int GetDirectoryEntry(int16_t category) const;
    int GetConvertDirectorySize(int16_t category) const;
    QString GetDirectryName(int16_t category, int16_t voice) const;
    // The voice inside the open image and its entry's block-list index; null (and -1) when the
    // entry is out of range or the voice's data as a dump reads it would run past the image.
    uint8_t* GetVoiceAddress(int16_t entry, int16_t voice, int32_t& blockList);
    void SetVoiceDirectory(int16_t entry, int16_t voice, const uint8_t* name);
    int CopyVoiceDataToLibrary(int16_t entry, int16_t voice, int16_t category, int16_t toVoice, bool makeUnique);
    void CopyBankToLibrary(int16_t entry);
    void CopyAllBankToLibrary();
    // The voice's blocks packed end to end into `out`, which holds the sum of the blocks' line
    // counts; the bytes written, 0 when the voice is not in the open image.
    int CopyVoiceDataToBuff(int16_t entry, int16_t voice, uint8_t* out);
    LIBVCEDATA_ADRS GetVceDataFileBlk(int bank, int i) const;

    // ---- Image ----
    bool NewTempBuff();
    void DelTempBuff();
    void CloseLibraryFile();
    bool CheckFileHeader() const;
    bool CheckFileHeader(const uint8_t* bytes) const;
    // Offers a file's bytes to the converters with this image as output and, for a document,
    // once more with room for the companion's image before it; true when one converted them.
    bool ConvertData(const uint8_t* data, uint32_t length);

    // ---- Mute and solo trailer ----
    QString GetMuteSoloStatus() const;
    static QString ExtractMuteSoloStatus(const char* bytes, uint32_t length);
    bool SetMuteSoloStatus(const QString& text);
    void ClearMuteSoloStatus();

    // ---- Format codes ----
    static int GetFormatCode(const QString& path);

    // ---- Accessors ----
    CPrmCtrl* AttachPrmCtrl(CPrmCtrl* map);
    bool IsHWPNFormat() const { return m_pHWPN != nullptr; }
    uint32_t GetFileSize() const;
    QString GetFileName() const;
    QString GetLibFilePathName() const;
    void SetLibFilePathName(const QString& path);
    QString GetFileTitle() const;
    bool IsVoiceData() const;
    bool IsConvertModule() const;
    CPirelFileConverter* GetConvertModule() const;
    // Set when a document read found no mute and solo trailer.
    bool IsLibraryLoad() const;
    // Set when a file read applied a mute and solo trailer.
    bool IsMuteSoloApplied() const { return m_MuteSoloApplied; }

private:
    // One document read from a file, held until the whole document has passed.
    struct DocumentRead {
        bool opened = false;
        bool complete = false;      // at least the companion's part was there
        QByteArray bytes;           // the whole file
        QByteArray companionImage;  // empty without a companion
        QByteArray trailer;         // empty when the file carries none
    };

    void readLayout();
    CPrmCtrl* companion() const;
    // The document at the library path into `read` and this image; nothing is copied anywhere.
    void readDocument(DocumentRead& read);
    // Reads the document and, once it has passed as a whole (or a converter took it), gives the
    // maps their voices; `requireTrailer` refuses a document without its trailer.
    bool loadDocument(bool requireTrailer);
    // Both maps' voices and the parts' mute and solo state from a read document.
    void commitDocument(const DocumentRead& read);
    void clearConverter();
    // Every bank of an image already read into the voice memory (a document's companion part).
    void takeImage(const uint8_t* image, uint32_t length);
    // The image from the voice memory: headers, directory slots and voice data.
    bool buildImage();
    void writeText(int32_t offset, const QByteArray& text);
    void writeHeaders();
    void writeDirectory();
    void writeVoiceData();
    int adrLen(int16_t type) const;
    // Position of voice `voice` of voice-data entry `entry` in the image; -1 out of range.
    int64_t voicePosition(int16_t entry, int16_t voice) const;
    int64_t directorySlot(int16_t category, int16_t voice) const;
    // Gives the voice a name no other voice of its category bears.
    void CheckVoiceName(int16_t category, int16_t voice);

    std::unique_ptr<uint8_t[]> m_Image; // file-size bytes; null while closed
    QString m_LibFilePath;
    QString m_DefFilePath;
    QString m_FileName;
    CPrmCtrl* m_pPrmCtrl = nullptr;
    std::unique_ptr<CLibFileHWPN> m_pHWPN;
    int32_t m_DirOffset = 0;
    int32_t m_DirSize = 0;
    int32_t m_DirSlotSize = 0; // "directorySize"
    QList<_DIRCTORY_INFO> m_Directory;
    uint32_t m_FileSize = 0;
    QString m_FileExtension;
    QString m_FileFilterW;
    QString m_FileFilterR;
    QStringList m_ExExtensions;
    int32_t m_VoiceDataOffset = 0;
    int32_t m_VoiceDataSize = 0;
    QList<VOICEDATA_DATA> m_VoiceData;
    int32_t m_HeaderSize = 0;
    int32_t m_HeaderOffset = 0;
    QByteArray m_Header;
    QList<QByteArray> m_ExHeaders;
    int32_t m_VoiceHeaderSize = 0;
    int32_t m_VoiceHeaderOffset = 0;
    QByteArray m_VoiceHeader;
    QString m_FileTitle;
    const CMidiFormat* m_pMidiFormat = nullptr;
    const CBlkAdrs* m_pBlkAdrs = nullptr;
    bool m_Converted = false;
    CPirelFileConverter* m_pConverter = nullptr;
    bool m_NoTrailer = false;
    bool m_MuteSoloApplied = false;
};
