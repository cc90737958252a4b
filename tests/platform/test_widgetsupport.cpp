/*
 * Tests the widget support helpers: the silent helper that raises a counter for its scope, the
 * byte layout of parameter records, re-posting proxy events from a worker to the GUI thread, the
 * proxy's value and range lookup through a fake memory API, the base API's default rows, and the
 * pixmap, geometry, modifier and confirmation helpers. Proxy is a TMemProxy that counts its
 * process calls, records the thread they ran on and checks that they carry no data.
 */
#include "FakeMemAPI.h"

#include <IConfirmUserAction.h>
#include <MAPI_postObserverEvent.h>
#include <TMemSilentHelper.h>
#include <TParamInfo.h>
#include <WidgetUtilities.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <memory>
#include <thread>

namespace {

// ---- The silent helper ---------------------------------------------------------------------------

TEST(TMemSilentHelper, RaisesOnlyForValueAndCopy)
{
    // For operations 0 and 3 the counter is 1 while the helper lives and other operations leave it
    // at 0; in every case it is 0 after the helper is destroyed.
    const struct {
        int operation;
        unsigned char during;
    } cases[] = {{0, 1}, {1, 0}, {2, 0}, {3, 1}, {4, 0}};
    for (const auto& c : cases) {
        unsigned char counter = 0;
        {
            TMemSilentHelper helper(counter, c.operation);
            EXPECT_EQ(counter, c.during) << "operation " << c.operation;
        }
        EXPECT_EQ(counter, 0) << "operation " << c.operation;
    }
}

// ---- Parameter records ---------------------------------------------------------------------------

struct Proxy : TMemProxy {
    // Counts process calls so tests can see whether and when a re-delivery happened.
    int processed = 0;
    // Thread of the last process call, compared with the test's own thread.
    std::thread::id processedOn;
    void process(const uint8_t* data, int operation, uint32_t extra) override
    {
        // A re-delivered event carries no data, operation 0 and no extra value.
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(operation, 0);
        EXPECT_EQ(extra, 0u);
        ++processed;
        processedOn = std::this_thread::get_id();
    }
};

TEST(TParamInfo, WriterAndReaderRoundTripTheAddressAndValue)
{
    Proxy proxy;
    proxy.element = 0x37;
    proxy.parameter = 13;
    proxy.channel = 5;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Writes element, parameter and channel as 16-bit fields, then the 32-bit value and the
        // 16-bit tag, big-endian as QDataStream writes by default: 0x37, 13 and 5 give 0037 000d
        // 0005, -1234 is fffffb2e in two's complement and the tag -1 is ffff.
        TParamInfoWriter(proxy, -1234, &out, -1);
    }
    // element, parameter, channel, value, tag
    EXPECT_EQ(bytes, QByteArray::fromHex("0037" "000d" "0005" "fffffb2e" "ffff"));
    QDataStream in(bytes);
    // paramInfoStream turns the byte pointer holding the stream's address back into a stream for
    // the reader.
    const TParamInfoReader reader(paramInfoStream(reinterpret_cast<const uint8_t*>(&in)));
    ASSERT_TRUE(reader.valid);
    EXPECT_EQ(reader.element, 0x37);
    EXPECT_EQ(reader.parameter, 13);
    EXPECT_EQ(reader.channel, 5);
    EXPECT_EQ(reader.value, -1234);
}

TEST(TParamInfo, ShortOrMissingStreamIsNotValid)
{
    EXPECT_FALSE(TParamInfoReader(nullptr).valid);
    EXPECT_EQ(paramInfoStream(nullptr), nullptr);
    // Five bytes cover element, parameter and half the channel, so the record is short.
    QByteArray bytes = QByteArray::fromHex("0037000d00");
    QDataStream in(bytes);
    const TParamInfoReader reader(&in);
    EXPECT_FALSE(reader.valid);
    // An incomplete record leaves element at -1 even though its bytes were present.
    EXPECT_EQ(reader.element, -1);
}

// ---- Re-posting a report to the GUI thread -------------------------------------------------------

TEST(MAPI_postObserverEvent, RedeliversOnTheGuiThreadLater)
{
    FakeMemAPI api;
    Proxy proxy;
    // Posting from a worker returns 0 without calling the proxy.
    std::thread worker([&] { EXPECT_EQ(MAPI_postObserverEvent(&api, &proxy), 0); });
    worker.join();
    EXPECT_EQ(proxy.processed, 0);
    // Delivering posted events on this thread runs process once, and on this thread.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(proxy.processed, 1);
    EXPECT_EQ(proxy.processedOn, std::this_thread::get_id());
    // A null proxy is refused with kFailure.
    EXPECT_EQ(MAPI_postObserverEvent(&api, nullptr), ResultCodes::kFailure);
}

