#pragma once

#include <QList>
#include <QWidget>

#include <cstdint>

// The list of widgets a strip form is told belong to its collapsible layer, with a mask bit for
// each of the first 32 list places whose widget is collapsible.
inline void appendUILayer(QList<QWidget*>& layers, uint32_t& mask, QWidget* widget, bool collapsible)
{
    if (!widget)
        return;
    layers.append(widget);
    if (!collapsible)
        return;
    const int bit = (layers.size() - 1) % 64;
    if (bit < 32)
        mask |= uint32_t(1) << bit;
}
