/*
 * Builds the histogram panel: a header with a title and an options button, the HistogramView, and
 * the HotSpotColorLabel. By default the view shows the ImageModel's histogram. Once live-view
 * frames arrive, they go through a LiveHistogramCounter, and its results replace the picture's
 * histogram while m_isShowingLiveView is set. A null frame or showPictureHistogram ends that
 * state. Menu choices only write preferences; the preference observers push the values into the
 * view and label and refresh the check marks.
 */
#include "HistogramViewController.h"

#include "HistogramView.h"
#include "HotSpotColorLabel.h"
#include "ImageModel.h"
#include "KorvelleAssert.h"
#include "LiveHistogramCounter.h"
#include "Localization.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

HistogramViewController::HistogramViewController(ImageModel *imageModel, PreferenceStore &preferences, QWidget *parent)
    : QWidget(parent)
    , m_imageModel(imageModel)
    , m_preferences(preferences)
{
    KORVELLE_PARAMETER_ASSERT(imageModel != nullptr);
    setObjectName(QStringLiteral("histogramPanel"));
    m_histogramView = new HistogramView(this);
    m_hotSpotColorLabel = new HotSpotColorLabel(this);
    m_optionsButton = new QToolButton(this);
    m_optionsButton->setText(QStringLiteral("⋯"));
    m_optionsButton->setToolTip(LocalizedString("Histogram options"));
    m_optionsButton->setAutoRaise(true);
    connect(m_optionsButton, &QToolButton::clicked, this, &HistogramViewController::showPopupOptionsMenu);
    buildMenu();

    m_liveHistogramCounter = new LiveHistogramCounter(this);
    // Drops a count that finishes after live view has ended, so it cannot overwrite the picture's
    // histogram.
    connect(m_liveHistogramCounter, &LiveHistogramCounter::histogramCounted, this, [this](const Histogram &histogram) {
        if (m_isShowingLiveView)
            m_histogramView->setHistogram(histogram);
    });

    auto *header = new QHBoxLayout;
    m_titleLabel = new QLabel(LocalizedString("Histogram title"), this);
    header->addWidget(m_titleLabel, 1);
    header->addWidget(m_optionsButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(m_histogramView, 0, Qt::AlignHCenter);
    layout->addWidget(m_hotSpotColorLabel);
    layout->addStretch(1);

    // Picture updates are ignored during live view; showPictureHistogram reloads the current one
    // when live view ends.
    connect(imageModel, &ImageModel::histogramChanged, this, [this] {
        if (!m_isShowingLiveView)
            m_histogramView->setHistogram(m_imageModel->histogram());
    });
    connect(imageModel, &ImageModel::hotSpotColorChanged, this,
            [this] { m_hotSpotColorLabel->setColor(m_imageModel->hotSpotColor()); });
    m_histogramView->setHistogram(imageModel->histogram());
    m_hotSpotColorLabel->setColor(imageModel->hotSpotColor());
    // Each time a mode preference changes, it is applied to the widget and the menu's check marks
    // follow it.
    preferences.observe(HistogramModePreferenceKey, this, [this](const QVariant &value) {
        m_histogramView->setChannelToShow(value.toInt());
        validateMenuItems();
    }, true);
    preferences.observe(HotSpotColorModePreferenceKey, this, [this](const QVariant &value) {
        m_hotSpotColorLabel->setColorSpace(value.toInt());
        validateMenuItems();
    }, true);
}

void HistogramViewController::setLiveViewFrame(const QImage &frame)
{
    // A null frame ends live view, and only if it was on; otherwise there is nothing to restore.
    if (frame.isNull()) {
        if (m_isShowingLiveView)
            showPictureHistogram();
        return;
    }
    // A hidden panel neither counts nor switches into live view, so its title stays unchanged.
    if (!isVisible())
        return;
    // Only the first frame of a live view changes the title and hides the readout.
    if (!m_isShowingLiveView) {
        m_isShowingLiveView = true;
        m_titleLabel->setText(LocalizedString("Live view histogram title"));
        m_hotSpotColorLabel->hide();   // the readout is the picture's
    }
    m_liveHistogramCounter->count(frame);
}

void HistogramViewController::showPictureHistogram()
{
    // Clearing drops the pending frame and cancels a running count, so no live result lands after
    // the picture's histogram is restored.
    m_liveHistogramCounter->clear();
    m_isShowingLiveView = false;
    m_titleLabel->setText(LocalizedString("Histogram title"));
    m_hotSpotColorLabel->show();
    m_histogramView->setHistogram(m_imageModel->histogram());
}

void HistogramViewController::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Nobody sees the panel: a frame waiting to be counted is not counted.
    m_liveHistogramCounter->clear();
}

