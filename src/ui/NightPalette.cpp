/*
 * Builds the night palette: the Active and Inactive groups get the same dark, red-tinted surfaces
 * and dim red text, and the Disabled group gets a dimmer text on those surfaces. Roles not set
 * here keep QPalette's defaults.
 */
#include "ui/NightPalette.h"

QPalette NightPalette()
{
    const QColor surface(22, 10, 10);
    const QColor field(30, 12, 12);
    const QColor button(40, 16, 16);
    const QColor text(170, 60, 45);
    const QColor dimText(95, 38, 30);
    QPalette palette;
    // Both groups take the same colours, so a window that loses focus keeps its look.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, surface);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, field);
        palette.setColor(group, QPalette::AlternateBase, surface);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Button, button);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::Highlight, QColor(80, 24, 20));
        palette.setColor(group, QPalette::HighlightedText, QColor(200, 80, 60));
        palette.setColor(group, QPalette::ToolTipBase, surface);
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::PlaceholderText, dimText);
        palette.setColor(group, QPalette::Light, QColor(60, 24, 20));
        palette.setColor(group, QPalette::Midlight, QColor(50, 20, 18));
        palette.setColor(group, QPalette::Mid, QColor(34, 14, 12));
        palette.setColor(group, QPalette::Dark, QColor(12, 5, 5));
        palette.setColor(group, QPalette::Shadow, QColor(0, 0, 0));
        palette.setColor(group, QPalette::BrightText, QColor(200, 80, 60));
    }
    // Disabled text takes the placeholder's dim colour, so in both cases it reads as fainter than
    // live text.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, dimText);
    palette.setColor(QPalette::Disabled, QPalette::Window, surface);
    // A disabled field takes the window's surface instead of the field colour, so it merges with
    // the background.
    palette.setColor(QPalette::Disabled, QPalette::Base, surface);
    palette.setColor(QPalette::Disabled, QPalette::Button, button);
    return palette;
}
