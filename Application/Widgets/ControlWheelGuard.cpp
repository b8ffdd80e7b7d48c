#include "ControlWheelGuard.h"

#include "VerticalScrollArea.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QPointer>
#include <QScrollBar>

namespace {

// Set while the user has put the keyboard focus in the control (a click, Tab, a shortcut), not
// when it only came with the window.
constexpr char ChosenByUser[] = "korvelleWheelFocus";

// The setting a widget belongs to (a spin box's line edit belongs to the spin box), or null.
QWidget *settingOf(QObject *object)
{
    if (!object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (auto *spinBox = qobject_cast<QAbstractSpinBox *>(widget->parentWidget()))
        return spinBox;
    if (qobject_cast<QComboBox *>(widget) || qobject_cast<QAbstractSpinBox *>(widget)
        || (qobject_cast<QAbstractSlider *>(widget) && !qobject_cast<QScrollBar *>(widget)))
        return widget;
    return nullptr;
}

} // namespace

void ControlWheelGuard::install()
{
    // Owned by the application: a later application in the same process gets a guard of its own.
    static QPointer<ControlWheelGuard> guard;
    if (guard || !qApp)
        return;
    guard = new ControlWheelGuard(qApp);
    qApp->installEventFilter(guard);
}

bool ControlWheelGuard::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Wheel && type != QEvent::FocusIn && type != QEvent::FocusOut && type != QEvent::MouseButtonPress)
        return false;
    QWidget *setting = settingOf(watched);
    if (!setting)
        return false;
    if (type == QEvent::MouseButtonPress) {
        setting->setProperty(ChosenByUser, true); // a click into a control that had the focus already
        return false;
    }
    if (type != QEvent::Wheel) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (type == QEvent::FocusIn && (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason
                                        || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason))
            setting->setProperty(ChosenByUser, true);
        // The focus leaving for the control's own list or another window comes back to it.
        else if (type == QEvent::FocusOut && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            setting->setProperty(ChosenByUser, false);
        return false;
    }
    if (setting->hasFocus() && setting->property(ChosenByUser).toBool())
        return false;
    for (QWidget *ancestor = setting->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *column = qobject_cast<VerticalScrollArea *>(ancestor)) {
            QCoreApplication::sendEvent(column->verticalScrollBar(), event);
            return true;
        }
    }
    return false;
}
