#pragma once

#include <Qt>

class QString;
class QWidget;

// Error messages as one message box at a time for the whole program. A message that comes while
// a box is open joins that box (its details list every message, and a line says how many came
// since) instead of opening another; the next box opens once the user has closed it. Never
// blocks the caller. Main thread only.
class ErrorMessageBox
{
public:
    static void show(QWidget *parent, const QString &text, const QString &informativeText,
                     Qt::WindowModality modality);
};
