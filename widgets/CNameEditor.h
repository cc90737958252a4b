#pragma once

#include <QLineEdit>

class QRegularExpressionValidator;

// A one-line editor for renaming in place: it takes only the characters a name may hold, trims
// the texts it is given as its mode says, and ends every edit with exactly one of acceptEdit()
// and abortEdit(). QLineEdit::setText is not virtual: the trimming applies when setText is called
// on the editor itself (the slot included), not through a QLineEdit pointer.
class CNameEditor : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(TrancateMode trancateMode READ trancateMode WRITE setTrancateMode)
public:
    enum TrancateMode : int32_t {
        KeepText = 0,
        TrancateLeading = 1,
        TrancateTrailing = 2,
        TrancateBoth = 3,
    };
    Q_ENUM(TrancateMode)

    CNameEditor(QWidget* parent, const char* name);
    ~CNameEditor() override;

    TrancateMode trancateMode() const { return m_trancateMode; }
    bool isEditing() const { return m_editing; }

public slots:
    void forceAbort();
    void finishEditing();
    void setText(const QString& text);
    void setTrancateMode(TrancateMode mode);

signals:
    void abortEdit();
    void acceptEdit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TrancateMode m_trancateMode = KeepText;
    bool m_editing = false;
    QRegularExpressionValidator* m_validator = nullptr;
};
