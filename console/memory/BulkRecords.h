#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

// The records of the bulk engine's definition tables: framing forms, request categories, dump
// descriptions and the select lists sent ahead of a dump.

// One recognised bulk header or footer form.
struct HEADERCTR {
    uint8_t numberPos = 0; // address byte that carries the voice number
    uint8_t headerNo = 0;  // the dump this form announces
    QByteArray address;    // exact bytes where low and high are equal
    QByteArray low;
    QByteArray high;
    int32_t midiType = 0;
};

// One entry of a request category.
struct BULKREQADRS {
    QByteArray start;
    QByteArray low;
    QByteArray high;
    int16_t midiType = 0;
    int32_t framed = 0; // the reply is a dump framed by a header and a footer
};

// One request category.
struct BULKREQ {
    QString name;
    int16_t count = 0;
    QList<BULKREQADRS> entries;
};

// One address range of a dump.
struct BULKADRSINFO {
    QByteArray start;
    QByteArray low;
    QByteArray high;
    int16_t midiType = 0;
};

// One bulk-out category: indexes into the bulk-out items.
struct BULKOUT {
    QString name;
    int16_t itemCount = 0;
    QList<uint8_t> items;
};

// What one voice's dump is made of.
struct BULKOUTITEM {
    int16_t category = 0;  // the voice-memory category whose voices the item dumps
    int16_t blkSize = 0;   // block messages per voice
    int16_t rangeCount = 0;
    int32_t controlSend = 1; // header and footer are sent only when set
    QByteArray header;     // low and high give the voice-number range of a category dump
    QByteArray headerLow;
    QByteArray headerHigh;
    int16_t headerType = 0;
    QByteArray footer;
    QByteArray footerLow;
    QByteArray footerHigh;
    int16_t footerType = 0;
    QList<BULKADRSINFO> ranges;
    int16_t prmChangeCount = 0; // sent after the footer; current-voice items only
    QList<BULKADRSINFO> prmChanges;
};

// One parameter change that selects a voice.
struct EDITBUFFSEL_DATA {
    int16_t value = -1;
    int16_t midiType = 0;
    QByteArray address;
    uint8_t dataLength = 0;
    QByteArray data;
};

// One select list.
struct EDITBUFFSEL {
    int32_t waitTime = 0;
    QList<EDITBUFFSEL_DATA> entries;
};
