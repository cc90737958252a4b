#pragma once

#include <COnOffButton.h>

#include <QStackedWidget>

// Shows page `n` of a form's tabbed pages: its tab button checked and the others not. A number
// without a page of its own keeps the page in view, with no tab checked.
inline void selectFormTab(COnOffButton* const* tabs, int count, QStackedWidget* pages, int n)
{
    for (int t = 0; t < count; ++t)
        tabs[t]->setChecked(t == n);
    if (n >= 0 && n < count)
        pages->setCurrentIndex(n);
}
