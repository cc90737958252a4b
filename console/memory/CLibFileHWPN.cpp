#include "CLibFileHWPN.h"

CLibFileHWPN::CLibFileHWPN(CPrmCtrl* map, const QString& path)
    : m_LibFilePath(path)
    , m_pPrmCtrl(map)
{
}

CLibFileHWPN::~CLibFileHWPN() = default;

bool CLibFileHWPN::LibrarySave(QDataStream*)
{
    return false;
}

bool CLibFileHWPN::LibraryLoad(QDataStream*, uint8_t*)
{
    return false;
}

bool CLibFileHWPN::LibraryLoad(uint8_t*)
{
    return false;
}

bool CLibFileHWPN::LibraryLoad()
{
    return false;
}

bool CLibFileHWPN::LibrarySaveAs()
{
    return false;
}

bool CLibFileHWPN::LibrarySave(const QString&)
{
    return false;
}

bool CLibFileHWPN::OpenLibraryFile(const QString&)
{
    return false;
}

bool CLibFileHWPN::OpenLibraryFile2()
{
    return false;
}

int CLibFileHWPN::OpenPluginLibFile(const QString&)
{
    return 0;
}

bool CLibFileHWPN::LibraryLoad(uint8_t*, uint32_t)
{
    return false;
}

bool CLibFileHWPN::LibrarySave(uint8_t*, uint32_t)
{
    return false;
}

bool CLibFileHWPN::WriteHWPNFile(QFileDevice*)
{
    return false;
}

bool CLibFileHWPN::ReadHWPNFile(QFileDevice*)
{
    return false;
}

int CLibFileHWPN::GetDirectorySize(int16_t) const
{
    return 0;
}

int CLibFileHWPN::GetConvertDirectorySize(int16_t) const
{
    return 0;
}

QString CLibFileHWPN::GetDirectryName(int16_t, int16_t) const
{
    return QString();
}

uint8_t* CLibFileHWPN::GetVoiceAddress(int16_t, int16_t, int32_t& pair)
{
    pair = -1;
    return nullptr;
}

int CLibFileHWPN::CopyVoiceDataToLibrary(int16_t, int16_t, int16_t, int16_t)
{
    return 0;
}

int CLibFileHWPN::CopyVoiceDataToBuff(int16_t, int16_t, uint8_t*)
{
    return 0;
}

void CLibFileHWPN::CopyAllBankToLibrary()
{
}

LIBVCEDATA_ADRS CLibFileHWPN::GetVceDataFileBlk(int, int) const
{
    return LIBVCEDATA_ADRS();
}

bool CLibFileHWPN::NewTempBuff()
{
    return false;
}

void CLibFileHWPN::DelTempBuff()
{
}

void CLibFileHWPN::CloseLibraryFile()
{
}
