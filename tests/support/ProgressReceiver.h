#pragma once

#include <QList>
#include <QObject>
#include <QPair>

// A receiver of bulk progress with the slots the memory image connects by name; keeps every
// value in arrival order.
class ProgressReceiver : public QObject {
    Q_OBJECT

public:
    QList<int> rcvProgress;
    QList<int> rcvErrors;
    QList<QPair<int, int>> sendProgress;

public slots:
    void onRcvProgressChanged(int percent) { rcvProgress.append(percent); }
    void OnRcvErrorOccured(int code) { rcvErrors.append(code); }
    void onSendProgressChanged(int percent, int segment) { sendProgress.append({percent, segment}); }
};
