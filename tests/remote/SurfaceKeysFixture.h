#pragma once

#include "DefinitionVariant.h"
#include "RemoteCtrlMngKeysProbe.h"
#include "SurfaceFixture.h"

#include <QByteArray>
#include <QStringList>

#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// The definition reader's fixture surface (keys on notes 18 to 53 and 7F, two banks, the TreeMix
// and EDIT trees, a jump on key 38) on the prmctrl maps, with the simulator laid out as the
// definition says and InitSet run again once the simulator is the surface port.
class SurfaceKeysFixture : public SurfaceFixture {
protected:
    void SetUp() override { ASSERT_TRUE(buildKeys(DefinitionVariant::fixture(QStringLiteral("remote/ZK9.tpr")))); }

    bool buildKeys(const DefinitionVariant& definition, const QString& tree = QStringLiteral("prmctrl"))
    {
        if (!build(tree,
                   {{QStringLiteral("ZK9.tpr"), definition.bytes()},
                    {QStringLiteral("parts.ini"), DefinitionVariant::fixture(QStringLiteral("remote/parts.ini")).bytes()}}))
            return false;
        surface.setLayout(SurfaceSimulator::layoutOf(*manager()));
        initSetAgain();
        return reporter.boxes.isEmpty() && manager()->TimerId() != 0;
    }

    CRemoteCtrlMng& mng() const { return *manager(); }
    int logMark() const { return int(surface.log().size()); }
    int mark() const { return int(surface.written().size()); }

    // The log after `from` without the LCD text and the motor positions, which the page and fader
    // tests cover.
    QStringList keyLog(int from) const
    {
        QStringList out;
        for (const QString& line : surface.logFrom(from)) {
            if (!line.startsWith(QLatin1String("LCD ")) && !line.startsWith(QLatin1String("fader ")))
                out << line;
        }
        return out;
    }
    int lcdLines(int from) const
    {
        int count = 0;
        for (const QString& line : surface.logFrom(from))
            count += line.startsWith(QLatin1String("LCD ")) ? 1 : 0;
        return count;
    }

    QString state() const { return RemoteCtrlMngKeysProbe::state(mng()); }
    // Whether the state text holds each "name value" token.
    bool stateHas(const QStringList& tokens) const
    {
        const QString text = QLatin1Char(' ') + state() + QLatin1Char(' ');
        for (const QString& token : tokens) {
            if (!text.contains(QLatin1Char(' ') + token + QLatin1Char(' ')))
                return false;
        }
        return true;
    }
    uint8_t keyValue(int key) const { return RemoteCtrlMngKeysProbe::keys(mng()).at(size_t(key)).keyValue; }
    uint8_t ledValue(int key) const { return RemoteCtrlMngKeysProbe::keys(mng()).at(size_t(key)).ledValue; }

    // "LED n on|off" for each key of [first, last].
    static QStringList leds(int first, int last, bool on)
    {
        QStringList out;
        for (int key = first; key <= last; ++key)
            out << QStringLiteral("LED %1 %2").arg(key).arg(on ? QStringLiteral("on") : QStringLiteral("off"));
        return out;
    }
    static QString led(int key, bool on) { return leds(key, key, on).first(); }
};
