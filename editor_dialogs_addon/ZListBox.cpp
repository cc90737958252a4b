#include "ZListBox.h"

#include <QKeyEvent>

ZListBox::ZListBox(QWidget* parent)
    : QListWidget(parent)
{
}

void ZListBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Ignored, the key travels on to the dialog.
        event->ignore();
        return;
    }
    QListWidget::keyPressEvent(event);
}
