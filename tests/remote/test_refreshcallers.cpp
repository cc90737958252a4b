/*
 * Checks that each of four ways into a whole refresh brings the simulated surface back in line
 * with the map. A direct Refresh(15) from an unsettled surface is recorded as the reference run of
 * log lines. Each case then runs its optional prepare step, unsettles the surface again and runs
 * its call. The test then waits until that same run appears in the surface log and bank, solo and
 * selection are back at 0.
 */
#include "RemoteCtrlMngKeysProbe.h"
#include "SurfaceOnMemAPI.h"
#include "TreeCopy.h"

#include <InstrumentPortProxy.h>
#include <SimulatedInstrument.h>

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Whether `run` occurs in `log` as consecutive lines.
bool containsRun(const QStringList& log, const QStringList& run)
{
    // Slides a window of run.size() lines along the log: a 3-line run in a 5-line log is compared
    // at offsets 0, 1 and 2. An empty run matches at offset 0, and a run longer than the log is
    // never compared, so the result is false.
    for (qsizetype at = 0; at + run.size() <= log.size(); ++at) {
        if (log.mid(at, run.size()) == run)
            return true;
    }
    return false;
}

} // namespace

class RefreshCallers : public SurfaceOnMemAPI {
public:
    void TearDown() override
    {
        SurfaceOnMemAPI::TearDown();
        // Only when connectInstrument ran: waits up to 60 s for the instrument to go idle, then
        // associates nothing with slot 0, the slot connectInstrument filled, so the core stops
        // holding the proxy that is destroyed with this fixture.
        if (instrument) {
            EXPECT_TRUE(instrument->waitIdle(60000));
            core.api()->MAPI_associate(nullptr, nullptr, 0, nullptr);
        }
    }

    int logMark() const { return int(surface.log().size()); }
    bool stateHas(const QString& token) const
    {
        // The spaces on both sides make only whole tokens match: "bank 1" is found in "bank 1 solo
        // 0" but not in "bank 10".
        const QString text = QLatin1Char(' ') + RemoteCtrlMngKeysProbe::state(mng()) + QLatin1Char(' ');
        return text.contains(QLatin1Char(' ') + token + QLatin1Char(' '));
    }

    // Bank 1, solo mode, a strip of bank 1 selected: what the surface shows is far from the map.
    void unsettle()
    {
        surface.press(48);
        surface.press(45);
        surface.press(3);
        ASSERT_TRUE(stateHas(QStringLiteral("bank 1")) && stateHas(QStringLiteral("solo 1")));
    }

    // What a whole refresh sends from the unsettled surface, asked for directly.
    QStringList wholeRefresh()
    {
        unsettle();
        // The reference holds only the lines logged after this mark, so the presses made by
        // unsettle are not part of it.
        const int from = logMark();
        mng().Refresh(15);
        return surface.logFrom(from);
    }

    void connectInstrument()
    {
        ASSERT_TRUE(instrumentData.isValid());
        ASSERT_TRUE(copyTree(QStringLiteral(VORN_DATA_DIR), instrumentData.path()));
        instrument = std::make_unique<SimulatedInstrument>(instrumentData.path());
        ASSERT_TRUE(instrument->isReady());
        instrumentPort = std::make_unique<InstrumentPortProxy>(*instrument, core.api());
        core.api()->MAPI_associate(instrumentPort.get(), nullptr, 0, nullptr);
    }

    // Go before the core.
    QTemporaryDir instrumentData;
    std::unique_ptr<SimulatedInstrument> instrument;
    // Declared after instrument, so it is destroyed first, while the instrument it refers to still
    // exists.
    std::unique_ptr<InstrumentPortProxy> instrumentPort;
};

struct Caller {
    const char* name;
    // Anything the caller needs before the surface is unsettled.
    std::function<void(RefreshCallers&)> prepare;
    std::function<void(RefreshCallers&)> call;
};

class RefreshCaller : public RefreshCallers, public ::testing::WithParamInterface<Caller> {};

// Each of them brings the surface in line with the map as a whole, whatever it showed before.
TEST_P(RefreshCaller, Caller_RefreshesTheWholeSurface)
{
    const Caller& caller = GetParam();
    const QStringList whole = wholeRefresh();
    ASSERT_TRUE(stateHas(QStringLiteral("bank 0")));
    ASSERT_GT(whole.size(), 61); // the init lines alone are one per key
    if (caller.prepare)
        caller.prepare(*this);
    unsettle();
    const int from = logMark();

    caller.call(*this);

    // Polls for up to 60 s because a caller may refresh later. The reference must appear as
    // consecutive lines anywhere after the mark, with other lines allowed around it, and on
    // failure the whole log is printed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return containsRun(surface.logFrom(from), whole); }, 60000))
        << surface.logFrom(from).join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(stateHas(QStringLiteral("bank 0")));
    EXPECT_TRUE(stateHas(QStringLiteral("solo 0")));
    EXPECT_TRUE(stateHas(QStringLiteral("sel 0")));
}

// Each case is named by its name field. PortAssociation drops and re-attaches the surface on slot
// 1, DocumentLoad loads a session saved beforehand, MultiReceive requests a multi bulk with the
// simulated instrument attached, and UpdateRemote needs no preparation.
INSTANTIATE_TEST_SUITE_P(
    Callers, RefreshCaller,
    ::testing::Values(
        Caller{"PortAssociation",
               [](RefreshCallers& t) { t.core.api()->MAPI_associate(nullptr, nullptr, 1, nullptr); },
               [](RefreshCallers& t) { t.core.api()->MAPI_associate(&t.surface, nullptr, 1, nullptr); }},
        Caller{"DocumentLoad",
               [](RefreshCallers& t) {
                   t.core.api()->MAPI_lock(true);
                   ASSERT_TRUE(t.core.memory()->saveFile(t.core.dir().filePath(QStringLiteral("session.c6w"))));
                   t.core.api()->MAPI_lock(false);
               },
               [](RefreshCallers& t) {
                   t.core.api()->MAPI_lock(true);
                   EXPECT_TRUE(t.core.memory()->loadFile(t.core.dir().filePath(QStringLiteral("session.c6w"))));
                   t.core.api()->MAPI_lock(false);
               }},
        Caller{"MultiReceive", [](RefreshCallers& t) { t.connectInstrument(); },
               [](RefreshCallers& t) { t.core.qobject()->requestMultiBulk(); }},
        Caller{"UpdateRemote", nullptr, [](RefreshCallers& t) { t.core.qobject()->updateRemote(); }}),
    [](const auto& info) { return std::string(info.param.name); });
