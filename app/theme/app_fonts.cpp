/*
 * Loads the bundled icon font and sets the application's default font, which needs an existing
 * QGuiApplication.
 */
#include "theme/app_fonts.h"

#include "util/log_categories.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace AppFonts {

void install()
{
    if (QFontDatabase::addApplicationFont(QStringLiteral(":/Vellora/assets/fonts/MaterialIcons-Regular.ttf")) < 0)
        qCWarning(lcFonts) << "the icon font could not be loaded";
    // Substitutes count only where Segoe UI is not installed, and are tried in this order.
    QFont::insertSubstitutions(QStringLiteral("Segoe UI"), {QStringLiteral("Inter"), QStringLiteral("DejaVu Sans")});
    QFont font(QStringLiteral("Segoe UI"));
    font.setPixelSize(14);
    QGuiApplication::setFont(font);
}

} // namespace AppFonts
