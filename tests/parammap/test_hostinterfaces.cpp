/*
 * Checks that an object implementing both the MIDI in/out proxy and the port accessor interfaces
 * is fully destroyed when it is deleted through its reader base pointer. The destructor sets a
 * caller-owned flag that the test then checks.
 */
#include <IMIDIPortAccessor.h>
#include <TMIDIProxyInOut.h>

#include <gtest/gtest.h>

namespace {

// A proxy with both faces, as the host component builds it.
class TwoFacedProxy : public TMIDIProxyInOut, public IMIDIPortAccessor {
public:
    explicit TwoFacedProxy(bool* destroyed) : m_destroyed(destroyed) {}
    ~TwoFacedProxy() override { *m_destroyed = true; }

    // Returning the requested length lets the test confirm that the call reached this object
    // through the base pointer.
    int read(int length, const void*, bool, bool) override { return length; }
    int write(int, const void*) override { return 1; }
    QUuid portIdentity(int) override { return {}; }
    int selectPorts(const QUuid*, int) override { return 0; }
    void setReceiveChannelMessages(bool receive) override { m_receive = receive; }
    bool receiveChannelMessages() override { return m_receive; }

    // Release deletes the object itself, so instances must live on the heap.
    void Release() override { delete this; }
    QUuid portIdentity(const QString&, bool) override { return {}; }
    QString portName(const QUuid&) override { return QStringLiteral("<unknown port name>"); }
    int numberOfPlugs(bool) override { return 0; }
    QMap<QUuid, QString> plugs(bool) override { return {}; }

private:
    bool* m_destroyed;
    bool m_receive = false;
};

} // namespace

// ---- port proxy --------------------------------------------------------------------------------

TEST(PortProxy, DestroyedThroughItsReaderBase)
{
    bool destroyed = false;
    TMIDIReaderRefConInterface* reader = new TwoFacedProxy(&destroyed);
    EXPECT_EQ(reader->read(3, "\x90\x3C\x64", false, true), 3);
    delete reader;
    EXPECT_TRUE(destroyed);
}
