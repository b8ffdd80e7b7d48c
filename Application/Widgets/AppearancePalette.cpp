/*
 * Switches the whole application between the desktop's own look and a dark grey palette drawn by
 * the Fusion style. The desktop's palette and style name are captured once, on the first call to
 * systemLook, which only apply makes. That saved look is what a later switch back to System
 * restores, even after Fusion and the dark palette have replaced it. So the first apply has to run
 * before anything else changes the application's palette or style.
 */
#include "AppearancePalette.h"

#include <PreferenceKeys.h>

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace {
// The desktop's palette and style, as they were before the first change.
struct SystemLook
{
    QPalette palette;
    QString styleName;
};

SystemLook &systemLook()
{
    // A function-local static is built on the first call only. It holds whatever the application
    // had then; with no style at that moment, the name stays empty and System leaves the style
    // alone.
    static SystemLook look{QApplication::palette(), QApplication::style() ? QApplication::style()->name() : QString()};
    return look;
}
} // namespace

QPalette AppearancePalette::darkNeutralPalette()
{
    const QColor window(48, 48, 48);
    const QColor base(34, 34, 34);
    const QColor text(222, 222, 222);
    const QColor disabledText(118, 118, 118);
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, QColor(42, 42, 42));
    palette.setColor(QPalette::ToolTipBase, QColor(60, 60, 60));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(58, 58, 58));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Light, QColor(80, 80, 80));
    palette.setColor(QPalette::Midlight, QColor(66, 66, 66));
    palette.setColor(QPalette::Mid, QColor(40, 40, 40));
    palette.setColor(QPalette::Dark, QColor(24, 24, 24));
    palette.setColor(QPalette::Shadow, QColor(10, 10, 10));
    palette.setColor(QPalette::Highlight, QColor(104, 104, 104));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(190, 190, 190));
    palette.setColor(QPalette::LinkVisited, QColor(160, 160, 160));
    // Only the Disabled group gets these. Greyed-out text at 118 stands against a window at 48 and
    // a base at 34, and a disabled selection dims to 70.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(70, 70, 70));
    return palette;
}

void AppearancePalette::apply(int appearance)
{
    const SystemLook &system = systemLook();
    // Any value but System's falls through to the dark palette, so 1 and an unknown 7 both give
    // Dark neutral.
    if (appearance == int(Appearance::System)) {
        // The style is set only when a desktop style was captured and it is not already the
        // current one.
        if (!system.styleName.isEmpty() && QApplication::style()->name() != system.styleName)
            QApplication::setStyle(system.styleName);
        QApplication::setPalette(system.palette);
        return;
    }
    // Fusion draws every control from the palette, so no control keeps the desktop's colours.
    if (QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(darkNeutralPalette());
}
