#pragma once

#include "INITADRS_DATA.h"
#include "INITDATA.h"
#include "INITDATAITEM.h"
#include "INITLINK.h"

#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>

class CEditorBlk;
class CIniFileJob;
class CMidiFormat;

using INITADRS = QList<INITADRS_DATA>;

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
