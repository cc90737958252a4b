#pragma once

#include <QListWidget>

// A list whose Return and Enter belong to the dialog around it: they press the dialog's default
// button instead of activating an entry. Every other key works as in any list.
class ZListBox : public QListWidget {
    Q_OBJECT

public:
    explicit ZListBox(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
