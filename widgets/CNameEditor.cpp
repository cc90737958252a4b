/*
 * A one-line name editor that limits typing to kNameCharacters, trims blanks from set text by the
 * chosen mode, and reports the end of an edit as acceptEdit or abortEdit. Gaining focus starts an
 * edit. Return, Enter or losing focus accepts it, and Escape aborts it.
 */
#include "CNameEditor.h"

#include <QKeyEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

// Letters, digits, white space and the printable punctuation but for the four characters
// { | } ~.
const QString kNameCharacters = QStringLiteral("[A-Za-z0-9\\s!\"#$%&'()*+,\\-./:;<=>?@\\[\\\\\\]^_`]*");

} // namespace

CNameEditor::CNameEditor(QWidget* parent, const char* name)
    : QLineEdit(parent)
{
    setObjectName(QString::fromLatin1(name));
    m_validator = new QRegularExpressionValidator(QRegularExpression(kNameCharacters), this);
    setValidator(m_validator);
}

CNameEditor::~CNameEditor()
{
    // The validator is detached before it is deleted, so the line edit holds no pointer to a
    // deleted object.
    setValidator(nullptr);
    delete m_validator;
}

void CNameEditor::setTrancateMode(TrancateMode mode) { m_trancateMode = mode; }

void CNameEditor::setText(const QString& text)
{
    static const QRegularExpression nonBlank(QStringLiteral("\\S"));
    QString result = text;
    switch (m_trancateMode) {
    case TrancateLeading: {
        const int first = int(result.indexOf(nonBlank));
        // indexOf gives -1 for an all-blank text, which is then left as it is; "  ab " becomes "ab
        // ".
        if (first > 0)
            result = result.mid(first);
        break;
    }
    case TrancateTrailing: {
        const int last = int(result.lastIndexOf(nonBlank));
        // An all-blank text is kept whole here, while TrancateBoth turns it into an empty one; "
        // ab " becomes "  ab".
        if (last >= 0)
            result.truncate(last + 1);
        break;
    }
    case TrancateBoth:
        result = result.trimmed();
        break;
    default:
        break;
    }
    QLineEdit::setText(result);
}

void CNameEditor::forceAbort()
{
    m_editing = false;
    emit abortEdit();
}

void CNameEditor::finishEditing()
{
    m_editing = false;
    emit acceptEdit();
}

void CNameEditor::keyPressEvent(QKeyEvent* event)
{
    if (m_editing) {
        bool ended = true;
        if (event->key() == Qt::Key_Escape)
            forceAbort();
        else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            finishEditing();
        else
            ended = false;
        // The flag is already down, so the focus leaving now ends nothing a second time.
        if (ended) {
            clearFocus();
            if (parentWidget())
                parentWidget()->setFocus();
        }
    }
    // The key still reaches the line edit after an edit ends.
    QLineEdit::keyPressEvent(event);
}

void CNameEditor::focusInEvent(QFocusEvent* event)
{
    m_editing = true;
    QLineEdit::focusInEvent(event);
}

void CNameEditor::focusOutEvent(QFocusEvent* event)
{
    if (m_editing)
        finishEditing();
    QLineEdit::focusOutEvent(event);
}
