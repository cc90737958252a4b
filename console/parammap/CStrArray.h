#pragma once

#include <QList>
#include <QString>

// A vector of strings (the per-repeat parameter names and other name lists) whose SetAt appends
// when the index lies past the end.
class CStrArray : public QList<QString> {
public:
    CStrArray() = default;
    virtual ~CStrArray();

    // Copy of element `index`; an empty string for an index outside the array.
    virtual QString at(qsizetype index) const;
    // Replaces element `index`, or appends `text` at the end when the index is past it.
    virtual void SetAt(qsizetype index, const QString& text);
};