TEST(MAPI_postObserverEvent, DestroyedProxyIsSkipped)
{
    FakeMemAPI api;
    auto proxy = std::make_unique<Proxy>();
    MAPI_postObserverEvent(&api, proxy.get());
    // Two events are pending for the proxy when it is destroyed.
    MAPI_postObserverEvent(&api, proxy.get());
    proxy.reset();
    QCoreApplication::sendPostedEvents(); // AddressSanitizer reports a call into the freed proxy
    // A new proxy may reuse the freed address; the stale events must not reach it either.
    auto other = std::make_unique<Proxy>();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(other->processed, 0);
}

// ---- The proxy's own operations ------------------------------------------------------------------

TEST(TMemProxy, InformationIsValueAndRangeOnlyWhenReady)
{
    FakeMemAPI api;
    api.setRange(1, 2, 3, -64, 63);
    api.setValue(1, 2, 3, 7);
    Proxy proxy;
    double value = -1, minimum = -1, maximum = -1;
    bool ok = true;
    // Without an API and a connection the lookup fails and leaves the outputs untouched.
    proxy.getInformation(value, minimum, maximum, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(value, -1);

    // With API, connection and address set, value and range come from the fake's entries for
    // element 1, parameter 2, channel 3.
    proxy.m_pMemAPI = &api;
    proxy.m_connected = 1;
    proxy.element = 1;
    proxy.parameter = 2;
    proxy.channel = 3;
    proxy.getInformation(value, minimum, maximum, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(minimum, -64);
    EXPECT_EQ(maximum, 63);
}

TEST(TMemProxy, ShowStateLeavesVisibilityAlone)
{
    QWidget shown;
    shown.show();
    QWidget hidden;
    Proxy proxy;
    // Neither widget changes visibility: the shown one stays shown, the hidden one hidden.
    proxy.setWidgetShowState(&shown);
    proxy.setWidgetShowState(&hidden);
    EXPECT_TRUE(shown.isVisible());
    EXPECT_FALSE(hidden.isVisible());
}

TEST(StdIMemAPI, WidgetRowsAnswerTheirLeast)
{
    FakeMemAPI api; // the base's own rows, called past the double's
    QStringList list{QStringLiteral("stale")};
    // The base row empties the list rather than leaving the stale entry, and returns 0.
    EXPECT_EQ(api.StdIMemAPI::MAPI_stringList(3, &list), 0);
    EXPECT_TRUE(list.isEmpty());
    bool phase = true;
    int32_t status = -1;
    // The blinking timer row answers phase off and status 0.
    EXPECT_EQ(api.StdIMemAPI::MAPI_blinkingTimer(&phase, &status), 0);
    EXPECT_FALSE(phase);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(api.StdIMemAPI::MAPI_save4undo(nullptr), 0);
}

// ---- Pixmap helpers ------------------------------------------------------------------------------

QPixmap twoByTwo()
{
    // 4 by 6 pixels split into a 2-column, 3-row grid of 2 by 2 cells; pixel (x, y) takes
    // colours[x / 2][y / 2], so cell (1, 2) is magenta and cell (0, 1) green.
    QImage image(4, 6, QImage::Format_ARGB32);
    const QRgb colours[2][3] = {{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)},
                                {qRgb(255, 255, 0), qRgb(0, 255, 255), qRgb(255, 0, 255)}};
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 6; ++y)
            image.setPixel(x, y, colours[x / 2][y / 2]);
    return QPixmap::fromImage(image);
}

TEST(DrawPartialPixmap, DrawsOneCellAtThePointOrNothing)
{
    const struct {
        QPoint cell;
        QSize grid;
        bool drawn;
        QRgb colour;
    } cases[] = {
        {QPoint(1, 2), QSize(2, 3), true, qRgb(255, 0, 255)}, {QPoint(0, 1), QSize(2, 3), true, qRgb(0, 255, 0)},
        {QPoint(2, 0), QSize(2, 3), false, 0},                {QPoint(0, 3), QSize(2, 3), false, 0},
        {QPoint(-1, 0), QSize(2, 3), false, 0},               {QPoint(0, 0), QSize(0, 3), false, 0},
        {QPoint(0, 0), QSize(2, 0), false, 0},
    };
    for (const auto& c : cases) {
        QImage target(6, 6, QImage::Format_ARGB32);
        target.fill(Qt::black);
        QPainter painter(&target);
        const QPoint at(3, 3);
        // Draws the given cell of the grid with its top-left at (3, 3); a cell outside the grid, a
        // negative cell or an empty grid draws nothing.
        NS_Utilities::drawPartialPixmap(painter, c.cell, twoByTwo(), c.grid, &at);
        painter.end();
        // The pixel just above and left of the point stays black in every case, so a drawn cell
        // never starts before the point.
        EXPECT_EQ(target.pixel(2, 2), qRgb(0, 0, 0));
        EXPECT_EQ(target.pixel(3, 3), c.drawn ? c.colour : qRgb(0, 0, 0)) << c.cell.x() << "," << c.cell.y();
    }
    QImage target(6, 6, QImage::Format_ARGB32);
    target.fill(Qt::black);
    QPainter painter(&target);
    // A null pixmap draws nothing.
    NS_Utilities::drawPartialPixmap(painter, QPoint(0, 0), QPixmap(), QSize(1, 1), nullptr);
    // Without a point the cell goes to the origin: cell (1, 0) is yellow at (0, 0).
    NS_Utilities::drawPartialPixmap(painter, QPoint(1, 0), twoByTwo(), QSize(2, 3), nullptr);
    painter.end();
    EXPECT_EQ(target.pixel(0, 0), qRgb(255, 255, 0));
}

