#pragma once

#include "DefinitionVariant.h"
#include "RemoteCtrlMngPageProbe.h"
#include "SurfaceFixture.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

inline QByteArray bytes3(int a, int b, int c)
{
    QByteArray out;
    out.append(char(a)).append(char(b)).append(char(c));
    return out;
}

// The shipped strip faders drive part volume (element 37, parameter 0D), the master 00 00 00.
constexpr int kVolume = 0x0D;

// The shipped surface on the shipped maps (or a variant of its definition), the simulator laid out
// as the definition says.
class SurfaceFaders : public SurfaceFixture {
protected:
    void SetUp() override { start(); }

    static DefinitionVariant shippedDefinition()
    {
        QFile shipped(QStringLiteral(VORN_DATA_DIR "/WQEditor/PIREL-VORN/ZK9.tpr"));
        return DefinitionVariant(shipped.open(QIODevice::ReadOnly) ? shipped.readAll() : QByteArray());
    }

    // Builds on data/ with `files` in place of the shipped ones; the remote on, no box shown.
    void start(const QList<QPair<QString, QByteArray>>& files = {})
    {
        ASSERT_TRUE(build(QStringLiteral(VORN_DATA_DIR), files));
        surface.setLayout(SurfaceSimulator::layoutOf(*manager()));
        initSetAgain();
        ASSERT_TRUE(reporter.boxes.isEmpty());
        ASSERT_EQ(1, manager()->RemoteOn());
    }

    int value(const QByteArray& address)
    {
        _RCPARAM_INFO info;
        info.address = reinterpret_cast<const uint8_t*>(address.constData());
        QString text;
        EXPECT_EQ(1, manager()->GetParam(&info, text, 1, 0));
        return info.value;
    }
    int volume(int part) { return value(bytes3(0x37, part, kVolume)); }
    // Stores a value as the editor would, with its message and without reporting it back.
    void setValue(const QByteArray& address, int to)
    {
        _RCPARAM_INFO info;
        info.address = reinterpret_cast<const uint8_t*>(address.constData());
        info.value = to;
        QString text;
        ASSERT_EQ(1, manager()->ChangeDocumentParam(&info, text, 0, 1));
    }
    void setVolume(int part, int to) { setValue(bytes3(0x37, part, kVolume), to); }
    // A change made elsewhere, as the map reports it.
    void reportChange(const QByteArray& address, int to)
    {
        _RCPARAM_INFO info;
        info.address = reinterpret_cast<const uint8_t*>(address.constData());
        info.value = to;
        EXPECT_EQ(1, manager()->ChangeParam(&info));
    }
    // The messages written to the surface since `from` that are pitch bends.
    QList<QByteArray> bendsFrom(int from) const
    {
        QList<QByteArray> out;
        const QList<QByteArray> all = surface.written();
        for (int i = from; i < all.size(); ++i) {
            if (!all[i].isEmpty() && (uint8_t(all[i][0]) & 0xF0) == 0xE0)
                out << all[i];
        }
        return out;
    }
    int mark() const { return int(surface.written().size()); }
    // The text in a cell of the lower row.
    QByteArray cell(int index) const { return surface.row(1).mid(7 * index, 6).trimmed(); }

    // The name of the window the surface shows, or empty.
    QString shownWindow() const
    {
        CRemoteCtrlMng& m = *manager();
        const int window = RemoteCtrlMngPageProbe::windowNumber(m, RemoteCtrlMngPageProbe::currentRoute(m));
        return window >= 0 && window < int(m.WindowList().size()) ? m.WindowList()[size_t(window)].name : QString();
    }

    // Part 1's tree in the selected-channel mode, paged right until `window` shows.
    void showPartOnePage(const QString& window)
    {
        for (int key : {26, 0}) {
            surface.press(key);
            surface.release(key);
        }
        for (int page = 0; page < 16 && shownWindow() != window; ++page) {
            surface.press(51);
            surface.release(51);
        }
        ASSERT_EQ(window, shownWindow());
    }
};
