/*
 * Tests how the memory-API object binds proxy widgets to their addresses, either one proxy for a
 * given channel or a whole widget tree at once. A table of address forms checks, for each form and
 * channel, whether the proxy ends connected and observed and which element, selector and parameter
 * it holds. The other cases cover a refused negative channel, a rebinding that leaves the proxy
 * inert, the order and signal state of a tree walk, and binding while closing down.
 */
#include "ShippedMemAPITest.h"

#include <ResultCodes.h>

using namespace ResultCodes;

namespace {

// One row of the table: the proxy's address text, the channel it is bound for, whether it should
// end connected and observed, and the element, selector and parameter it should hold afterwards.
struct BindCase {
    const char* name;
    const char* address;
    int channel;
    bool connected;
    bool observing;
    int element;
    int selector;
    int parameter;
};

} // namespace

class BindingForm : public ShippedMemAPITest, public ::testing::WithParamInterface<BindCase> {};

TEST_P(BindingForm, Binding_SelectsTheEntryForTheChannel)
{
    // Whatever the row, binding records the API, installs the filter once and keeps exactly one
    // binding for the requested channel; memAPIReady follows the connected flag.
    const BindCase c = GetParam();
    RecordingProxyWidget proxy(QString::fromLatin1(c.address));
    EXPECT_EQ(kSuccess, core->api()->MAPI_assignServerChannel(&proxy, c.channel));
    EXPECT_EQ(core->api(), proxy.m_pMemAPI);
    EXPECT_EQ(1, proxy.m_filterInstalled);
    EXPECT_EQ(c.connected, proxy.m_connected != 0);
    EXPECT_EQ(c.observing, proxy.isObserving());
    EXPECT_EQ(c.connected, proxy.memAPIReady());
    EXPECT_EQ(c.element, proxy.element);
    EXPECT_EQ(c.selector, proxy.channel);
    EXPECT_EQ(c.parameter, proxy.parameter);
    ASSERT_EQ(1, proxy.bindings().size());
    EXPECT_EQ(c.channel, proxy.bindings().first().channel);
}

// Unconnected proxies keep the single address they were made with: 0, 0, 0.
INSTANTIATE_TEST_SUITE_P(
    Forms, BindingForm,
    ::testing::Values(BindCase{"ZeroBasedSelector", "FEkMixPart/kPartVolume", 5, true, true, 0x37, 5, 13},
                      BindCase{"OneBasedSelector", "FDkMixPart/kPartVolume", 5, true, true, 0x37, 6, 13},
                      BindCase{"FixedChannel", "02kMixPart/kPartVolume", 5, true, true, 0x37, 2, 13},
                      BindCase{"AtFormAddsTheChannel", "FEkMixPart/@kPartVolume", 5, true, true, 0x37, 5, 18},
                      BindCase{"HashFormIgnoresTheRange", "FEkMixPart/#kPartVolume", 80, true, true, 0x37, 80, 93},
                      BindCase{"OutsideEveryRange", "FEkMixPart/kPartVolume", 80, false, false, 0, 0, 0},
                      BindCase{"AllChannelsSelectorIsNeverObserved", "FFkMixPart/kPartVolume", 5, true, false, 0x37,
                               -1, 13},
                      BindCase{"TooWideChannelIsNeverObserved", "FEkMixPart/#kPartVolume", 3000, true, false, 0x37,
                               3000, 3013},
                      BindCase{"MisspeltMember", "FEkMixPart/kPartVolumx", 5, false, false, 0, 0, 0},
                      BindCase{"EmptyAddress", "", 5, false, false, 0, 0, 0}),
    [](const ::testing::TestParamInfo<BindCase>& info) { return std::string(info.param.name); });

// A channel of -1 fails with an error result before anything is attached: no API pointer, no
// filter, an empty complete address and no recorded binding.
TEST_F(ShippedMemAPITest, Binding_NegativeChannelIsRefusedAndTouchesNothing)
{
    RecordingProxyWidget proxy(QStringLiteral("FEkMixPart/kPartVolume"));
    EXPECT_EQ(int32_t(0x80000008), core->api()->MAPI_assignServerChannel(&proxy, -1));
    EXPECT_EQ(nullptr, proxy.m_pMemAPI);
    EXPECT_EQ(0, proxy.m_filterInstalled);
    EXPECT_EQ(0, proxy.m_completeAddress.count);
    EXPECT_TRUE(proxy.bindings().isEmpty());
}

