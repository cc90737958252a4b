#pragma once

#include <CHostWindow.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>
#include <QTest>

#include <memory>

// The host window over `backend` in `window`, the product's component connected and its editor
// shown, as the host program starts it. Call it with ASSERT_NO_FATAL_FAILURE.
template <class Window>
void startHostWindow(std::unique_ptr<Window>& window, std::shared_ptr<IMIDIBackend> backend)
{
    window = std::make_unique<Window>(std::move(backend));
    QString error;
    ASSERT_TRUE(window->loadComponent(QStringLiteral(VORN_COMPONENT_MODULE), &error)) << error.toStdString();
    ASSERT_TRUE(window->connectComponent(&error)) << error.toStdString();
    window->openEditor();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QCoreApplication::sendPostedEvents();
}
