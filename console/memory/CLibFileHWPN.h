#pragma once

#include "CBlkAdrs.h"
#include "HWPN_CHUNK.h"
#include "HWPN_DATA.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

class CMidiFormat;
class CPirelFileConverter;
class CPrmCtrl;
class QDataStream;
class QFile;
class QFileDevice;

// A library file in the HWPN chunked container: a template file from the definition folder with
// the voice memory's names and data written into the chunks its catalogue names. A library file
// whose definition names the container creates one and hands it every operation.
//
// The template decides the whole layout: the file header, the catalogue of chunks, each chunk's
// entries and where each voice's data lies. A file is ours when its header and catalogue equal the
// template's; anything the catalogue or an entry points at outside the image is left alone.
class CLibFileHWPN {
public:
    CLibFileHWPN(CPrmCtrl* map, const QString& path);
    virtual ~CLibFileHWPN();

    CLibFileHWPN(const CLibFileHWPN&) = delete;
    CLibFileHWPN& operator=(const CLibFileHWPN&) = delete;

    // ---- Data stream and buffer forms ----
    // The image as a 32-bit big-endian length and its bytes.
    virtual bool LibrarySave(QDataStream* stream);
    // Reads the data stream form back; a stored length other than the image size is refused.
    // Copies the image to `copy` (image-size bytes) when given and answers the nativeness check;
    // no voice is copied.
    virtual bool LibraryLoad(QDataStream* stream, uint8_t* copy);
    // Image-size bytes; when they are native every category goes into the voice memory.
    virtual bool LibraryLoad(uint8_t* image);
    bool LibraryLoad(uint8_t* buffer, uint32_t offset);
    bool LibrarySave(uint8_t* buffer, uint32_t offset);

    // ---- Documents ----
    bool LibraryLoad();
    bool LibrarySaveAs();
    bool LibrarySave(const QString& path);
    bool OpenLibraryFile(const QString& path);
    bool OpenLibraryFile2();
    int OpenPluginLibFile(const QString& path);
    // The image built from the voice memory to an open file (a document's companion part).
    bool WriteHWPNFile(QFileDevice* file);
    // Image-size bytes from an open file into every category of the voice memory, without the
    // nativeness check. False, copying nothing, when the file holds fewer bytes.
    bool ReadHWPNFile(QFileDevice* file);
    // The same from bytes already read (a document's companion part held until the document has
    // passed): image-size bytes of `length` into every category, without the nativeness check.
    bool ReadHWPNImage(const uint8_t* image, uint32_t length);
    // The image at `path`, the companion's image before it for a map with a companion; the
    // existing file is replaced only by a complete new one.
    bool WriteFile(const uint8_t* image, const QString& path, uint32_t size);
    // The definition's duplicate file, written beside the saved file at `path`.
    bool SaveDuplicateFile(const QString& path);

    // ---- Import ----
    int GetDirectorySize(int16_t category) const;
    int GetConvertDirectorySize(int16_t category) const;
    QString GetDirectryName(int16_t category, int16_t voice) const;
    // The voice's data inside the open image and the category's pair; null (and -1) when the data
    // chunk is missing or the voice's data would run past the image.
    uint8_t* GetVoiceAddress(int16_t category, int16_t voice, int32_t& pair);
    int CopyVoiceDataToLibrary(int16_t category, int16_t voice, int16_t toCategory, int16_t toVoice);
    // The voice's data, the category's voice size long; the bytes written, 0 when the voice is not
    // in the open image.
    int CopyVoiceDataToBuff(int16_t category, int16_t voice, uint8_t* out);
    void CopyAllBankToLibrary();
    LIBVCEDATA_ADRS GetVceDataFileBlk(int bank, int i) const;

    // ---- Image ----
    bool NewTempBuff();
    void DelTempBuff();
    void CloseLibraryFile();
    // Nativeness: the first FileHeaderSize + ChunkInformationSize bytes equal the template's.
    bool CheckFileHeader() const;
    bool CheckFileHeader(const uint8_t* bytes) const;
    // The chunk address (chunk offset + 32) of the first catalogue entry named `id`, -1 when the
    // catalogue names no such chunk inside the image.
    int64_t GetChunkAddress(const QString& id) const;

