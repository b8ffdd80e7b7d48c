/*
 * Shows either a usual message or a pulsing one in a label, depending on whether a repeating timer
 * runs. While the timer runs, each tick redraws the pulse text at a new opacity. After
 * ErrorBlinkingSeconds from the pulse's start, the timer stops and the usual message comes back.
 * While a pulse runs, setUsualMessage only stores its text. show is the one place that sets the
 * shown text and colour, and it emits textShownChanged when either changes. The label is held by a
 * guarded pointer, so without it the controller still tracks textShown.
 */
#include "StatusLabelController.h"

#include "ActiveCameraPropertyObserver.h"
#include "Localization.h"
#include "TimeSource.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <cmath>

StatusLabelController::StatusLabelController(QLabel *label, QObject *parent)
    : QObject(parent)
    , m_label(label)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(TimeSource::realMilliseconds(BlinkIntervalSeconds));
    connect(m_timer, &QTimer::timeout, this, &StatusLabelController::timerTick);
    if (label && !label->wordWrap()) {
        // A long text is elided instead of widening the label and pushing its neighbours away
        // (a label that wraps its lines grows downwards instead).
        label->setSizePolicy(QSizePolicy::Ignored, label->sizePolicy().verticalPolicy());
        label->setMinimumWidth(0);
        // The filter elides the text again on each resize, since the cut depends on the width.
        label->installEventFilter(this);
    }
}

void StatusLabelController::observeActiveCameraName(CameraCollection *collection)
{
    // An empty name, as with no active camera, clears the usual message instead of showing the
    // connection text with no name.
    new ActiveCameraPropertyObserver(collection, "cameraName", this, [this](const QVariant &name) {
        const QString text = name.toString();
        setUsualMessage(text.isEmpty() ? QString() : LocalizedString("Connected to").arg(text));
    }, true);
}

void StatusLabelController::setUsualMessage(const QString &message)
{
    m_usualMessage = message;
    if (!isErrorShown())
        show(m_usualMessage, Qt::black);
}

void StatusLabelController::setErrorMessage(const QString &message)
{
    pulse(message, Qt::red);
}

void StatusLabelController::setNotice(const QString &message)
{
    pulse(message, Qt::black);
}

void StatusLabelController::pulse(const QString &message, const QColor &color)
{
    qInfo().noquote() << message;
    m_errorMessage = message;
    m_pulseColor = color;
    // Stopping and restarting resets both the timer and the start date, so each new message pulses
    // for the full time. The direct tick shows it at once instead of after the first interval.
    m_timer->stop();
    m_timerStartDate = TimeSource::now();
    m_timer->start();
    timerTick();
}

bool StatusLabelController::isErrorShown() const
{
    return m_timer->isActive();
}

void StatusLabelController::timerTick()
{
    const QDateTime now = TimeSource::now();
    // secsTo counts whole seconds. With ErrorBlinkingSeconds at 11.0, the pulse ends at the first
    // tick at least 11 seconds after it started.
    if (m_timerStartDate.secsTo(now) >= qint64(ErrorBlinkingSeconds)) {
        m_timer->stop();
        show(m_usualMessage, Qt::black);
        return;
    }
    // A pulse of about 3.14 seconds: the opacity follows the sine of the clock.
    QColor pulsing(m_pulseColor);
    // The alpha is the absolute sine of wall-clock seconds since the epoch, not of time since the
    // pulse began. Pulses on separate labels therefore share one phase, and a new pulse may start
    // at any opacity.
    pulsing.setAlphaF(float(std::fabs(std::sin(double(now.toMSecsSinceEpoch()) / 1000.0))));
    show(m_errorMessage, pulsing);
}

void StatusLabelController::show(const QString &text, const QColor &color)
{
    // A new colour alone counts as a change, so during a pulse most ticks emit textShownChanged.
    const bool changed = text != m_textShown || color != m_shownTextColor;
    m_textShown = text;
    m_shownTextColor = color;
    if (m_label) {
        elideIntoLabel();
        QPalette palette = m_label->palette();
        palette.setColor(QPalette::WindowText, color);
        m_label->setPalette(palette);
    }
    if (changed)
        emit textShownChanged();
}

void StatusLabelController::elideIntoLabel()
{
    const int width = m_label->contentsRect().width();
    // A width of 0, as for a label not yet laid out, or a wrapping label gets the whole text.
    // Middle elision keeps both ends visible, and the tooltip carries the full text only when it
    // was cut.
    const QString elided = width > 0 && !m_label->wordWrap() ? m_label->fontMetrics().elidedText(m_textShown, Qt::ElideMiddle, width) : m_textShown;
    m_label->setText(elided);
    m_label->setToolTip(elided == m_textShown ? QString() : m_textShown);
}

bool StatusLabelController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_label && event->type() == QEvent::Resize)
        elideIntoLabel();
    return QObject::eventFilter(watched, event);
}
