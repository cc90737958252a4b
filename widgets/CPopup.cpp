/*
 * Turns the on-off button into a list choice bound to a parameter. It shows the selected label as
 * text, or strip images when nSubImages is above 0, and a press opens a CPopupItem grid of the
 * labels. process reads the reported value, subtracts the lowest value from getInformation, maps
 * it to an index and calls setSelection, which writes valueOffset plus the mapped value back
 * unless silenced. The optional mapping ties list positions to values once labels are sorted or
 * entries removed. Labels can also come from a memory API string table, loaded while tableId is
 * positive and then kept complemented until forceDynamicListRecreation restores it.
 */
#include "CPopup.h"

#include "CPopupItem.h"
#include "NS_BoundWidget.h"

#include <IConfirmUserAction.h>
#include <MAPI_postObserverEvent.h>
#include <NS_Utilities.h>
#include <TMemSilentHelper.h>

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <memory>

// Padding that updateLabelSize adds to the union of the label bounds.
QSize CPopup::smallBorder(6, 4);

struct CPopup::CPopup_PD {
    QPointer<CPopupItem> item;
    QStringList labels;
    QColor buttonTextColour = QColor(165, 207, 211);
    // Position to value; null means the position is the value.
    std::unique_ptr<QVector<int>> mapping;
    int32_t columns = 12;
    QSize labelSize = QSize(37, 16);
    int32_t cellMargin = 3;
    int32_t cellSpacing = 1;
    // Above 0, a table still to load; once loaded it holds the complement, below 0; 0 means no
    // table.
    int32_t tableId = 0;
    // -1 while nothing is selected.
    int32_t selection = -1;
    uint32_t refCon = 0;
    QColor focusColour;
    bool focusRect = false;
    NS_Utilities::IConfirmUserAction* confirm = nullptr;
    int32_t alignment = Qt::AlignCenter;
    // The parameter's lowest value from getInformation: added when writing, subtracted when
    // reading.
    int32_t valueOffset = 0;
    bool grouping = true;
    bool labelSizeToContents = false;
    int32_t groupMatchCount = 1;
    QString groupOverride;
    // Numbers parsed from the group override text.
    QVector<unsigned short> groupSizes;
    bool greyOnDisable = false;
    bool sorted = false;
};

