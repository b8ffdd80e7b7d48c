#pragma once

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

class CameraCollection;
class QLabel;
class QTimer;

// Drives one text label of a panel: the usual message (the connected camera), and errors and
// notices that pulse for a while (errors in red) before the usual message comes back. A text
// wider than a one-line label is elided, with the whole text as the label's tooltip. Errors and
// notices are also written to the log. Main thread only.
class StatusLabelController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString textShown READ textShown NOTIFY textShownChanged)
    Q_PROPERTY(QColor shownTextColor READ shownTextColor NOTIFY textShownChanged)
public:
    // How long an error pulses, and the pulse's refresh interval, in program seconds.
    static constexpr double ErrorBlinkingSeconds = 11.0;
    static constexpr double BlinkIntervalSeconds = 0.1;

    explicit StatusLabelController(QLabel *label, QObject *parent = nullptr);

    // The usual message becomes "Connected to <name>" of the active camera, or nothing.
    void observeActiveCameraName(CameraCollection *collection);

    QString usualMessage() const { return m_usualMessage; }
    QString errorMessage() const { return m_errorMessage; }
    // Shown at once unless an error is pulsing.
    void setUsualMessage(const QString &message);
    // Starts (or restarts) the pulse of `message`.
    void setErrorMessage(const QString &message);
    // The same for a message that is no error (a picture recovered, pictures still to store).
    void setNotice(const QString &message);
    bool isErrorShown() const;

    QString textShown() const { return m_textShown; }
    QColor shownTextColor() const { return m_shownTextColor; }

signals:
    void textShownChanged();

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void pulse(const QString &message, const QColor &color);
    void timerTick();
    void show(const QString &text, const QColor &color);
    void elideIntoLabel();

    QPointer<QLabel> m_label;
    QTimer *m_timer;
    QDateTime m_timerStartDate;
    QString m_usualMessage;
    QString m_errorMessage;
    QColor m_pulseColor = Qt::red;
    QString m_textShown;
    QColor m_shownTextColor = Qt::black;
};
