/*
 * Checks that CTabWidget takes its object name from the constructor and that getTabBar returns its
 * one QTabBar child, holding the added tab.
 */
#include <CTabWidget.h>

#include <gtest/gtest.h>

#include <QTabBar>

TEST(TabWidget, TabWidget_GetTabBarIsItsTabBar)
{
    CTabWidget tabs(nullptr, "tabs");
    tabs.addTab(new QWidget, QStringLiteral("One"));
    EXPECT_EQ(tabs.objectName(), QStringLiteral("tabs"));
    ASSERT_NE(tabs.getTabBar(), nullptr);
    EXPECT_EQ(tabs.getTabBar(), tabs.findChild<QTabBar*>());
    EXPECT_EQ(tabs.getTabBar()->count(), 1);
}
