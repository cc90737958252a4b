#pragma once

#include <cstdint>

// The range of a range-valued control: minimum, maximum, line and page steps and the value,
// always kept inside the range. A change of the value or of the range runs the hooks
// valueChange() and rangeChange(), which the controls use to redraw and announce. The sliders
// share it; it holds no widget and emits nothing itself.
class CRangeControl {
public:
    CRangeControl();
    CRangeControl(int minValue, int maxValue, int lineStep, int pageStep, int value);
    virtual ~CRangeControl();

    int minValue() const { return m_minValue; }
    int maxValue() const { return m_maxValue; }
    int lineStep() const { return m_lineStep; }
    int pageStep() const { return m_pageStep; }
    int value() const { return m_value; }
    // The value before the last change.
    int prevValue() const { return m_previousValue; }

    // A minimum above the maximum takes the maximum along (and the other way round).
    void setMinValue(int minValue);
    void setMaxValue(int maxValue);
    void setRange(int minValue, int maxValue);
    void setSteps(int lineStep, int pageStep);
    // Bounded to the range; runs valueChange() when the value changed.
    void setValue(int value);
    // Bounded to the range without running valueChange().
    void directSetValue(int value);
    void addPage();
    void subtractPage();
    void addLine();
    void subtractLine();
    // The value clamped to the range.
    int bound(int value) const;

    // The pixel position of `value` on a span of `span` pixels and back, rounded to the nearest.
    int positionFromValue(int value, int span) const;
    int valueFromPosition(int position, int span) const;

protected:
    virtual void valueChange();
    virtual void rangeChange();
    virtual void stepChange();

private:
    // Steps by `delta` without leaving 32 bits.
    void stepBy(int64_t delta);

    int m_minValue;
    int m_maxValue;
    int m_lineStep;
    int m_pageStep;
    int m_value;
    int m_previousValue;
};
