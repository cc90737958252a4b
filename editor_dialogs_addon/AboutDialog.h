#pragma once

#include <QDialog>

class IMemAPI;

// The About box: the product, its version and the maker's notice.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    AboutDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);

public slots:
    // Runs the dialog modally; the dialog then deletes itself.
    virtual void execute();
};
