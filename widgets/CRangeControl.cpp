/*
 * Keeps an integer value clamped to [minimum, maximum] along with non-negative line and page
 * steps, and keeps the value held before the last change. Every change goes through setRange,
 * setSteps or setValue, which call the virtual hooks rangeChange, stepChange and valueChange only
 * when something actually changed; the hooks are empty here. positionFromValue and
 * valueFromPosition map between values and pixel positions through QStyle.
 */
#include "CRangeControl.h"

#include <QStyle>

#include <algorithm>

CRangeControl::CRangeControl()
    : CRangeControl(0, 99, 1, 10, 0)
{
}

CRangeControl::CRangeControl(int minValue, int maxValue, int lineStep, int pageStep, int value)
    : m_minValue(minValue)
    , m_maxValue(std::max(minValue, maxValue))
    , m_lineStep(std::max(0, lineStep))
    , m_pageStep(std::max(0, pageStep))
    , m_value(0)
    , m_previousValue(0)
{
    m_value = m_previousValue = bound(value);
}

CRangeControl::~CRangeControl() = default;

// Raising the minimum above the maximum drags the maximum along: range 0..99 with setMinValue(150)
// becomes 150..150.
void CRangeControl::setMinValue(int minValue) { setRange(minValue, std::max(minValue, m_maxValue)); }

void CRangeControl::setMaxValue(int maxValue) { setRange(std::min(m_minValue, maxValue), maxValue); }

void CRangeControl::setRange(int minValue, int maxValue)
{
    if (minValue > maxValue)
        maxValue = minValue;
    if (minValue == m_minValue && maxValue == m_maxValue)
        return;
    m_minValue = minValue;
    m_maxValue = maxValue;
    // rangeChange runs before valueChange. Example: value 80 with a new range of 0..50 becomes 50,
    // and the previous value is 80.
    const int bounded = bound(m_value);
    rangeChange();
    if (bounded != m_value) {
        m_previousValue = m_value;
        m_value = bounded;
        valueChange();
    }
}

void CRangeControl::setSteps(int lineStep, int pageStep)
{
    lineStep = std::max(0, lineStep);
    pageStep = std::max(0, pageStep);
    if (lineStep == m_lineStep && pageStep == m_pageStep)
        return;
    m_lineStep = lineStep;
    m_pageStep = pageStep;
    stepChange();
}

void CRangeControl::setValue(int value)
{
    directSetValue(value);
    // directSetValue never calls the hook, so setValue is the only path from a new value to
    // valueChange.
    if (m_previousValue != m_value)
        valueChange();
}

void CRangeControl::directSetValue(int value)
{
    m_previousValue = m_value;
    m_value = bound(value);
}

void CRangeControl::addPage() { stepBy(m_pageStep); }
void CRangeControl::subtractPage() { stepBy(-int64_t(m_pageStep)); }
void CRangeControl::addLine() { stepBy(m_lineStep); }
void CRangeControl::subtractLine() { stepBy(-int64_t(m_lineStep)); }

void CRangeControl::stepBy(int64_t delta)
{
    // The sum is formed in 64 bits, so a value near the int limits plus a step cannot overflow
    // before clamping.
    setValue(int(std::clamp<int64_t>(int64_t(m_value) + delta, m_minValue, m_maxValue)));
}

int CRangeControl::bound(int value) const { return std::clamp(value, m_minValue, m_maxValue); }

int CRangeControl::positionFromValue(int value, int span) const
{
    // The value is clamped first, so out-of-range values map to the ends of the span.
    return QStyle::sliderPositionFromValue(m_minValue, m_maxValue, bound(value), span);
}

int CRangeControl::valueFromPosition(int position, int span) const
{
    return QStyle::sliderValueFromPosition(m_minValue, m_maxValue, position, span);
}

void CRangeControl::valueChange() {}
void CRangeControl::rangeChange() {}
void CRangeControl::stepChange() {}