TEST(PixmapTransforms, TintAndGreyKeepShapeAndTransparency)
{
    QImage image(4, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(0, 0, 0, 255));
    image.setPixel(1, 0, qRgba(255, 255, 255, 255));
    image.setPixel(2, 0, qRgba(128, 128, 128, 255));
    image.setPixel(3, 0, qRgba(0, 0, 0, 0));
    const QPixmap picture = QPixmap::fromImage(image);

    // The tint leaves black and white pixels as they are, lifts red on the mid grey without
    // touching green or blue, and keeps full transparency.
    const QImage tinted = NS_Utilities::applyFocusHilite(QColor(255, 0, 0), picture);
    EXPECT_EQ(tinted.pixel(0, 0), qRgba(0, 0, 0, 255));
    EXPECT_EQ(tinted.pixel(1, 0), qRgba(255, 255, 255, 255));
    const QRgb lit = tinted.pixel(2, 0);
    EXPECT_GT(qRed(lit), 128);
    EXPECT_EQ(qGreen(lit), 128);
    EXPECT_EQ(qBlue(lit), 128);
    EXPECT_EQ(qAlpha(tinted.pixel(3, 0)), 0);

    // Greying gives equal channels, keeps black darker than white and keeps alpha.
    const QImage grey = NS_Utilities::applyGreyTransformation(QPixmap::fromImage(tinted));
    for (int x = 0; x < 3; ++x) {
        const QRgb p = grey.pixel(x, 0);
        EXPECT_EQ(qRed(p), qGreen(p));
        EXPECT_EQ(qGreen(p), qBlue(p));
    }
    EXPECT_LT(qRed(grey.pixel(0, 0)), qRed(grey.pixel(1, 0)));
    EXPECT_EQ(qAlpha(grey.pixel(3, 0)), 0);
}

TEST(GeometryChange, RepaintsOnlyAShownWidget)
{
    QWidget* none = nullptr;
    // A null widget or one never shown gives false; only a shown widget reports a repaint.
    EXPECT_FALSE(NS_Utilities::geometry_change(none));
    QWidget widget;
    EXPECT_FALSE(NS_Utilities::geometry_change(&widget));
    widget.show();
    EXPECT_TRUE(NS_Utilities::geometry_change(&widget));
}

TEST(ModifierState, ReportsTheOldToolkitBits)
{
    QWidget widget;
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    int seen = -1;
    struct Catcher : QWidget {
        int* seen;
        void keyPressEvent(QKeyEvent*) override { *seen = NS_Utilities::modifierState(); }
    } catcher;
    catcher.seen = &seen;
    catcher.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&catcher));
    // Control with Shift reports 0x300, the two bits 0x200 and 0x100 together, and Alt alone
    // reports 0x400.
    QTest::keyClick(&catcher, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(seen, 0x200 | 0x100);
    QTest::keyClick(&catcher, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(seen, 0x400);
}

TEST(IConfirmUserAction, ZeroLetsTheChangeProceed)
{
    struct Refuser : NS_Utilities::IConfirmUserAction {
        // Returns nonzero only when the value rises, so lowering proceeds and raising is refused.
        int32_t confirmUserAction(QWidget*, int oldValue, int newValue) override { return newValue > oldValue; }
    } refuser;
    NS_Utilities::IConfirmUserAction& hook = refuser;
    // Called through the interface reference, the override's answer comes back as it is.
    EXPECT_EQ(hook.confirmUserAction(nullptr, 3, 2), 0);
    EXPECT_NE(hook.confirmUserAction(nullptr, 2, 3), 0);
}

} // namespace
