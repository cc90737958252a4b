#pragma once

#include <PartVoiceDialog.h>

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>

// The voice list's controls by their names in the form, and what a hand does with them.
namespace VoiceListControls {

inline QComboBox* modeBox(VoiceList& dialog)
{
    return dialog.findChild<QComboBox*>(QStringLiteral("SearchModeComboBox"));
}
inline QComboBox* bankBox(VoiceList& dialog)
{
    return dialog.findChild<QComboBox*>(QStringLiteral("BankComboBox"));
}
inline QListWidget* voiceList(VoiceList& dialog)
{
    return dialog.findChild<QListWidget*>(QStringLiteral("VoiceListBox"));
}
inline QPushButton* okButton(VoiceList& dialog)
{
    return dialog.findChild<QPushButton*>(QStringLiteral("OKButton"));
}
inline QPushButton* cancelButton(VoiceList& dialog)
{
    return dialog.findChild<QPushButton*>(QStringLiteral("CancelButton"));
}

// Picks an entry of a combination box as a hand does: the box changes, then says so.
inline void pick(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

inline QStringList entriesOf(const QComboBox* box)
{
    QStringList entries;
    for (int i = 0; box && i < box->count(); ++i)
        entries.append(box->itemText(i));
    return entries;
}

inline QStringList entriesOf(const QListWidget* list)
{
    QStringList entries;
    for (int i = 0; list && i < list->count(); ++i)
        entries.append(list->item(i)->text());
    return entries;
}

} // namespace VoiceListControls
