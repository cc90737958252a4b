#pragma once

#include <QPalette>
#include <QPushButton>

class QPainter;

// One cell of the pop-up grid: a flat button that draws its text on a coloured rectangle and
// switches among a normal, a hover and a selected palette.
class CPopupLabel : public QPushButton {
    Q_OBJECT
public:
    CPopupLabel(QWidget* parent, const char* name);

    QSize sizeHint() const override;
    void pushPalette(QPalette& palette);
    void popPalette();
    void setSelectedPalette();
    void setNormalPalette();
    void setHoverPalette();
    // The palette in use; null before polish.
    const QPalette* currentPalette() const { return m_current; }
    const QPalette& normalPalette() const { return m_normal; }
    const QPalette& hoverPalette() const { return m_hover; }
    const QPalette& selectedPalette() const { return m_selected; }

public slots:
    void customPressed();

signals:
    // Declared for the forms; the cell never emits it.
    void customClose(CPopupLabel* label);

protected:
    bool event(QEvent* event) override;
    virtual void polish();
    void paintEvent(QPaintEvent* event) override;
    virtual void drawButton(QPainter* painter);
    void enterEvent(QEnterEvent* event) override;

private:
    void usePalette(QPalette* palette);

    QPalette m_normal;
    QPalette m_hover;
    QPalette m_selected;
    QPalette* m_previous = nullptr;
    QPalette* m_current = nullptr;
};
