#include "RemoteCtrlMngPageProbe.h"
#include "SurfaceCommands.h"
#include "SurfaceFixture.h"

#include <CVoiceBanks.h>

#include <QFile>
#include <QSet>
#include <QTextStream>

#include <array>
#include <vector>

namespace {

constexpr int kCellWidth = 7;
constexpr uint16_t kVoiceNumber = 0x21;

} // namespace

// The shipped surface played through the simulator's command file that presses every key, moves
// every fader to 0, 512 and 1023 and turns every encoder both ways on every page, after a damaged
// project's part volumes of 0, 127 and 200: nothing written to the surface is malformed (the
// fixture's check) and no field shows the fill where it has a value.
class ShippedSweep : public SurfaceFixture {
protected:
    using Probe = RemoteCtrlMngPageProbe;

    void SetUp() override
    {
        ASSERT_TRUE(build(QStringLiteral(VORN_DATA_DIR)));
        surface.setLayout(SurfaceSimulator::layoutOf(*manager()));
        initSetAgain();
        ASSERT_TRUE(reporter.boxes.isEmpty());
        // The memory image hands its voice banks over once; the set-up again dropped them.
        manager()->SetVoiceBanks(memory->GetVoiceBanks());
    }

    // The fields of the shown window at a cell, whichever list (display mode, bank) they come from.
    std::vector<const PARAM_STR_INFO*> fieldsAt(int cell) const
    {
        std::vector<const PARAM_STR_INFO*> out;
        CRemoteCtrlMng& mng = *manager();
        const int window = Probe::windowNumber(mng, Probe::currentRoute(mng));
        if (window < 0 || window >= int(mng.WindowList().size()))
            return out;
        const WINDOW_INFO& shown = mng.WindowList()[size_t(window)];
        const auto take = [&](const PARAM_STR_INFO& field) {
            if (field.cell == cell)
                out.push_back(&field);
        };
        if (shown.partMixer) {
            for (const auto* list : {&shown.partMixer->valueVariables, &shown.partMixer->nameVariables}) {
                for (const VARIA_STR_INFO& field : *list)
                    take(field);
            }
        }
        if (shown.multiEdit) {
            for (const PARAM_STR_INFO& field : shown.multiEdit->params)
                take(field);
        }
        return out;
    }

    // A voice number of a part whose bank holds no voices has no value: the Parts show the fill.
    bool voiceOfAnEmptyBank(const PARAM_STR_INFO& field) const
    {
        if ((uint32_t(field.special) >> 16) != kVoiceNumber || field.address.size() < 3)
            return false;
        std::array<int, 2> bank{};
        for (int repeat = 0; repeat < 2; ++repeat) {
            const uint8_t address[3] = {uint8_t(field.address[0]), uint8_t(field.address[1]), uint8_t(repeat)};
            uint8_t* stored = nullptr;
            uint8_t size = 0;
            if (multi()->GetData(field.midiType, address, stored, size) != 1 || !stored || size < 1)
                return false;
            bank[size_t(repeat)] = stored[size - 1];
        }
        return memory->GetVoiceBanks()->GetNumVoices(bank[0], bank[1]) == 0;
    }

    // Where a row shows the fill over a cell's six characters and the cell's field has a value.
    QStringList wrongFills() const
    {
        QStringList out;
        const QByteArray fill(kCellWidth - 1, manager()->FillChar());
        for (int which = 0; which < 2; ++which) {
            const QByteArray row = surface.row(which);
            for (int cell = 0; cell * kCellWidth < row.size(); ++cell) {
                if (row.mid(cell * kCellWidth, fill.size()) != fill)
                    continue;
                bool allowed = false;
                for (const PARAM_STR_INFO* field : fieldsAt(cell))
                    allowed = allowed || voiceOfAnEmptyBank(*field);
                if (!allowed)
                    out << QStringLiteral("row %1 cell %2").arg(which).arg(cell);
            }
        }
        return out;
    }
};

TEST_F(ShippedSweep, EveryPage_NoMalformedMessageAndNoFillWhereAValueExists)
{
    QFile file(QStringLiteral(VORN_REMOTE_TESTS_DIR "/surface_every_page.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream input(&file);
    QString line;
    int number = 0;
    int commands = 0;
    QSet<int> shown;
    while (input.readLineInto(&line)) {
        ++number;
        QString complaint;
        const SurfaceCommands::Result result = SurfaceCommands::run(surface, multi(), line, &complaint);
        ASSERT_NE(SurfaceCommands::Result::Unknown, result) << number << ": " << complaint.toStdString();
        if (result == SurfaceCommands::Result::Quit)
            break;
        ++commands;
        ASSERT_TRUE(surface.errors().isEmpty())
            << number << ": " << line.toStdString() << "\n" << surface.errors().join('\n').toStdString();
        const QStringList fills = wrongFills();
        EXPECT_TRUE(fills.isEmpty()) << number << ": " << line.toStdString() << ": " << fills.join(", ").toStdString()
                                     << "\n" << surface.text().toStdString();
        shown.insert(Probe::windowNumber(*manager(), Probe::currentRoute(*manager())));
    }
    EXPECT_LT(5000, commands);
    // Every window of the tree was shown.
    for (int window = 0; window < int(manager()->WindowList().size()); ++window)
        EXPECT_TRUE(shown.contains(window)) << manager()->WindowList()[size_t(window)].name.toStdString();
}