namespace {

QStringList splitLabels(const QString& text)
{
    // Empty pieces are skipped: "a;;b;" gives a and b.
    return text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// Moves a colour towards the focus colour: its hue, more of its saturation, the same value.
QColor towardsFocus(const QColor& colour, const QColor& focus)
{
    // Example: saturation 100 moved towards a focus of saturation 155 gives 100 * 100 / 255 + 155
    // = 194. The result stays between the focus saturation and 255.
    int h = 0, s = 0, v = 0;
    colour.getHsv(&h, &s, &v);
    const int fs = focus.hsvSaturation();
    return QColor::fromHsv(focus.hsvHue(), s * (255 - fs) / 255 + fs, v);
}

} // namespace

CPopup::CPopup(QWidget* parent, const char* name)
    : COnOffButton(parent, name)
    , p(new CPopup_PD)
{
    // setSelection writes the value itself, so the base class's state-to-value observer is cut.
    disconnectAutomaticObserver();
    // A press, not a click, opens the grid.
    connect(this, SIGNAL(pressed()), this, SLOT(dynamicPopup()));
    setFocusPolicy(Qt::NoFocus);
    setNumDefaultKind(0);
}

CPopup::~CPopup()
{
    // The grid window is a child and goes with the widget; it must not call back while we fall.
    if (p->item)
        p->item->setPopupParent(nullptr);
    delete p;
}

// ---- Settings ------------------------------------------------------------------------------------

QString CPopup::labels() const { return p->labels.join(QLatin1Char(';')); }
QStringList CPopup::labelList() const { return p->labels; }
int CPopup::columnsCount() const { return p->columns; }
QSize CPopup::labelSize() const { return p->labelSize; }
int CPopup::cellMargin() const { return p->cellMargin; }
int CPopup::cellSpacing() const { return p->cellSpacing; }
int CPopup::tableId() const { return p->tableId; }
QColor CPopup::buttonTextColor() const { return p->buttonTextColour; }
bool CPopup::grouping() const { return p->grouping; }
bool CPopup::labelSizeToContents() const { return p->labelSizeToContents; }
QString CPopup::groupOverride() const { return p->groupOverride; }
int CPopup::groupMatchCnt() const { return p->groupMatchCount; }
QColor CPopup::focusColor() const { return p->focusColour; }
Qt::Alignment CPopup::alignment() const { return Qt::Alignment(p->alignment); }
bool CPopup::focusRectEnabled() const { return p->focusRect; }
bool CPopup::isGreyOnDisable() const { return p->greyOnDisable; }
int CPopup::currentSelection() const { return p->selection; }
void CPopup::setSorted(bool sorted) { p->sorted = sorted; }
bool CPopup::sorted() const { return p->sorted; }
void CPopup::setRefCon(unsigned int refCon) { p->refCon = refCon; }
unsigned int CPopup::refCon() const { return p->refCon; }
void CPopup::setUserConfirmAction(NS_Utilities::IConfirmUserAction* action) { p->confirm = action; }
const QVector<unsigned short>& CPopup::getGroupOverride() const { return p->groupSizes; }
QVector<int> CPopup::valueMapping() const { return p->mapping ? *p->mapping : QVector<int>(); }
int CPopup::valueOffset() const { return p->valueOffset; }
CPopupItem* CPopup::PopupItem() const { return p->item; }

void CPopup::setAlignment(int alignment) { p->alignment = alignment; }
void CPopup::setColumnsCount(int columns) { p->columns = columns; }
void CPopup::setLabelSize(const QSize& size) { p->labelSize = size; }
void CPopup::setCellMargin(int margin) { p->cellMargin = margin; }
void CPopup::setCellSpacing(int spacing) { p->cellSpacing = spacing; }
void CPopup::setTableId(int id) { p->tableId = id; }
void CPopup::setGrouping(bool grouping) { p->grouping = grouping; }
void CPopup::setgroupMatchCnt(int count) { p->groupMatchCount = count; }
void CPopup::setGreyOnDisable(bool grey) { p->greyOnDisable = grey; }

void CPopup::setFocusColor(const QColor& colour)
{
    p->focusColour = colour;
    setFocusPolicy(Qt::StrongFocus);
}

void CPopup::setEnableFocusRect(bool enable)
{
    setFocusPolicy(Qt::StrongFocus);
    p->focusRect = enable;
}

void CPopup::setButtonTextColor(const QColor& colour)
{
    if (colour == p->buttonTextColour)
        return;
    p->buttonTextColour = colour;
    updateErasePixmap(nullptr);
}

void CPopup::setLabelSizeToContents(bool toContents)
{
    p->labelSizeToContents = toContents;
    updateLabelSize();
}

void CPopup::updateLabelSize()
{
    // Only when sizing to contents: the union of every label's bounding rectangle plus 6×4. With
    // no visible text the size stays as it was.
    if (!p->labelSizeToContents)
        return;
    const QFontMetrics metrics(font());
    QRect bounds;
    for (const QString& label : std::as_const(p->labels))
        bounds = bounds.united(metrics.boundingRect(label));
    if (bounds.width() > 0 && bounds.height() > 0)
        p->labelSize = bounds.size() + smallBorder;
}

void CPopup::setGroupOverride(const QString& text)
{
    if (text == p->groupOverride)
        return;
    p->groupOverride = text;
    QVector<unsigned short> sizes;
    // Pieces that are not numbers parse as 0: "4;x;2" gives 4, 0, 2.
    for (const QString& piece : splitLabels(text))
        sizes.append(static_cast<unsigned short>(piece.toInt()));
    p->groupSizes = sizes;
    // Read back empty, so the same text can be applied again.
    p->groupOverride = QString::fromLatin1("");
}

// ---- Labels and values ---------------------------------------------------------------------------

void CPopup::setLabels(const QString& text)
{
    if (!p->sorted) {
        // The text is compared with the joined labels, so an unchanged list is not parsed again.
        if (text == labels())
            return;
        p->labels = splitLabels(text);
        updateLabelSize();
    } else {
        // Sorted: the pieces are sorted as numbers, and the mapping records each one's first
        // position in the text. "10;2;7" gives labels 2, 7, 10 and mapping 1, 2, 0; a piece such
        // as "x" or "07" becomes a text the pieces do not hold, and maps to -1.
        const QStringList pieces = splitLabels(text);
        QVector<int> numbers;
        numbers.reserve(pieces.size());
        for (const QString& piece : pieces)
            numbers.append(piece.toInt());
        std::sort(numbers.begin(), numbers.end());
        QStringList sortedTexts;
        for (int number : std::as_const(numbers))
            sortedTexts.append(QString::number(number));
        if (sortedTexts.join(QLatin1Char(';')) == labels())
            return;
        p->labels = sortedTexts;
        auto mapping = std::make_unique<QVector<int>>();
        for (const QString& sortedText : std::as_const(sortedTexts))
            mapping->append(int(pieces.indexOf(sortedText)));
        p->mapping = std::move(mapping);
        updateLabelSize();
    }
    // The shown text is refreshed only in text mode, for a valid selection, and only when enabled
    // or greyed on disable.
    if (nSubImages() < 1 && p->selection >= 0 && p->selection < p->labels.size()
        && (isEnabled() || p->greyOnDisable)) {
        setText(p->labels.at(p->selection));
        updateErasePixmap(nullptr);
        update();
    }
}

void CPopup::mappingsDelete()
{
    p->mapping.reset();
}

int CPopup::calculateValueFromIndex(int index) const
{
    // An index out of range reads as 0; with a mapping, a position past its end gives -1.
    if (index < 0 || index >= p->labels.size())
        index = 0;
    if (p->mapping)
        return index < p->mapping->size() ? p->mapping->at(index) : -1;
    return index;
}

QString CPopup::selectedOrFirstLabel() const
{
    if (p->selection >= 0 && p->selection < p->labels.size())
        return p->labels.at(p->selection);
    return p->labels.isEmpty() ? QString() : p->labels.first();
}

void CPopup::showSelectedLabel()
{
    if (nSubImages() < 1)
        setText(selectedOrFirstLabel());
}

void CPopup::setSelection(int index)
{
    // Dynamic labels are loaded first so the range check sees them. Indexes out of range or
    // unchanged are then ignored, as is any index while disabled without greyOnDisable.
    createDynamicStringList();
    if (index < 0 || index >= p->labels.size() || index == p->selection || !(isEnabled() || p->greyOnDisable))
        return;
    p->selection = index;
    if (nSubImages() < 1) {
        setText(p->labels.at(index));
        updateErasePixmap(nullptr);
        update();
    }
    if (m_silent == 0 && memAPIReady() && m_pMemAPI) {
        const int value = calculateValueFromIndex(index);
        // A sorted entry that is not written as a plain number has no value to write.
        if (value != -1 || !p->mapping)
            m_pMemAPI->MAPI_setIndParam(element, parameter, channel, p->valueOffset + value,
                                        m_pMemAPI->MAPI_dirtyAllFlags(nullptr), IMemAPI::kPostNotify);
    }
    // Both signals go out on every change of selection, silent or not.
    emit selectionChanged(index);
    emit selectionChanged(index, this);
}

void CPopup::setSelectionConfirm(int index)
{
    if (index == p->selection)
        return;
    if (!p->confirm) {
        setSelection(index);
        return;
    }
    // Values here carry no valueOffset.
    const auto valueAt = [this](int position) {
        if (p->mapping)
            return position >= 0 && position < p->mapping->size() ? p->mapping->at(position) : -1;
        return position;
    };
    const int oldValue = valueAt(p->selection);
    const int newValue = valueAt(index);
    // With no current selection and no mapping, the old value reads -1 and the change is dropped.
    if (oldValue == -1 || newValue == -1)
        return;
    // If the confirmation destroys this popup, self turns null and the selection is not applied; a
    // result of 0 accepts the change.
    const QPointer<CPopup> self(this);
    if (p->confirm->confirmUserAction(this, oldValue, newValue) == 0 && self)
        setSelection(index);
}

void CPopup::setSelectText(int index)
{
    setSelectText(index, true);
}

// Shows an entry without writing the parameter or checking the range. With a mapping, index is a
// value looked up in it; a value not found selects -1, and the first label is shown.
void CPopup::setSelectText(int index, bool useMapping)
{
    if (!isEnabled() && !p->greyOnDisable)
        return;
    if (useMapping && p->mapping)
        index = int(p->mapping->indexOf(index));
    p->selection = index;
    createDynamicStringList();
    if (nSubImages() < 1) {
        showSelectedLabel();
        updateErasePixmap(nullptr);
        update();
    }
}

bool CPopup::listReportedValue(TMemProxy& proxy, QWidget* widget, const Q_UINT8* data, int operation, int* value)
{
    // Answers false and leaves value alone without a ready memory API, or off the main thread,
    // where the report goes to MAPI_postObserverEvent.
    if (!proxy.m_pMemAPI || !proxy.memAPIReady())
        return false;
    if (!NS_Utilities::mainThreadRunning()) {
        MAPI_postObserverEvent(proxy.m_pMemAPI, &proxy);
        return false;
    }
    proxy.setWidgetShowState(widget);
    // The alternative default has no meaning for a list: the stored value is shown.
    int shownOperation = operation == 4 ? 0 : operation;
    *value = NS_BoundWidget::reportedValue(proxy, data, shownOperation);
    return true;
}

void CPopup::process(const Q_UINT8* data, int operation, Q_UINT32)
{
    int value = 0;
    if (!listReportedValue(*this, this, data, operation, &value))
        return;
    // setSelection writes only while m_silent is 0; the helper holds m_silent for this scope.
    TMemSilentHelper silent(m_silent, operation);
    double stored = 0, lowest = 0, highest = 0;
    bool ok = true;
    getInformation(stored, lowest, highest, ok);
    // Example: lowest 1 and reported value 4 give number 3, which is the index itself without a
    // mapping.
    p->valueOffset = int(lowest);
    const int number = value - p->valueOffset;
    const int index = p->mapping ? int(p->mapping->indexOf(number)) : number;
    // An unchanged index leaves setSelection idle. A value missing from the mapping gives -1,
    // which setSelection ignores, though the grid is still told.
    setSelection(index);
    if (p->item)
        p->item->updateSelected(index);
}

// ---- Dynamic lists and removal -------------------------------------------------------------------

void CPopup::createDynamicStringList()
{
    emit updateTableId(p->tableId);
    // Below 1 nothing loads: either there is no table or it is already loaded.
    if (p->tableId < 1)
        return;
    // Any mapping is dropped before loading, even when no memory API is there to load.
    mappingsDelete();
    if (m_pMemAPI) {
        QStringList list;
        m_pMemAPI->MAPI_stringList(p->tableId, &list);
        p->labels = list;
        // Complemented so the table loads once: 5 is stored as -6. Without a memory API the id
        // stays positive and the load is tried again on the next call; dynamicListCreated is
        // emitted either way.
        p->tableId = ~p->tableId;
    }
    emit dynamicListCreated(this);
}

void CPopup::forceDynamicListRecreation(int)
{
    // An open grid is closed before its labels change.
    if (p->item)
        p->item->cancelClose();
    // Restores the stored id, -6 back to 5, so the table loads again.
    if (p->tableId < 0)
        p->tableId = ~p->tableId;
    createDynamicStringList();
    const int selection = p->selection;
    if (selection >= 0 && selection < p->labels.size()) {
        // Applied as a new choice, so the value is written and announced again.
        p->selection = -1;
        setSelection(selection);
        // If setSelection refused the index, for example while disabled, the former selection is
        // put back.
        if (p->selection == -1)
            p->selection = selection;
    }
    updateErasePixmap(nullptr);
    update();
}

void CPopup::removeMenuEntry(int index)
{
    createDynamicStringList();
    if (index < 0 || index >= p->labels.size())
        return;
    // An identity mapping made before the first removal keeps the remaining entries on their
    // values: removing position 1 of four labels leaves mapping 0, 2, 3.
    if (!p->mapping) {
        auto identity = std::make_unique<QVector<int>>();
        for (int i = 0; i < p->labels.size(); ++i)
            identity->append(i);
        p->mapping = std::move(identity);
    }
    if (!p->mapping->contains(index) || index >= p->mapping->size())
        return;
    p->mapping->remove(index);
    p->labels.removeAt(index);
}

void CPopup::removeMenuRange(int first, int last)
{
    // Runs from last to first so that earlier indexes stay valid; then the reported value is read
    // again to reselect.
    for (int k = last; k >= first; --k)
        removeMenuEntry(k);
    process(nullptr, 0, 1);
}

// ---- The grid ------------------------------------------------------------------------------------

void CPopup::dynamicPopup()
{
    // A new grid is built on every press from the current labels and selection, after any earlier
    // one is deleted.
    if (p->item)
        delete p->item.data();
    createDynamicStringList();
    auto* item = new CPopupItem(this, p->labels, this);
    p->item = item;
    item->setSelectedItem(p->selection);
    item->popup();
}

bool CPopup::cancel()
{
    if (!p->item)
        return false;
    // Answers whether there was a grid to close.
    p->item->cancelClose();
    return true;
}

// ---- Drawing -------------------------------------------------------------------------------------

void CPopup::drawAll(QPainter* painter)
{
    // The background comes from the painter, which updateErasePixmap sets to the palette brush.
    QColor background = painter->background().color();
    QColor textColour = p->buttonTextColour;
    // Disabled with greyOnDisable draws grey text; focused with a focus colour tints both the
    // background and the text.
    if (!isEnabled() && p->greyOnDisable) {
        textColour = QColor(128, 128, 128);
    } else if (p->focusColour.isValid() && hasFocus()) {
        background = towardsFocus(background, p->focusColour);
        textColour = towardsFocus(textColour, p->focusColour);
    }
    painter->fillRect(rect(), QBrush(background, Qt::SolidPattern));
    // Disabled without greyOnDisable shows the background only.
    if (!isEnabled() && !p->greyOnDisable)
        return;
    painter->setPen(QPen(textColour, 0, Qt::SolidLine));
    painter->drawText(rect(), p->alignment, text());
    if (hasFocus() && p->focusRect) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = QRect(0, 0, width(), height());
        option.backgroundColor = palette().color(QPalette::WindowText);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, painter, this);
    }
}

