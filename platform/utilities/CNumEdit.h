#pragma once

#include <QLineEdit>
#include <QString>

namespace NS_Utilities {

// A small entry box laid over its parent widget for typing a number. It offers the number the
// parent shows, in the caller's printf format; Return proposes the typed number, Escape or the
// loss of focus closes it without proposing anything.
class CNumEdit : public QLineEdit {
    Q_OBJECT
public:
    CNumEdit(QWidget* parent, const char* name);

    // Opens the box over the whole parent with the leading number of `text` printed with
    // `format` (the text itself when it starts with no number), selected for overtyping.
    void doEdit(const QString& text, const char* format);
    // What Return does with `typed`, without the box being shown: proposes the number when the
    // text is one (read in the C locale) and closes the box either way.
    void proposeText(const QString& typed);

signals:
    void numberProposed(double number);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace NS_Utilities
