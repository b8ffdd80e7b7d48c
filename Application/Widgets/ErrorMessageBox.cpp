/*
 * Keeps at most one non-blocking warning box open, tracked by a guarded pointer that clears itself
 * when the box is deleted and is also cleared when the box finishes. While the box is visible,
 * each later message is appended to its detailed text. A count kept as a dynamic property updates
 * a line under the first informative text. The first message and its informative text are kept as
 * properties of the box itself.
 */
#include "ErrorMessageBox.h"

#include "Localization.h"

#include <QMessageBox>
#include <QPointer>

namespace {
QPointer<QMessageBox> &box()
{
    static QPointer<QMessageBox> open;
    return open;
}

const char *const LaterCountProperty = "korvelleLaterMessages";
const char *const FirstInformativeProperty = "korvelleFirstInformativeText";
const char *const FirstEntryProperty = "korvelleFirstMessage";

QString entry(const QString &text, const QString &informativeText)
{
    return informativeText.isEmpty() ? text : text + QLatin1Char(' ') + informativeText;
}
} // namespace

void ErrorMessageBox::show(QWidget *parent, const QString &text, const QString &informativeText,
                           Qt::WindowModality modality)
{
    if (QMessageBox *open = box(); open && open->isVisible()) {
        // The user is still reading the first one: the later ones wait in its details.
        const int later = open->property(LaterCountProperty).toInt() + 1;
        open->setProperty(LaterCountProperty, later);
        // The detailed text starts empty, so the first later message also lists the first one
        // ahead of it. Example: first "A" with "x", then "B": the details become "A x", a line
        // break, "B", and the count is 1.
        const QString listed = open->detailedText().isEmpty() ? open->property(FirstEntryProperty).toString() : open->detailedText();
        open->setDetailedText(listed + QLatin1Char('\n') + entry(text, informativeText));
        const QString first = open->property(FirstInformativeProperty).toString();
        const QString more = LocalizedString("More Error Messages").arg(later);
        open->setInformativeText(first.isEmpty() ? more : first + QStringLiteral("\n\n") + more);
        return;
    }
    auto *created = new QMessageBox(QMessageBox::Warning, LocalizedString("NonLocalizedAppName"), text, QMessageBox::Ok, parent);
    created->setInformativeText(informativeText);
    created->setProperty(FirstInformativeProperty, informativeText);
    created->setProperty(FirstEntryProperty, entry(text, informativeText));
    created->setAttribute(Qt::WA_DeleteOnClose);
    // Closed is done with, even before it is deleted: the next message opens a new box.
    QObject::connect(created, &QDialog::finished, created, [created] {
        if (box() == created)
            box() = nullptr;
    });
    created->setWindowModality(modality);
    box() = created;
    // show rather than exec, so the caller returns at once.
    created->show();
}
