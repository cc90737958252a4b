#pragma once

#include "CLabelDisplay.h"

#include <WidgetUtilities.h>

#include <QRect>

// A label display with a rectangular hot spot: a press of a hot button strictly inside it, or
// Space and Return while it shows its focus colour, reports a click; a left double-click inside it
// reports a double-click with the button state of the moment.
class CHotspotLabel : public CLabelDisplay {
    Q_OBJECT
    Q_PROPERTY(QRect hotSpot READ hotSpot WRITE setHotSpot)
    Q_PROPERTY(ButtonState hotButtons READ hotButtons WRITE setHotButtons)
public:
    // Spelt as the signal and slot signatures connected by their text name it.
    using ButtonState = NS_Utilities::ButtonState;

    CHotspotLabel(QWidget* parent, const char* name);

    QRect hotSpot() const { return m_hotSpot; }
    ButtonState hotButtons() const { return m_hotButtons; }

public slots:
    void setHotSpot(const QRect& spot);
    void setHotButtons(ButtonState buttons);

signals:
    void hotspotClicked();
    void hotspotDoubleClicked();
    void hotspotDoubleClicked(ButtonState state);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool strictlyInside(const QPoint& at) const;

    QRect m_hotSpot;
    ButtonState m_hotButtons = NS_Utilities::kLeftButton;
};
