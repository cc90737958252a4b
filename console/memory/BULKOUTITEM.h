#pragma once

#include "BULKADRSINFO.h"

#include <QByteArray>
#include <QList>

#include <cstdint>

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
