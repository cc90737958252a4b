#include <CPrmCtrl.h>
#include <CSynthMemory.h>
#include <NS_LookupTables.h>
#include <NS_LookupUtility.h>

#include "MapFixture.h"
#include "RecordingUserReporter.h"
#include "TestBytes.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// ==== Shipped definition files: both maps over a copy of data/ ================================

// The shipped data tree, installed into a module folder of its own and built as the memory image
// builds it.
struct ShippedMaps : MapFixture {
    ShippedMaps() { built = Install(QStringLiteral(VORN_DATA_DIR)) ? Build() : 0; }
    int built = 0;
};

using Address = std::vector<uint8_t>;

// The lookup's element tables that name real memory; elements 1 and 2 (part status and part
// switches) are the map's virtual addresses.
bool isVirtual(uint16_t highMid)
{
    return highMid == 0x0001 || highMid == 0x0002;
}

// The address a looked-up member names for one part.
Address addressOf(const NS_LookupUtility::element_s& element, uint8_t part)
{
    if (element.highMid > 0xFF)
        return {uint8_t(element.highMid >> 8), uint8_t(element.highMid & 0xFF), element.low};
    return {uint8_t(element.highMid), part, element.low};
}

// The display text of a value in the data form, or "" when the map shows none.
QString textOf(CPrmCtrl& map, const Address& address, const QByteArray& value)
{
    char text[CPrmCtrl::kValTextSize] = {};
    if (!map.GetValToStr(0, address.data(), reinterpret_cast<const uint8_t*>(value.constData()), text))
        return QString();
    return QString::fromLatin1(text);
}

// Checks one parameter: shown, named, a range whose ends and current value all have a text.
void expectShownWithRange(CPrmCtrl& map, const Address& address, const char* what)
{
    SCOPED_TRACE(what);
    PRMINFO info;
    ASSERT_EQ(1, map.GetPrmInfo(0, address.data(), info));
    ASSERT_EQ(1, info.size);
    EXPECT_NE(-1, info.dispStyle);
    EXPECT_FALSE(info.name.trimmed().isEmpty());

    QByteArray low(info.size, '\0');
    QByteArray high(info.size, '\0');
    ASSERT_EQ(1, map.MidiToDataMin(0, address.data(), info.minimum, reinterpret_cast<uint8_t*>(low.data())));
    ASSERT_EQ(1, map.MidiToDataMax(0, address.data(), info.maximum, reinterpret_cast<uint8_t*>(high.data())));
    EXPECT_LE(uint8_t(low.at(0)), uint8_t(high.at(0)));

    uint8_t current[4] = {};
    ASSERT_EQ(int(info.size), map.GetData(0, address.data(), current));
    QByteArray value(info.size, '\0');
    ASSERT_EQ(1, map.MidiToData(0, address.data(), current, reinterpret_cast<uint8_t*>(value.data())));
    EXPECT_GE(uint8_t(value.at(0)), uint8_t(low.at(0)));
    EXPECT_LE(uint8_t(value.at(0)), uint8_t(high.at(0)));

    EXPECT_FALSE(textOf(map, address, low).isEmpty());
    EXPECT_FALSE(textOf(map, address, high).isEmpty());
    EXPECT_FALSE(textOf(map, address, value).isEmpty());
}

// Every parameter address of a map's MIDI type 0, found by walking the address space of the
// high bytes that hold any parameter.
std::vector<Address> everyParameter(const CPrmCtrl& map)
{
    std::vector<Address> found;
    // Two million probes: each probe's address lives on the stack, only the found ones are kept.
    uint8_t address[3] = {};
    for (int high = 0; high < 0x80; ++high) {
        for (int mid = 0; mid < 0x80; ++mid) {
            for (int low = 0; low < 0x80; ++low) {
                address[0] = uint8_t(high);
                address[1] = uint8_t(mid);
                address[2] = uint8_t(low);
                PRMINFO info;
                if (map.GetPrmInfo(0, address, info))
                    found.push_back(Address(address, address + 3));
            }
        }
    }
    return found;
}

TEST(ShippedData, BothMapsBuild)
{
    ShippedMaps maps;
    EXPECT_EQ(1, maps.multiResult);
    EXPECT_EQ(1, maps.voiceResult);
    ASSERT_EQ(1, maps.built);
    EXPECT_GT(maps.multi.GetBlkCount(), 0);
    EXPECT_GT(maps.voice.GetBlkCount(), 0);
    EXPECT_EQ(16, maps.multi.GetEditorBlk()->GetVolumeNum());
}