void CPopup::repaintScreenPrimitive(QPainter& painter)
{
    if (nSubImages() <= 0)
        drawAll(&painter);
    else
        COnOffButton::repaintScreenPrimitive(painter);
}

void CPopup::updateErasePixmap(QPixmap* picture)
{
    // A given picture becomes the text face as it is.
    if (picture) {
        m_popupFace = *picture;
        return;
    }
    // Strip mode uses the base face and drops the text face.
    if (nSubImages() > 0) {
        COnOffButton::updateErasePixmap(nullptr);
        m_popupFace = QPixmap();
        return;
    }
    QPixmap face(size());
    face.fill(Qt::transparent);
    QPainter painter(&face);
    painter.setFont(font());
    painter.setBackground(palette().brush(backgroundRole()));
    repaintScreenPrimitive(painter);
    m_popupFace = face;
}

void CPopup::updateErasePixmapBridge()
{
    updateErasePixmap(nullptr);
    update();
}

void CPopup::polish()
{
    COnOffButton::polish();
    updateErasePixmap(nullptr);
}

void CPopup::paintEvent(QPaintEvent* event)
{
    if (nSubImages() > 0) {
        COnOffButton::paintEvent(event);
        return;
    }
    // The text face is rebuilt after a resize.
    if (m_popupFace.size() != size())
        updateErasePixmap(nullptr);
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_popupFace);
}

