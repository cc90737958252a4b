/*
 * Finds editor controls by the parameter address they are bound to. controlKey packs an address
 * into one integer, focusTargets maps those keys to a form's bound widgets, and focusIsAt checks
 * the control that holds the focus now.
 */
#include "FocusTargets.h"

#include "queryList.h"

#include <CTextSlider.h>
#include <TMemProxy.h>

#include <QApplication>
#include <QWidget>

int32_t controlKey(int element, int part, int parameter)
{
    // Each part is cut to 16 bits and sign-extended before being shifted; for example (1, 2, 3)
    // gives 65536 + 512 + 3 = 66051.
    return int32_t(int16_t(element)) * 65536 + int32_t(int16_t(part)) * 256 + int32_t(int16_t(parameter));
}

QMap<int32_t, QWidget*> focusTargets(QWidget* form, int32_t (*keyOf)(const TMemProxy& control), bool withTextSliders)
{
    QMap<int32_t, QWidget*> targets;
    for (QObject* object : queryList(form, "QWidget")) {
        auto* widget = qobject_cast<QWidget*>(object);
        auto* proxy = dynamic_cast<TMemProxy*>(object);
        if (!widget || !proxy || !proxy->m_connected || (!withTextSliders && qobject_cast<CTextSlider*>(object)))
            continue;
        const int32_t key = keyOf(*proxy);
        if (!targets.contains(key))
            targets.insert(key, widget);
    }
    return targets;
}

bool focusIsAt(int element, int part, int parameter)
{
    // With no focus widget the cast yields null, and the answer is false.
    auto* focused = dynamic_cast<TMemProxy*>(QApplication::focusWidget());
    return focused && focused->m_connected && focused->element == element && focused->channel == part
        && focused->parameter == parameter;
}
