#pragma once

#include "DefinitionVariant.h"
#include "RemoteCtrlMngPageProbe.h"
#include "SurfaceFixture.h"

#include <QByteArray>
#include <QList>

// The page fixture's surface (cells 7 apart from 00 and 40, a part-mixer window MIX, a multi-edit
// window EDIT, pages W00 to W24 in a tree of four categories and the smaller trees beside it) on
// the prmctrl maps, with InitSet run again once the simulator is the surface port.
class SurfacePagesFixture : public SurfaceFixture {
protected:
    static constexpr int kMix = 0;
    static constexpr int kEdit = 1;
    // Window of page Wnn.
    static constexpr int page(int n) { return n + 2; }

    void SetUp() override { ASSERT_TRUE(buildPages(DefinitionVariant::fixture(QStringLiteral("remote/ZK9pages.tpr")))); }

    // On the prmctrl maps unless `tree` names others.
    bool buildPages(const DefinitionVariant& definition, const QString& tree = QStringLiteral("prmctrl"))
    {
        if (!build(tree,
                   {{QStringLiteral("ZK9.tpr"), definition.bytes()},
                    {QStringLiteral("parts.ini"), DefinitionVariant::fixture(QStringLiteral("remote/parts.ini")).bytes()}}))
            return false;
        initSetAgain();
        return reporter.boxes.isEmpty() && manager()->TimerId() != 0;
    }

    CRemoteCtrlMng& mng() const { return *manager(); }

    // The count of messages written so far, to read what comes after.
    int mark() const { return int(surface.written().size()); }
    QList<QByteArray> writtenFrom(int from) const { return surface.written().mid(from); }
    int logMark() const { return int(surface.log().size()); }

    // A row of 55 blanks with the texts at their positions.
    static QByteArray row(const QList<QPair<int, QByteArray>>& texts)
    {
        QByteArray out(55, ' ');
        for (const auto& text : texts)
            out.replace(text.first, text.second.size(), text.second);
        return out;
    }
};
