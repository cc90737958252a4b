#pragma once

#include "RecordingUserReporter.h"

#include <gtest/gtest.h>

#include <QStringList>

// The texts of the information boxes the document side showed, in order; each must carry the
// editor's caption.
inline QStringList documentInformationTexts(const RecordingUserReporter& reporter)
{
    QStringList texts;
    for (const RecordingUserReporter::Box& box : reporter.boxes) {
        if (box.kind == QLatin1String("information")) {
            EXPECT_EQ(QStringLiteral("PIREL-VORN Editor"), box.caption);
            texts << box.text;
        }
    }
    return texts;
}
