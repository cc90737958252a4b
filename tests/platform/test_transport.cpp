/*
 * Tests of TMIDITransport::MIDIPorts and FreePorts against RecordingPortProxy. Each list holds the
 * ports of one direction with the 16 RFC 4122 bytes of the port's identifier and its UTF-16 name,
 * in the host's number order. The tests check the empty, null-proxy and null-list cases, and that
 * FreePorts resets the list.
 */
#include "RecordingPortProxy.h"

#include <ResultCodes.h>
#include <TMIDITransport.h>

#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <gtest/gtest.h>

#include <cstring>

using namespace ResultCodes;

namespace {

const QUuid kFirst = QUuid::fromString(QStringLiteral("{00112233-4455-6677-8899-aabbccddeeff}"));
const QUuid kSecond = QUuid::fromString(QStringLiteral("{f0e1d2c3-b4a5-9687-7869-5a4b3c2d1e0f}"));

// A null name gives an empty QString, so comparisons never dereference null.
QString nameOf(const TMIDIPortRecord& record)
{
    return record.name ? QString::fromUtf16(record.name) : QString();
}

} // namespace

// ==== The port list of one direction ============================================================

TEST(MIDITransport, ListsTheDirectionsPortsWithIdentifierBytesAndNames)
{
    RecordingPortProxy proxy;
    // The first argument picks the direction; the two true ports are the ones listed by
    // MIDIPorts(..., true, ...).
    proxy.addPort(false, kFirst, QStringLiteral("In A <[Inp]>"));
    proxy.addPort(true, kFirst, QStringLiteral("Out; with a semicolon"));
    proxy.addPort(true, kSecond, QStringLiteral("Out B"));

    // Count 99 is preset so the test sees it overwritten.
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
    // FreePorts resets count to 0 and the pointer to null.
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(list.ports, nullptr);

    ASSERT_EQ(TMIDITransport::MIDIPorts(&proxy, false, &list), kSuccess);
    ASSERT_EQ(list.count, 1u);
    EXPECT_EQ(nameOf(list.ports[0]), QStringLiteral("In A <[Inp]>"));
    TMIDITransport::FreePorts(&list);
}

// The host numbers its ports in the order it lists them; the list keeps that order whatever the
// identifiers are (the loopback's second input has the smaller identifier), and a text without a
// number comes last.
TEST(MIDITransport, ListsThePortsInTheHostsOrderNotByIdentifier)
{
    RecordingPortProxy proxy;
    proxy.addPort(false, kSecond, QStringLiteral("Loopback 1"));
    proxy.addPort(false, kFirst, QStringLiteral("Loopback 2"));
    const QUuid third = QUuid::fromString(QStringLiteral("{80000000-0000-0000-0000-000000000000}"));
    proxy.addPort(false, third, QStringLiteral("Loopback 3"));
    // Each later port under a smaller identifier; ten sorts after nine as a number, not as text.
    for (int i = 4; i <= 10; ++i)
        proxy.addPort(false, QUuid(0x70000000u - uint(i), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), QStringLiteral("Loopback %1").arg(i));
    const QUuid unnumbered = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-000000000001}"));
    // Inserted straight into the proxy's plug list without addPort; its name carries no number.
    proxy.plugList[0].insert(unnumbered, QStringLiteral("Without a number"));

    TMIDIPortList list{0, nullptr};
    ASSERT_EQ(TMIDITransport::MIDIPorts(&proxy, false, &list), kSuccess);
    QStringList names;
    for (uint32_t i = 0; i < list.count; ++i)
        names << nameOf(list.ports[i]);
    EXPECT_EQ(names.join(QStringLiteral(", ")).toStdString(),
              "Loopback 1, Loopback 2, Loopback 3, Loopback 4, Loopback 5, Loopback 6, Loopback 7, Loopback 8, "
              "Loopback 9, Loopback 10, Without a number");
    ASSERT_GE(list.count, 2u);
    // Host order keeps kSecond first even though its identifier is the larger one.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(list.ports[0].identifier), 16), kSecond.toRfc4122());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(list.ports[1].identifier), 16), kFirst.toRfc4122());
    TMIDITransport::FreePorts(&list);
}

TEST(MIDITransport, EmptyListWithoutPortsOrAccessor)
{
    RecordingPortProxy proxy;
    // Count 7 is preset to show that an empty result clears it.
    TMIDIPortList list{7, nullptr};
    EXPECT_EQ(TMIDITransport::MIDIPorts(&proxy, false, &list), kSuccess);
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(list.ports, nullptr);

    list.count = 7;
    // A null proxy fails but still leaves the list empty.
    EXPECT_EQ(TMIDITransport::MIDIPorts(nullptr, false, &list), kFailure);
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(list.ports, nullptr);
    // A null list is refused as kInvalidArgument.
    EXPECT_EQ(TMIDITransport::MIDIPorts(&proxy, false, nullptr), kInvalidArgument);
}