TEST(ShippedData, DefinitionFilesKeepTheReaderRules)
{
    QDirIterator files(QStringLiteral(VORN_DATA_DIR), {QStringLiteral("*.tpm")}, QDir::Files,
                       QDirIterator::Subdirectories);
    int checked = 0;
    while (files.hasNext()) {
        const QString path = files.next();
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        ASSERT_TRUE(bytes.endsWith("\r\n"));
        for (const QByteArray& line : bytes.split('\n')) {
            EXPECT_LT(line.size() + 1, 511) << line.constData();
            if (!line.isEmpty()) {
                EXPECT_TRUE(line.endsWith('\r')) << line.constData();
                EXPECT_FALSE(line.contains('\t')) << line.constData();
            }
        }
        ++checked;
    }
    EXPECT_EQ(3, checked); // the multi map's, the voice map's and the sample board's files
}

TEST(ShippedData, EveryNamedParameterResolves)
{
    ShippedMaps maps;
    ASSERT_EQ(1, maps.built);
    ASSERT_GE(NS_LookupUtility::AddRef(), 1);
    for (const NS_LookupTables::ELEMENT_TABLE& table : NS_LookupTables::elements) {
        for (const valentry* row = table.rows; row->name; ++row) {
            NS_LookupUtility::element_s element{};
            ASSERT_EQ(1, NS_LookupUtility::lookup(element, table.name, row->name)) << row->name;
            if (isVirtual(element.highMid))
                continue;
            const std::string what = std::string(table.name) + "/" + row->name;
            // Members of the part block are checked for the first and the last part.
            for (const uint8_t part : {uint8_t(0), uint8_t(15)}) {
                if (part != 0 && element.highMid != 0x37)
                    break;
                expectShownWithRange(maps.multi, addressOf(element, part), what.c_str());
            }
        }
    }
    NS_LookupUtility::Release();
}

TEST(ShippedData, VoiceCommonParametersResolve)
{
    ShippedMaps maps;
    ASSERT_EQ(1, maps.built);
    const struct {
        const char* name;
        Address address;
    } cases[] = {
        {"voice name 1", {0x40, 0x70, 0x00}},
        {"voice name 10", {0x40, 0x70, 0x09}},
        {"main category (a multi-map table)", {0x40, 0x70, 0x0C}},
        {"sub category", {0x40, 0x70, 0x0D}},
        {"voice volume", {0x40, 0x00, 0x01}},
    };
    for (const auto& c : cases)
        expectShownWithRange(maps.voice, c.address, c.name);
}

// Every parameter change is F0 7D 1d 5C, the count of data bytes, the address, the data, the
// checksum of count, address and data, F7.
TEST(ShippedData, EveryParameterWriteSendsWellFormedMessage)
{
    ShippedMaps maps;
    ASSERT_EQ(1, maps.built);
    maps.multi.SetDeviceNo(3);
    const std::vector<Address> parameters = everyParameter(maps.multi);
    ASSERT_FALSE(parameters.empty());
    for (const Address& address : parameters) {
        SCOPED_TRACE(bytesOf(address.data(), 3).toHex().toStdString());
        PRMINFO info;
        ASSERT_EQ(1, maps.multi.GetPrmInfo(0, address.data(), info));
        maps.multiPort0.written.clear();
        bool linked = false;
        ASSERT_EQ(1, maps.multi.SetData(0, address.data(), info.maximum, linked, LINK_OFF, MIDI_ON, false, 0));
        ASSERT_EQ(1, maps.multiPort0.written.size());
        const QByteArray message = maps.multiPort0.written.first();
        const int size = info.size;
        ASSERT_EQ(11 + size, message.size());
        EXPECT_EQ(bytesOf({0xF0, 0x7D, 0x13, 0x5C, 0x00, uint8_t(size)}), message.left(6));
        EXPECT_EQ(bytesOf(address.data(), 3), message.mid(6, 3));
        EXPECT_EQ(bytesOf(info.maximum, size), message.mid(9, size));
        int sum = 0;
        for (int i = 4; i < message.size() - 2; ++i)
            sum += uint8_t(message.at(i));
        EXPECT_EQ((-sum) & 0x7F, uint8_t(message.at(message.size() - 2)));
        EXPECT_EQ(0xF7, uint8_t(message.back()));
    }
}

