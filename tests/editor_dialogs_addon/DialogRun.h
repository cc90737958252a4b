#pragma once

#include "EventLoopRuns.h"

#include <CPrmCtrl.h>
#include <CVceMem.h>

#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <functional>

// Deletes what deleteLater scheduled.
inline void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The whole part data of the multi as the memory image holds it, to show what a dialog changed.
inline QByteArray multiImage(CPrmCtrl* multi)
{
    QByteArray image;
    if (multi)
        multi->GetVceMem()->CopyTempBuff(0, &image);
    return image;
}