void HistogramViewController::buildMenu()
{
    m_popupMenu = new QMenu(this);
    QFont small = m_popupMenu->font();
    // The menu is drawn at 85% of its default point size.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_popupMenu->setFont(small);
    // Each item is checkable and carries its tag in its data. Histogram tags run 10 to 14 and
    // readout tags 20 to 22. The ranges never overlap, so validateMenuItems can test one tag
    // against both current values.
    const auto add = [this](const char *key, int tag, void (HistogramViewController::*handler)(int)) {
        QAction *action = m_popupMenu->addAction(LocalizedString(key));
        action->setData(tag);
        action->setCheckable(true);
        // The tag and the member-function pointer are captured by value, so each item calls its
        // own handler with its own tag.
        connect(action, &QAction::triggered, this, [this, tag, handler] { (this->*handler)(tag); });
    };
    const int h = PopupMenuHistogramTagBaseIndex;
    add("Histogram RGB menu item", h + HC_RGB, &HistogramViewController::newHistogramModeSelected);
    add("Histogram red menu item", h + HC_Red, &HistogramViewController::newHistogramModeSelected);
    add("Histogram green menu item", h + HC_Green, &HistogramViewController::newHistogramModeSelected);
    add("Histogram blue menu item", h + HC_Blue, &HistogramViewController::newHistogramModeSelected);
    add("Histogram luminance menu item", h + HC_Luminance, &HistogramViewController::newHistogramModeSelected);
    m_popupMenu->addSeparator();
    const int c = PopupMenuHotSpotColorTagBaseIndex;
    add("Readout RGB menu item", c + HSCM_RGB, &HistogramViewController::newHotSpotColorModeSelected);
    add("Readout HSB menu item", c + HSCM_HSB, &HistogramViewController::newHotSpotColorModeSelected);
    add("Readout Lab menu item", c + HSCM_Lab, &HistogramViewController::newHotSpotColorModeSelected);
    // The check marks are refreshed each time the menu opens.
    connect(m_popupMenu, &QMenu::aboutToShow, this, &HistogramViewController::validateMenuItems);
}

void HistogramViewController::showPopupOptionsMenu()
{
    // Opens the menu at the button's lower-left corner.
    m_popupMenu->popup(m_optionsButton->mapToGlobal(QPoint(0, m_optionsButton->height())));
}

void HistogramViewController::newHistogramModeSelected(int tag)
{
    // The upper bound is exclusive because HC_Last is one past the last mode; example: tag 14
    // stores mode 4, luminance.
    KORVELLE_PARAMETER_ASSERT(tag >= PopupMenuHistogramTagBaseIndex && tag < PopupMenuHistogramTagBaseIndex + HC_Last);
    m_preferences.setValue(HistogramModePreferenceKey, tag - PopupMenuHistogramTagBaseIndex);
}

void HistogramViewController::newHotSpotColorModeSelected(int tag)
{
    // Inclusive here because HSCM_Last is itself the last valid form; tags 20 to 22 store 0 to 2.
    KORVELLE_PARAMETER_ASSERT(tag >= PopupMenuHotSpotColorTagBaseIndex && tag <= PopupMenuHotSpotColorTagBaseIndex + HSCM_Last);
    m_preferences.setValue(HotSpotColorModePreferenceKey, tag - PopupMenuHotSpotColorTagBaseIndex);
}

void HistogramViewController::validateMenuItems()
{
    // Example: histogram mode 4 and readout form 2 give tags 14 and 22, so exactly the luminance
    // and Lab items are checked.
    const qint64 histogramTag = PopupMenuHistogramTagBaseIndex + m_preferences.integerValue(HistogramModePreferenceKey);
    const qint64 colorTag = PopupMenuHotSpotColorTagBaseIndex + m_preferences.integerValue(HotSpotColorModePreferenceKey);
    for (QAction *action : m_popupMenu->actions()) {
        if (action->isSeparator())
            continue;
        const int tag = action->data().toInt();
        action->setEnabled(true);
        action->setChecked(tag == histogramTag || tag == colorTag);
    }
}