void CPopup::drawButton(QPainter* painter)
{
    // Unlike the base class, this always paints.
    repaintScreenPrimitive(*painter);
}

// ---- Events --------------------------------------------------------------------------------------

void CPopup::mouseReleaseEvent(QMouseEvent* event)
{
    // closePopup is emitted before the base class handles the release.
    if (isEnabled())
        emit closePopup();
    COnOffButton::mouseReleaseEvent(event);
}

void CPopup::focusInEvent(QFocusEvent* event)
{
    COnOffButton::focusOutEvent(event);
    // Rebuilt because drawAll's focus tint and focus rectangle depend on hasFocus.
    updateErasePixmap(nullptr);
}

void CPopup::focusOutEvent(QFocusEvent* event)
{
    COnOffButton::focusOutEvent(event);
    updateErasePixmap(nullptr);
}

void CPopup::changeEvent(QEvent* event)
{
    COnOffButton::changeEvent(event);
    if (event->type() != QEvent::EnabledChange)
        return;
    if (nSubImages() < 1) {
        const bool wasEnabled = !isEnabled();
        // In text mode, a popup now disabled without greyOnDisable shows ---; otherwise it shows
        // the selected label, or the first one.
        if (!p->greyOnDisable && wasEnabled)
            setText(QStringLiteral("---"));
        else
            setText(selectedOrFirstLabel());
        updateErasePixmap(nullptr);
    }
    update();
}
