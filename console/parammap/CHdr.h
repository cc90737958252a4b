#pragma once

#include "LIBHDRDATA.h"

#include <QList>
#include <QString>

// The library-item header templates of a memory map: per kind of voice list, the columns that
// describe one stored voice.
class CHdr {
public:
    CHdr() = default;
    virtual ~CHdr();

    int MakeList(const QString& path);
    void DeleteList();

    // Number of columns of template t; 0 when there is no such template.
    int GetHdrNum(int t) const;
    // Copy of column c of template t; an empty column when either does not exist.
    LIBHDRDATA GetHdrData(int t, int c) const;

private:
    QString m_path;
    QList<QList<LIBHDRDATA>> m_templates;
};
