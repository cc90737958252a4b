#include "CNumEdit.h"

#include <QKeyEvent>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace NS_Utilities {

CNumEdit::CNumEdit(QWidget* parent, const char* name)
    : QLineEdit(parent)
{
    setObjectName(QString::fromLatin1(name));
    setAlignment(Qt::AlignCenter);
    setFrame(false);
    hide();
}

void CNumEdit::doEdit(const QString& text, const char* format)
{
    // The shown text may carry a unit after the number; only the number is offered.
    static const QRegularExpression leadingNumber(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?"));
    const QRegularExpressionMatch match = leadingNumber.match(text);
    bool ok = false;
    const double shown = match.hasMatch() ? QLocale::c().toDouble(match.captured(0).trimmed(), &ok) : 0.0;
    setText(ok ? QString::asprintf(format, shown) : text);
    if (QWidget* owner = parentWidget())
        setGeometry(owner->rect());
    selectAll();
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void CNumEdit::proposeText(const QString& typed)
{
    bool ok = false;
    const double number = QLocale::c().toDouble(typed.trimmed(), &ok);
    hide();
    // The C locale reads "nan" as a number, but it names no value to store.
    if (ok && !std::isnan(number))
        emit numberProposed(number);
}

void CNumEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        proposeText(text());
        event->accept();
        return;
    case Qt::Key_Escape:
        hide();
        event->accept();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void CNumEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    hide();
}

} // namespace NS_Utilities
