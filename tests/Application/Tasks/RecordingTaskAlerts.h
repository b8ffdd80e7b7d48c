#pragma once

#include "TaskAlertPresenter.h"

#include <QList>
#include <QPair>
#include <QString>

// Records the alerts a task pane shows instead of showing them: message and informative text.
class RecordingTaskAlerts : public TaskAlertPresenter
{
public:
    using Alerts = QList<QPair<QString, QString>>;

    void showAlert(QWidget *parent, const QString &message, const QString &informativeText) override;

    Alerts alerts;
};
