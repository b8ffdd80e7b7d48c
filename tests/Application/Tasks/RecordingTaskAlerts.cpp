/*
 * Appends each alert's message and informative text to alerts, ignoring the parent.
 */
#include "RecordingTaskAlerts.h"

void RecordingTaskAlerts::showAlert(QWidget *, const QString &message, const QString &informativeText)
{
    alerts.append({message, informativeText});
}
