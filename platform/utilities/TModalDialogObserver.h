#pragma once

#include <QObject>

// Watches the application's modal dialogs, so that a caller about to tear down what a dialog may
// still use can tell whether one is open and cancel them all first. Reads the application's modal
// stack, so it also sees dialogs opened before it was made.
class TModalDialogObserver : public QObject {
    Q_OBJECT
public:
    explicit TModalDialogObserver(QObject* parent = nullptr);

    // Whether a modal dialog (or another modal window) is open.
    bool moreProcessingNeeded() const;
    // Cancels every open modal dialog (rejects a QDialog, closes any other modal window). A window
    // that refuses to go stays open, and moreProcessingNeeded() keeps answering true.
    void cancelAllDialogs();
};
