#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

class QWidget;

// The one comparison of rendered widgets, windows and dialogs with reviewed pictures: the render
// must equal tests/fixtures/<folder>/<name>.png pixel for pixel (widgets keep theirs in "widgets",
// windows and dialogs in "screens"). A mismatch fails and leaves <name>.png (the render) and
// <name>-diff.png (differing pixels in red) under the build tree's tests/screens-out/<folder>/.
// With VORN_UPDATE_SCREENS=1 the render replaces the reference instead, for a person to look at
// before committing it; CI (the environment names CI) never rewrites references.
::testing::AssertionResult matchesReference(const QImage& render, const QString& folder, const QString& name);
// The widget's grab().
::testing::AssertionResult matchesReference(QWidget& widget, const QString& folder, const QString& name);
