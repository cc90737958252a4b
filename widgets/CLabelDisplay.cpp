/*
 * Keeps the label's look in one prebuilt face picture. Each change of text, font, focus or enabled
 * state rebuilds it through updateErasePixmap, which paints repaintScreenPrimitive into a
 * transparent picture, and paintEvent only copies that picture. Text lives in a normal slot and an
 * alternative slot, chosen by a nesting depth, and altDisplayEnd delays the return by
 * kAltDisplayHoldMs.
 */
#include "CLabelDisplay.h"

#include <CNumEdit.h>
#include <WidgetUtilities.h>

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QThread>
#include <QTimer>

namespace {

// The colour (52, 54, 63) of a disabled label without a strip row of its own.
const QColor kDisabledFill(52, 54, 63);
const QColor kGreyText(128, 128, 128);

// `colour` moved towards the focus colour: its hue, a saturation raised towards full by the focus
// colour's, its own value.
QColor tintTowards(const QColor& colour, const QColor& focus)
{
    int hue = 0, saturation = 0, value = 0;
    colour.getHsv(&hue, &saturation, &value);
    const int focusSaturation = focus.hsvSaturation();
    // Example: a focus saturation of 128 and an own saturation of 100 give 128 + 100 * 127 / 255 =
    // 128 + 49 = 177; a focus saturation of 255 always gives 255.
    return QColor::fromHsv(focus.hsvHue(), focusSaturation + saturation * (255 - focusSaturation) / 255, value);
}

} // namespace

CLabelDisplay::CLabelDisplay(QWidget* parent, const char* name)
    : QLabel(parent)
{
    setObjectName(QString::fromLatin1(name));
    setAlignment(alignment() | Qt::AlignHCenter);
    setFocusPolicy(Qt::ClickFocus);
    setTextFormat(Qt::PlainText);
}

CLabelDisplay::~CLabelDisplay() = default;

void CLabelDisplay::setEditable(bool on) { m_editable = on; }
void CLabelDisplay::setEditFormat(const QString& format) { m_editFormat = format; }
void CLabelDisplay::setnSubImages(int count) { m_nSubImages = count; }
void CLabelDisplay::setcombinedImage(const QPixmap& image) { m_combinedImage = image; }
void CLabelDisplay::setInverseColorOnFocus(bool on) { m_inverseColorOnFocus = on; }
void CLabelDisplay::setGreyOnDisable(bool on) { m_greyOnDisable = on; }

void CLabelDisplay::setFocusColor(const QColor& colour)
{
    m_focusColor = colour;
    setFocusPolicy(Qt::StrongFocus);
}

void CLabelDisplay::setText(const QString& text)
{
    // The first call always goes through, even for an empty text. Later calls with the slot's
    // current text return without a redraw.
    if (m_textSet == 1 && currentSlot() == text)
        return;
    m_textSet = 1;
    currentSlot() = text;
    QLabel::setText(text);
    updateErasePixmap();
}

void CLabelDisplay::setTextNoUnit(const QString& text)
{
    // Drops the last two characters, so "10ms" becomes "10"; a text of fewer than two characters
    // is shown whole.
    setText(text.size() < 2 ? text : text.left(text.size() - 2));
}

void CLabelDisplay::setFont(const QFont& font)
{
    QLabel::setFont(font);
    updateErasePixmap();
    update();
}

void CLabelDisplay::altDisplayBegin()
{
    if (QThread::currentThread() != thread())
        return;
    // The depth counts nested begins; while it is above zero, setText writes into the alternative
    // slot instead of the normal one.
    ++m_altDepth;
    setText(m_altText);
}

void CLabelDisplay::altDisplayEnd()
{
    // An end with no begin outstanding is dropped; the depth is checked when the end is asked for
    // and lowered only when its timer fires.
    if (QThread::currentThread() != thread() || m_altDepth < 1)
        return;
    // Each end holds its own timer, owned by the label so that it dies with it: a label deleted
    // within the hold never receives the end.
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(kAltDisplayHoldMs);
    connect(timer, &QTimer::timeout, this, [this, timer] {
        timer->deleteLater();
        handle_altDisplayEnd();
    });
    timer->start();
}

