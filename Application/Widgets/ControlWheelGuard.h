#pragma once

#include <QObject>

// Keeps the mouse wheel from changing a setting by accident: over a drop-down list, a number
// field or a slider inside a side panel's scrolling column, the wheel scrolls the column, as the
// user scrolling past it means, unless the control has the keyboard focus (the user clicked into
// it). One guard for the application, installed by the first such column.
class ControlWheelGuard : public QObject
{
    Q_OBJECT
public:
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
