#include "RecordingPortProxy.h"

#include <ResultCodes.h>
#include <TMIDITransport.h>

#include <QMap>
#include <QString>
#include <QUuid>

#include <gtest/gtest.h>

#include <cstring>

using namespace ResultCodes;

namespace {

const QUuid kFirst = QUuid::fromString(QStringLiteral("{00112233-4455-6677-8899-aabbccddeeff}"));
const QUuid kSecond = QUuid::fromString(QStringLiteral("{f0e1d2c3-b4a5-9687-7869-5a4b3c2d1e0f}"));

QString nameOf(const TMIDIPortRecord& record)
{
    return record.name ? QString::fromUtf16(record.name) : QString();
}

} // namespace

// ==== The port list of one direction ============================================================

TEST(MIDITransport, ListsTheDirectionsPortsWithIdentifierBytesAndNames)
{
    RecordingPortProxy proxy;
    proxy.addPort(false, kFirst, QStringLiteral("In A <[Inp]>"));
    proxy.addPort(true, kFirst, QStringLiteral("Out; with a semicolon"));
    proxy.addPort(true, kSecond, QStringLiteral("Out B"));

    TMIDIPortList list{99, nullptr};
    ASSERT_EQ(TMIDITransport::MIDIPorts(&proxy, true, &list), kSuccess);
    ASSERT_EQ(list.count, 2u);
    ASSERT_NE(list.ports, nullptr);
    // Each port's identifier bytes with the name after its port number.
    QMap<QByteArray, QString> listed;
    for (uint32_t i = 0; i < list.count; ++i)
        listed.insert(QByteArray(reinterpret_cast<const char*>(list.ports[i].identifier), 16), nameOf(list.ports[i]));
    EXPECT_EQ(listed.value(kFirst.toRfc4122()), QStringLiteral("Out; with a semicolon"));
    EXPECT_EQ(listed.value(kSecond.toRfc4122()), QStringLiteral("Out B"));
    TMIDITransport::FreePorts(&list);
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(list.ports, nullptr);

    ASSERT_EQ(TMIDITransport::MIDIPorts(&proxy, false, &list), kSuccess);
    ASSERT_EQ(list.count, 1u);
    EXPECT_EQ(nameOf(list.ports[0]), QStringLiteral("In A <[Inp]>"));
    TMIDITransport::FreePorts(&list);
}

TEST(MIDITransport, EmptyListWithoutPortsOrAccessor)
{
    RecordingPortProxy proxy;
    TMIDIPortList list{7, nullptr};
    EXPECT_EQ(TMIDITransport::MIDIPorts(&proxy, false, &list), kSuccess);
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(list.ports, nullptr);

    list.count = 7;
    EXPECT_EQ(TMIDITransport::MIDIPorts(nullptr, false, &list), kFailure);
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(list.ports, nullptr);
    EXPECT_EQ(TMIDITransport::MIDIPorts(&proxy, false, nullptr), kInvalidArgument);
}