void CLabelDisplay::handle_altDisplayEnd()
{
    // Example: at depth 1 the slot switches to the normal text here. It is emptied first so that
    // setText does not find the same text and skip the redraw.
    --m_altDepth;
    QString& slot = currentSlot();
    const QString taken = slot;
    slot.clear();
    setText(taken);
}

void CLabelDisplay::acceptNum(double number)
{
    setFocus();
    emit valueChanged(number);
}

void CLabelDisplay::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_editable) {
        QLabel::mouseDoubleClickEvent(event);
        return;
    }
    if (!m_numEdit) {
        m_numEdit = new NS_Utilities::CNumEdit(this, "numEdit");
        connect(m_numEdit, SIGNAL(numberProposed(double)), this, SLOT(acceptNum(double)));
    }
    // Without a format the editor gets "%.1f"; the label's current text goes with it.
    const QByteArray format = m_editFormat.isEmpty() ? QByteArrayLiteral("%.1f") : m_editFormat.toLatin1();
    m_numEdit->doEdit(text(), format.constData());
    event->accept();
}

void CLabelDisplay::focusInEvent(QFocusEvent* event)
{
    QLabel::focusInEvent(event);
    if (m_focusColor.isValid()) {
        updateErasePixmap();
        update();
    }
}

void CLabelDisplay::focusOutEvent(QFocusEvent* event)
{
    QLabel::focusOutEvent(event);
    if (m_focusColor.isValid()) {
        updateErasePixmap();
        update();
    }
}

void CLabelDisplay::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        updateErasePixmap();
        update();
    }
    QLabel::changeEvent(event);
}

// The label has no background pixmaps to lean on: it is drawn from its kept face and nothing more.
void CLabelDisplay::paintEvent(QPaintEvent*)
{
    if (m_face.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_face);
}

void CLabelDisplay::updateErasePixmap()
{
    if (width() <= 0 || height() <= 0)
        return;
    QPixmap face(size());
    face.fill(Qt::transparent);
    QPainter painter(&face);
    repaintScreenPrimitive(painter);
    painter.end();
    m_face = face;
    update();
}

void CLabelDisplay::drawText(QPainter& painter, const QColor& colour)
{
    QPalette pal = palette();
    pal.setColor(foregroundRole(), colour);
    // The palette copy carries the chosen colour as foreground. Enabled is passed as true so the
    // style draws that colour rather than greying it.
    style()->drawItemText(&painter, contentsRect(), int(alignment()), pal, true, text(), foregroundRole());
}

void CLabelDisplay::repaintScreenPrimitive(QPainter& painter)
{
    const QRect all = rect();
    // The focus look replaces the strip. With inverse colours the text takes the background colour
    // on a focus-colour fill; otherwise tintTowards shifts both colours.
    if (hasFocus() && m_focusColor.isValid()) {
        QColor background = palette().color(backgroundRole());
        QColor foreground = palette().color(foregroundRole());
        if (m_inverseColorOnFocus) {
            foreground = background;
            background = m_focusColor;
        } else {
            background = tintTowards(background, m_focusColor);
            foreground = tintTowards(foreground, m_focusColor);
        }
        const QPixmap own = pixmap();
        if (!own.isNull())
            painter.drawImage(0, 0, NS_Utilities::applyFocusHilite(m_focusColor, own));
        else
            painter.fillRect(all, background);
        drawText(painter, foreground);
        return;
    }
    // A disabled label uses the last strip row, such as row 2 of 3. A one-row strip has no
    // disabled row, so the disabled label falls back to kDisabledFill.
    if (!m_combinedImage.isNull() && (isEnabled() || m_nSubImages > 1)) {
        const int row = isEnabled() ? 0 : m_nSubImages - 1;
        NS_Utilities::drawPartialPixmap(painter, QPoint(0, row), m_combinedImage, QSize(1, m_nSubImages), nullptr);
    } else {
        painter.fillRect(all, isEnabled() ? palette().color(backgroundRole()) : kDisabledFill);
    }
    // A disabled label without greyOnDisable shows no text at all.
    if (isEnabled())
        drawText(painter, palette().color(foregroundRole()));
    else if (m_greyOnDisable)
        drawText(painter, kGreyText);
}
