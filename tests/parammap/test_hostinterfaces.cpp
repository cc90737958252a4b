#include <IMIDIPortAccessor.h>
#include <ResultCodes.h>
#include <TMIDIProxyInOut.h>

#include <gtest/gtest.h>

namespace {

// A proxy with both faces, as the host component builds it.
class TwoFacedProxy : public TMIDIProxyInOut, public IMIDIPortAccessor {
public:
    explicit TwoFacedProxy(bool* destroyed) : m_destroyed(destroyed) {}
    ~TwoFacedProxy() override { *m_destroyed = true; }

    int read(int length, const void*, bool, bool) override { return length; }
    int write(int, const void*) override { return 1; }
    QUuid portIdentity(int) override { return {}; }
    int selectPorts(const QUuid*, int) override { return 0; }
    void setReceiveChannelMessages(bool receive) override { m_receive = receive; }
    bool receiveChannelMessages() override { return m_receive; }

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

TEST(PortProxy, CrossCastReachesPortListAndReleaseEndsTheProxy)
{
    bool destroyed = false;
    TMIDIProxyInOut* proxy = new TwoFacedProxy(&destroyed);
    auto* accessor = dynamic_cast<IMIDIPortAccessor*>(proxy);
    ASSERT_NE(accessor, nullptr);
    EXPECT_EQ(accessor->portName(QUuid()), QStringLiteral("<unknown port name>"));
    accessor->Release();
    EXPECT_TRUE(destroyed);
}

TEST(PortProxy, DestroyedThroughItsReaderBase)
{
    bool destroyed = false;
    TMIDIReaderRefConInterface* reader = new TwoFacedProxy(&destroyed);
    EXPECT_EQ(reader->read(3, "\x90\x3C\x64", false, true), 3);
    delete reader;
    EXPECT_TRUE(destroyed);
}

// ---- result codes ------------------------------------------------------------------------------

TEST(ResultCodes, FailuresAreNegative32BitValues)
{
    EXPECT_EQ(ResultCodes::kFailure, INT32_MIN + 8);
    EXPECT_EQ(static_cast<uint32_t>(ResultCodes::kUnexpected), 0x8000FFFFu);
    EXPECT_LT(ResultCodes::kNoInterface, 0);
    EXPECT_EQ(sizeof(ResultCodes::kFailure), 4u);
}