// A proxy rebound for a channel its address does not serve lets go of its old parameter: it stays
// inert with the address it had, and a write there no longer reaches it.
TEST_F(ShippedMemAPITest, Binding_ReboundOutsideItsRangeBecomesInert)
{
    PirelIMemAPI* api = core->api();
    RecordingProxyWidget proxy(QStringLiteral("FEkMixPart/kPartVolume"));
    ASSERT_EQ(kSuccess, api->MAPI_assignServerChannel(&proxy, 5));
    ASSERT_TRUE(proxy.isObserving());

    // Channel 80 lies outside what this form serves, as the OutsideEveryRange row shows, so the
    // call still succeeds but disconnects; element 0x37, channel 5 and parameter 13 stay as they
    // were.
    EXPECT_EQ(kSuccess, api->MAPI_assignServerChannel(&proxy, 80));
    EXPECT_EQ(0, proxy.m_connected);
    EXPECT_FALSE(proxy.isObserving());
    EXPECT_FALSE(proxy.memAPIReady());
    EXPECT_EQ(0x37, proxy.element);
    EXPECT_EQ(5, proxy.channel);
    EXPECT_EQ(13, proxy.parameter);

    // The write targets exactly the old address with post-notify, and flushWorker waits until the
    // worker has delivered it, so zero alerts means no delivery rather than a late one.
    EXPECT_EQ(kSuccess, api->MAPI_setIndParam(0x37, 13, 5, 0x21, 0, IMemAPI::kPostNotify));
    flushWorker();
    EXPECT_EQ(0, proxy.alerts());
}

// ---- The tree walk --------------------------------------------------------------------------------

TEST_F(ShippedMemAPITest, AssignServer_BindsChildrenFirstWithSignalsBlockedAndRefreshesEachOnce)
{
    // Each proxy appends itself here as it is bound, through the pointer set on it below.
    QList<RecordingProxyWidget*> order;
    QWidget root;
    auto* first = new RecordingProxyWidget(QStringLiteral("FEkMixPart/kPartVolume"), &root);
    auto* box = new QWidget(&root);
    auto* inBox = new RecordingProxyWidget(QStringLiteral("FDkMixPart/kPartVolume"), box);
    auto* parent = new RecordingProxyWidget(QStringLiteral("02kMixPart/kPartVolume"), &root);
    // A proxy under a proxy, with a misspelt member, so it is bound but never connects.
    auto* child = new RecordingProxyWidget(QStringLiteral("FEkMixPart/kPartVolumx"), parent);
    const QList<RecordingProxyWidget*> proxies{first, inBox, parent, child};
    for (RecordingProxyWidget* proxy : proxies)
        proxy->order = &order;

    EXPECT_EQ(kSuccess, core->api()->MAPI_assignServer(&root, 4));

    // Children before parents: child precedes parent though parent was made first, and inBox is
    // reached through the plain box widget.
    EXPECT_EQ((QList<RecordingProxyWidget*>{first, inBox, child, parent}), order);
    for (RecordingProxyWidget* proxy : proxies) {
        const QList<RecordingProxyWidget::Binding> bindings = proxy->bindings();
        ASSERT_EQ(1, bindings.size());
        // While bound, both the proxy's and the API's signals are blocked at nesting depth 1;
        // afterwards each proxy gets exactly one refresh, operation 0 with extra 1, with signals
        // unblocked.
        EXPECT_TRUE(bindings.first().signalsBlocked);
        EXPECT_TRUE(bindings.first().apiSignalsBlocked);
        EXPECT_EQ(1, bindings.first().nesting);
        const QList<RecordingProxyWidget::Call> calls = proxy->calls();
        ASSERT_EQ(1, calls.size());
        EXPECT_EQ(0, calls.first().operation);
        EXPECT_EQ(1u, calls.first().extra);
        EXPECT_FALSE(calls.first().signalsBlocked);
        EXPECT_EQ(1, calls.first().nesting);
        EXPECT_FALSE(proxy->signalsBlocked());
        EXPECT_EQ(0, proxy->m_nesting);
    }
    EXPECT_FALSE(core->qobject()->signalsBlocked());
    // Channel 4 through each form: the zero-based form keeps 4, the one-based form gives 5, and
    // the fixed form 02 keeps 2.
    EXPECT_EQ(4, first->channel);
    EXPECT_EQ(5, inBox->channel);
    EXPECT_EQ(2, parent->channel);
    // The misspelt address reads and writes nothing.
    EXPECT_FALSE(child->memAPIReady());
    EXPECT_FALSE(child->isObserving());
    EXPECT_TRUE(core->port.written.isEmpty());
}

TEST_F(ShippedMemAPITest, AssignServer_NothingIsBoundWhileClosingDown)
{
    QWidget root;
    auto* proxy = new RecordingProxyWidget(QStringLiteral("FEkMixPart/kPartVolume"), &root);
    // After closingDown(true) the walk still reports success but binds, blocks and refreshes
    // nothing.
    core->api()->MAPI_closingDown(true);
    EXPECT_EQ(kSuccess, core->api()->MAPI_assignServer(&root, 4));
    EXPECT_EQ(nullptr, proxy->m_pMemAPI);
    EXPECT_TRUE(proxy->bindings().isEmpty());
    EXPECT_TRUE(proxy->calls().isEmpty());
    EXPECT_FALSE(proxy->signalsBlocked());
}
