#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>

class CEditorBlk;
class CIniFileJob;
class CMidiFormat;

// One entry of the link list: which init-address table and which data map a link uses.
struct INITLINK {
    int16_t initAdrs = 0;
    int16_t dataMap = 0;
};

// One target of an init-address table: target byte j = OR[j] | (changed address[j] & AND[j]).
struct INITADRS_DATA {
    int16_t midiType = 0;
    QByteArray orBytes;  // address length of the type
    QByteArray andBytes;
};

using INITADRS = QList<INITADRS_DATA>;

// The new description of one dependent parameter.
struct INITDATAITEM {
    uint8_t count = 0; // bytes of minimum, maximum and data
    int16_t assignStyle = 0;
    int16_t dispStyle = 0;
    QString name;
    QByteArray minimum;
    QByteArray maximum;
    QByteArray data; // a first byte 0xFF keeps the current value
};

struct INITDATA {
    int32_t send = 0; // non-zero: send the new values
    QList<INITDATAITEM> items;
};

// The initialisation-link tables of one memory map: for a parameter that decides what others
// mean (an effect type), the link leads through the parameter's new value to a data set that
// describes every dependent parameter anew. The tables are read once and never change.
class CinitLink {
public:
    CinitLink() = default;
    virtual ~CinitLink();

    CinitLink(const CinitLink&) = delete;
    CinitLink& operator=(const CinitLink&) = delete;

    // Reads the link list, the init addresses, the init data and the data maps, in this order.
    int MakeList(const QString& path, CMidiFormat* templates);
    void DeleteList();

    // The init-address table and the data set for the new `value` (`size` bytes) of the
    // parameter at `address`; 1 or 0.
    int GetLink(const CEditorBlk& blocks, int16_t type, const uint8_t* address, const uint8_t* value, int size,
                int16_t link, INITADRS& adrs, INITDATA& data) const;
    int GetInitAdrs(int n, INITADRS& adrs) const;
    int GetInitData(int n, INITDATA& data) const;
    // Looks the bytes' upper-case hexadecimal text up in data map n.
    int GetInitDataLinkNum(const uint8_t* bytes, int count, int n, int16_t& index) const;

    void DeleteLinkList();
    void DeleteInitAdrsList();
    void DeleteInitDataList();
    void DeleteInitDataMapList();

private:
    int MakeLinkList(CIniFileJob& ini);
    int MakeInitAdrsList(CIniFileJob& ini);
    int MakeInitDataList(CIniFileJob& ini);
    int MakeInitDataMapList(CIniFileJob& ini);
    int readInitData(CIniFileJob& ini, INITDATA& data);

    QString m_path;
    CMidiFormat* m_pMidiFormat = nullptr;
    QList<INITLINK> m_linkList;
    QList<INITADRS> m_initAdrs;
    QList<INITDATA> m_initData;
    QList<QMap<QString, int16_t>> m_dataMaps;
};