// A type change gives the effect's parameters the new type's names, ranges and values; the
// instrument sets them itself, so only the type change goes out.
TEST(ShippedData, EffectTypeLinksRewriteTheirParameters)
{
    const struct {
        const char* name;
        Address type;
        uint8_t value;
        Address target;
        const char* targetName; // null: the parameter is hidden
        uint8_t targetValue;
    } cases[] = {
        {"reverb Room 1: reverb time", {0x36, 0x01, 0x00}, 0x03, {0x36, 0x01, 0x02}, "Reverb Time", 0x1E},
        {"reverb Plate: feedback level", {0x36, 0x01, 0x00}, 0x06, {0x36, 0x01, 0x14}, "Feedback Level", 0x3B},
        {"reverb off", {0x36, 0x01, 0x00}, 0x00, {0x36, 0x01, 0x02}, nullptr, 0x00},
        {"chorus Flanger: LFO depth", {0x36, 0x02, 0x00}, 0x04, {0x36, 0x02, 0x04}, "LFO Depth", 0x2F},
        {"chorus off", {0x36, 0x02, 0x00}, 0x00, {0x36, 0x02, 0x20}, nullptr, 0x00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShippedMaps maps;
        ASSERT_EQ(1, maps.built);
        bool linked = false;
        ASSERT_EQ(1, maps.multi.SetData(0, c.type.data(), &c.value, linked, LINK_ON, MIDI_ON, false, 0));
        EXPECT_TRUE(linked);
        EXPECT_EQ(1, maps.multiPort0.written.size());

        PRMINFO info;
        ASSERT_EQ(1, maps.multi.GetPrmInfo(0, c.target.data(), info));
        uint8_t value = 0xFF;
        ASSERT_EQ(1, maps.multi.GetData(0, c.target.data(), &value));
        EXPECT_EQ(c.targetValue, value);
        if (c.targetName) {
            EXPECT_EQ(QString::fromLatin1(c.targetName), info.name);
            EXPECT_NE(-1, info.dispStyle);
            EXPECT_LE(info.minimum[0], value);
            EXPECT_GE(info.maximum[0], value);
        } else {
            EXPECT_EQ(-1, info.dispStyle);
            EXPECT_EQ(0, info.maximum[0]);
        }
    }
}

// The part-status operations work on the shipped slots and switch bytes.
TEST(ShippedData, PartStatusUsesTheShippedSlotsAndSwitches)
{
    ShippedMaps maps;
    ASSERT_EQ(1, maps.built);
    for (int part = 0; part < 16; ++part)
        EXPECT_EQ(0, maps.multi.IsInsertStatus(part)) << part;

    maps.multi.SetInsertStatus(5, true);
    EXPECT_EQ(1, maps.multi.IsInsertStatus(5));
    const uint8_t firstSlot[3] = {0x36, 0x00, 0x4D};
    uint8_t slot = 0;
    ASSERT_EQ(1, maps.multi.GetData(0, firstSlot, &slot));
    EXPECT_EQ(5, slot);

    EXPECT_EQ(0, maps.multi.IsPartSwitchStatus(2, 1)); // arpeggio off
    EXPECT_EQ(1, maps.multi.IsPartSwitchStatus(2, 8)); // volume received
    maps.multi.SetPartSwitchStatus(2, 1, true);
    EXPECT_EQ(1, maps.multi.IsPartSwitchStatus(2, 1));
    EXPECT_EQ(0, maps.multi.IsPartSwitchStatus(3, 1));
}

} // namespace

// ==== The memory image on the shipped data ======================================================

TEST(ShippedData, MemoryImageBuildsBothMapsWithoutAMessage)
{
    TempModuleDir dir;
    ASSERT_TRUE(installModuleTree(dir, QStringLiteral(VORN_DATA_DIR)));
    RecordingUserReporter reporter;
    CSynthMemory memory(nullptr);
    ASSERT_NE(memory.GetMultiPrmCtrl(), nullptr);
    ASSERT_NE(memory.GetVoicePrmCtrl(), nullptr);
    EXPECT_GT(memory.GetMultiPrmCtrl()->GetBlkCount(), 0);
    EXPECT_GT(memory.GetVoicePrmCtrl()->GetBlkCount(), 0);
    EXPECT_EQ(memory.GetVoicePrmCtrl()->GetMultiPrmCtrl(), memory.GetMultiPrmCtrl());
    EXPECT_TRUE(reporter.criticals.isEmpty());
}
