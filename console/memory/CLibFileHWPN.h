#pragma once

#include "CBlkAdrs.h"

#include <QString>

#include <cstdint>

class CPirelFileConverter;
class CPrmCtrl;
class QDataStream;
class QFileDevice;

// A library file in the HWPN chunked container: a template file from the definition folder with
// the voice memory's names and data written into the chunks its catalogue names. A library file
// whose definition names the container creates one and hands it every operation.
//
// Not built yet: every operation answers as for a file that holds nothing (false, 0, null or
// empty text) and touches no voice.
class CLibFileHWPN {
public:
    CLibFileHWPN(CPrmCtrl* map, const QString& path);
    virtual ~CLibFileHWPN();

    CLibFileHWPN(const CLibFileHWPN&) = delete;
    CLibFileHWPN& operator=(const CLibFileHWPN&) = delete;

    virtual bool LibrarySave(QDataStream* stream);
    virtual bool LibraryLoad(QDataStream* stream, uint8_t* copy);
    virtual bool LibraryLoad(uint8_t* image);

    bool LibraryLoad();
    bool LibrarySaveAs();
    bool LibrarySave(const QString& path);
    bool OpenLibraryFile(const QString& path);
    bool OpenLibraryFile2();
    int OpenPluginLibFile(const QString& path);
    bool LibraryLoad(uint8_t* buffer, uint32_t offset);
    bool LibrarySave(uint8_t* buffer, uint32_t offset);
    bool WriteHWPNFile(QFileDevice* file);
    bool ReadHWPNFile(QFileDevice* file);

    int GetDirectorySize(int16_t category) const;
    int GetConvertDirectorySize(int16_t category) const;
    QString GetDirectryName(int16_t category, int16_t voice) const;
    uint8_t* GetVoiceAddress(int16_t category, int16_t voice, int32_t& pair);
    int CopyVoiceDataToLibrary(int16_t category, int16_t voice, int16_t toCategory, int16_t toVoice);
    int CopyVoiceDataToBuff(int16_t category, int16_t voice, uint8_t* out);
    void CopyAllBankToLibrary();
    LIBVCEDATA_ADRS GetVceDataFileBlk(int bank, int i) const;

    bool NewTempBuff();
    void DelTempBuff();
    void CloseLibraryFile();

    uint32_t GetFileSize() const { return 0; }
    QString GetFileName() const { return m_FileName; }
    QString GetLibFilePathName() const { return m_LibFilePath; }
    void SetLibFilePathName(const QString& path) { m_LibFilePath = path; }
    QString GetFileTitle() const { return m_FileTitle; }
    bool IsVoiceData() const { return false; }
    bool IsConvertModule() const { return false; }
    CPirelFileConverter* GetConvertModule() const { return nullptr; }
    bool IsLibraryLoad() const { return false; }

private:
    QString m_LibFilePath;
    QString m_FileName;
    QString m_FileTitle;
    CPrmCtrl* m_pPrmCtrl = nullptr;
};
