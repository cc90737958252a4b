#pragma once

#include <QLabel>
#include <QPixmap>
#include <QRect>

#include <cstdint>

// A label that shows one row of a vertical image strip, chosen by a program or by a click in its
// tab area. It steps through its rows, and can put the row into its palette background so that
// the label's own frame and contents draw over it.
class CPixmapSwitcher : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QPixmap combinedImage READ combinedImage WRITE setCombinedImage)
    Q_PROPERTY(int nSubImages READ nSubImages WRITE setnSubImages)
    Q_PROPERTY(int nImageCategories READ nImageCategories WRITE setnImageCategories)
    Q_PROPERTY(bool usesPalleteBitmap READ usesPalleteBitmap WRITE setUsesPalleteBitmap)
    Q_PROPERTY(bool tabbed READ tabbed WRITE setTabbed)
    Q_PROPERTY(QRect tabArea READ tabArea WRITE setTabArea)
public:
    CPixmapSwitcher(QWidget* parent, const char* name);

    QPixmap combinedImage() const { return m_combined; }
    int nSubImages() const { return m_subImages; }
    int nImageCategories() const { return m_categories; }
    bool usesPalleteBitmap() const { return m_paletteMode; }
    bool tabbed() const { return m_tabbed; }
    QRect tabArea() const { return m_tabArea; }
    int getCurrentImageID() const { return m_current; }
    void adjustParams() { updateDimensions(); }

public slots:
    void setCombinedImage(const QPixmap& strip);
    void setnSubImages(int rows);
    void setnImageCategories(int columns);
    void setUsesPalleteBitmap(bool on);
    void setTabArea(const QRect& area);
    void setTabbed(bool on);
    // Shows row `row`; answers -1.
    int setCurrentImage(int row);
    void toggleImage();
    void toggleVisible();
    void updateDimensions();

signals:
    void indexChanged(int row);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPixmap m_combined;
    int32_t m_current = 0;
    int32_t m_subImages = 1;
    int32_t m_categories = 1;
    bool m_paletteMode = false;
    bool m_tabbed = false;
    QRect m_tabArea;
};
