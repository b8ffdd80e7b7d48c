#pragma once

#include <Error.h>

#include <QString>

class QWidget;

// How the library outline tells the user about refused names and failed file operations.
// The default shows window-modal message boxes, one at a time (ErrorMessageBox), without
// blocking the caller; tests record.
class LibraryViewAlertPresenter
{
public:
    virtual ~LibraryViewAlertPresenter() = default;
    // An alert with one "OK" button and no informative text.
    virtual void showAlert(QWidget *parent, const QString &message);
    // The error dialog for a failed operation.
    virtual void showErrorDialog(QWidget *parent, const Error &error);
};
