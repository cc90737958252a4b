#pragma once

#include <QMenu>
#include <QPointer>

// The drop-down menu of a pull-down: it remembers the widget that opened it, keeps itself open
// when the opening click's release lands outside it, and gives the owner a release when it goes.
class CMenuObject : public QMenu {
    Q_OBJECT
public:
    CMenuObject(QWidget* parent, const char* name);

    // Opens under `owner` (its bottom-left pixel); without an owner, shows where it is.
    void popup(QWidget* owner);
    QWidget* owner() const { return m_owner; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<QWidget> m_owner;
};