    // ---- Accessors ----
    uint32_t GetFileSize() const { return m_ImageSize; }
    QString GetFileName() const { return m_FileName; }
    QString GetLibFilePathName() const { return m_LibFilePath; }
    void SetLibFilePathName(const QString& path) { m_LibFilePath = path; }
    QString GetFileTitle() const { return m_FileTitle; }
    bool IsVoiceData() const { return m_Image != nullptr; }
    bool IsConvertModule() const { return m_Converted; }
    CPirelFileConverter* GetConvertModule() const { return m_pConverter; }
    // Set when a document read found the companion's part but too few bytes for this image.
    bool IsLibraryLoad() const { return m_ShortFile; }

private:
    // One file read from the library path, held until it has passed as a whole.
    struct FileRead {
        bool opened = false;
        bool complete = false;     // the companion's part and this image were there in full
        std::unique_ptr<QFile> file; // kept open until the read is committed
        QByteArray bytes;            // the whole file
        bool companionPart = false;  // the companion's part is there in full
    };

    void readLayout();
    CPrmCtrl* companion() const;
    void clearConverter();
    // The file at the library path into `read` and this image; nothing is copied anywhere.
    void readFile(FileRead& read);
    // Gives the companion its part of a read file, then this map its voices from the image.
    void commitFile(FileRead& read);
    // Offers the file's bytes to the converters with this image as output.
    bool convertData(const QByteArray& bytes);

    // Building the image from the template and the voice memory.
    bool buildImage();
    bool SetDataFile();
    void SetRootChunk();
    void SetEntryChunk();
    void SetDataChunk();

    // Voices of category k in the voice memory, whether or not it keeps their data.
    int voiceCount(int16_t category) const;
    // True when the voice memory keeps the voice's data (and so the name and data chunks hold it).
    bool keepsVoice(int16_t category, int16_t voice) const;
    // The block of a bank list as the editor blocks know it; false when it is not there.
    bool findBlock(const LIBVCEDATA_ADRS& block, int16_t& lineCount) const;
    // Sum of the line counts of the bank list's blocks; -1 when a block is not in the editor
    // blocks.
    int64_t voiceDataLength(int32_t list) const;
    // Position of 32-byte entry `n` of the chunk at `address` (a chunk address), -1 when it is
    // not inside the image.
    int64_t entryPosition(int64_t address, int64_t n) const;
    // Position of the voice's data in the image, -1 when the data chunk or the entry is missing.
    int64_t voiceDataPosition(int16_t category, int16_t voice) const;
    // The voice's name as the name bytes of an entry hold it.
    void writeName(int16_t category, int16_t voice, uint8_t* field) const;

    std::unique_ptr<uint8_t[]> m_Image; // image-size bytes; null while closed
    QString m_LibFilePath;
    QString m_DefFilePath;
    QString m_FileName;
    CPrmCtrl* m_pPrmCtrl = nullptr;
    QString m_DataFile;      // "DataFile": the template
    QString m_DuplicateFile; // "DuplicateFile": empty for none
    int32_t m_FileHeaderSize = 0;
    int32_t m_ChunkInfoSize = 0;
    QByteArray m_RootFirstId; // kept as the definition gives it; nothing reads it
    QByteArray m_RootId;
    int32_t m_RootBytePos = 0;
    QList<HWPN_CHUNK> m_Chunks;
    QList<HWPN_DATA> m_Data;
    QByteArray m_Header;   // its first FileHeaderSize + ChunkInformationSize bytes; empty when it is not longer
    uint32_t m_ImageSize = 0;
    QString m_FileExtension;
    QString m_FileFilterW;
    QString m_FileFilterR;
    QString m_FileTitle;
    const CMidiFormat* m_pMidiFormat = nullptr;
    const CBlkAdrs* m_pBlkAdrs = nullptr;
    bool m_Converted = false;
    CPirelFileConverter* m_pConverter = nullptr;
    bool m_ShortFile = false;
};
