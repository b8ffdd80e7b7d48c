/*
 * Movie-recording panel for the active camera: record and stop buttons, codec, size and mute
 * settings written straight into the preferences, and a statistics line. refresh derives every
 * enabled state and the statistics from the active camera and reruns whenever one of three camera
 * properties changes. Starting a recording reads its settings from the preferences, not the
 * widgets, and records to a ".tmp" path; the completion notification then has the file placed, and
 * handleLibraryFileAdded waits for that placed path to appear in the library before emitting
 * showLibraryFile. Notification observers use this as context and are removed in the destructor.
 */
#include "LiveViewMovieSettingsViewController.h"

#include "ActiveCameraPropertyObserver.h"
#include "CameraCollection.h"
#include "CameraModel.h"
#include "Localization.h"
#include "Movie/MovieRecordingNotifications.h"
#include "Movie/RecordedMoviePlacement.h"
#include "NotificationCenter.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"
#include "UsageAnalytics.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {
// Values for SelectedPreviewPanelTabPreferenceKey: starting a recording shows the live-view tab,
// stopping returns to the picture tab.
constexpr int PicturePreviewTab = 0;
constexpr int LiveViewPreviewTab = 1;
} // namespace

LiveViewMovieSettingsViewController::LiveViewMovieSettingsViewController(
    CameraCollection *collection, PreferenceStore &preferences, std::function<QString()> nextPathWithoutExtension,
    QWidget *parent)
    : QWidget(parent)
    , m_collection(collection)
    , m_preferences(preferences)
    , m_nextPathWithoutExtension(std::move(nextPathWithoutExtension))
{
    setObjectName(QStringLiteral("LiveViewMovieSettingsView"));
    m_recordButton = new QPushButton(LocalizedString("Record movie button"));
    m_recordButton->setObjectName(QStringLiteral("recordMovie"));
    m_stopButton = new QPushButton(LocalizedString("Stop movie button"));
    m_stopButton->setObjectName(QStringLiteral("stopMovie"));
    connect(m_recordButton, &QPushButton::clicked, this, &LiveViewMovieSettingsViewController::startLiveViewMovieCapture);
    connect(m_stopButton, &QPushButton::clicked, this, &LiveViewMovieSettingsViewController::stopLiveViewMovieCapture);

    m_codec = new QComboBox;
    m_codec->addItem(LocalizedString("Photo-JPEG codec"), PhotoJpegCodec);
    m_codec->addItem(LocalizedString("H.264 codec"), H264Codec);
    // Any stored value other than PhotoJpegCodec, including none, selects item 1, H.264.
    m_codec->setCurrentIndex(preferences.value(MovieRecordingCodecKey).toInt() == PhotoJpegCodec ? 0 : 1);
    connect(m_codec, &QComboBox::currentIndexChanged, this,
            [this] { m_preferences.setValue(MovieRecordingCodecKey, m_codec->currentData().toDouble()); });
    m_size = new QSpinBox;
    m_size->setRange(10, 100);
    m_size->setSuffix(QStringLiteral(" %"));
    // Stored as a double percentage; the spin box keeps it between 10 and 100.
    m_size->setValue(int(preferences.value(MovieRecordingResizeRatioPercentsKey).toDouble()));
    connect(m_size, &QSpinBox::valueChanged, this,
            [this](int percent) { m_preferences.setValue(MovieRecordingResizeRatioPercentsKey, double(percent)); });
    m_mute = new QCheckBox(LocalizedString("Record without sound"));
    m_mute->setChecked(preferences.value(MovieRecordingIsMuteAudioKey).toBool());
    connect(m_mute, &QCheckBox::toggled, this, [this](bool mute) { m_preferences.setValue(MovieRecordingIsMuteAudioKey, mute); });
    m_statisticsLabel = new QLabel;
    m_statisticsLabel->setObjectName(QStringLiteral("movieStatistics"));
    m_statisticsLabel->setWordWrap(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_recordButton);
    buttons->addWidget(m_stopButton);
    auto *form = new QFormLayout(this);
    form->setContentsMargins(4, 4, 4, 4);
    form->addRow(buttons);
    form->addRow(LocalizedString("Movie codec setting"), m_codec);
    form->addRow(LocalizedString("Movie size setting"), m_size);
    form->addRow(m_mute);
    form->addRow(m_statisticsLabel);

    // Any change of session, recording state or frame count reruns refresh.
    for (const char *property : {"isSessionOpened", "isMovieRecordingInProgress", "movieRecordingTotalNumOfFrames"})
        new ActiveCameraPropertyObserver(collection, property, this, [this](const QVariant &) { refresh(); });
    refresh();

    auto &center = NotificationCenter::defaultCenter();
    // The notification carries the recorded file's name and whether it was made without sound.
    center.addObserver(CameraModelMovieRecordingCompletedNotificationString, nullptr, [this](const Notification &n) {
        handleMovieRecordingCompleted(n.userInfo.value(CameraModelMovieRecordingCompletedNotificationFileNameString).toString(),
                                      n.userInfo.value(MovieRecordingWithoutSoundKey).toBool());
    }, this);
    center.addObserver(MovieRecordingSoundMissingNotificationName, nullptr, [this](const Notification &n) {
        emit noticeOccurred(n.userInfo.value(MovieRecordingSoundMissingReasonKey).toString());
    }, this);
}

LiveViewMovieSettingsViewController::~LiveViewMovieSettingsViewController()
{
    NotificationCenter::defaultCenter().removeObserversWithContext(this);
}

CameraModel *LiveViewMovieSettingsViewController::activeCamera() const
{
    return m_collection ? m_collection->activeCamera().get() : nullptr;
}

void LiveViewMovieSettingsViewController::refresh()
{
    CameraModel *camera = activeCamera();
    const bool open = camera && camera->isSessionOpened();
    // Recording counts only with an open session, so a closed camera leaves both buttons disabled
    // and the settings editable.
    const bool recording = open && camera->isMovieRecordingInProgress();
    m_recordButton->setEnabled(open && !recording);
    m_stopButton->setEnabled(recording);
    for (QWidget *control : {static_cast<QWidget *>(m_codec), static_cast<QWidget *>(m_size), static_cast<QWidget *>(m_mute)})
        control->setEnabled(!recording);
    // With no camera or no frames yet, the statistics are cleared so earlier numbers are not left
    // showing.
    if (!camera || camera->movieRecordingTotalNumOfFrames() <= 0) {
        m_statistics = {};
        m_statisticsLabel->clear();
        return;
    }
    m_statistics = MovieRecordingStatistics::from(camera->movieRecordingTotalNumOfFrames(),
                                                  camera->movieRecordingNumOfDroppedFrames(), camera->movieRecordingDuration());
    m_statisticsLabel->setText(LocalizedString("Movie statistics %1 s, %2 × %3, %4 fps, %5 % dropped")
                                   .arg(camera->movieRecordingDuration(), 0, 'f', 1)
                                   .arg(camera->movieRecordingWidth())
                                   .arg(camera->movieRecordingHeight())
                                   .arg(double(m_statistics.movieFPS), 0, 'f', 1)
                                   .arg(double(m_statistics.droppedFramesPercent), 0, 'f', 1));
}

void LiveViewMovieSettingsViewController::startLiveViewMovieCapture()
{
    CameraModel *camera = activeCamera();
    if (!camera || !camera->isSessionOpened())
        return;
    // Records under a ".tmp" name; handleMovieRecordingCompleted gives the file its final place
    // later.
    const QString path = m_nextPathWithoutExtension() + QStringLiteral(".tmp");
    // The parent folder must exist first; if it cannot be made, errorOccurred is emitted and
    // nothing is recorded.
    if (!QDir().mkpath(QFileInfo(path).path())) {
        emit errorOccurred(Error(KorvelleErrorDomainName, 0, LocalizedString("The folder %1 could not be created").arg(QFileInfo(path).path())));
        return;
    }
    // The stored percentage becomes a fraction, so 50 gives 0.5.
    const float ratio = float(m_preferences.value(MovieRecordingResizeRatioPercentsKey).toDouble() / 100.0);
    camera->startMovieRecording(0, path, m_preferences.value(MovieRecordingCodecKey).toInt(), ratio,
                                m_preferences.value(MovieRecordingIsMuteAudioKey).toBool());
    m_preferences.setValue(SelectedPreviewPanelTabPreferenceKey, LiveViewPreviewTab);
    UsageAnalytics::logAnalyticsEvent(QStringLiteral("LiveView movie started"), {{QStringLiteral("Camera name"), camera->cameraName()}});
}

void LiveViewMovieSettingsViewController::stopLiveViewMovieCapture()
{
    if (CameraModel *camera = activeCamera())
        camera->stopMovieRecording();
    // The tab goes back even when there is no active camera.
    m_preferences.setValue(SelectedPreviewPanelTabPreferenceKey, PicturePreviewTab);
}

void LiveViewMovieSettingsViewController::handleMovieRecordingCompleted(const QString &moviePath, bool withoutSound)
{
    // A recording ended by the quit has named its movie already.
    Error error;
    // Only a ".tmp" suffix, in any case, is sent for placement; any other path is used as it
    // stands.
    const bool named = QFileInfo(moviePath).suffix().compare(QLatin1String("tmp"), Qt::CaseInsensitive) != 0;
    const QString placed = named ? moviePath : RecordedMoviePlacement::place(moviePath, error);
    // An empty path means placement failed, and the Error passed to place is emitted.
    if (placed.isEmpty()) {
        emit errorOccurred(error);
        return;
    }
    // Remembers the placed path so that the library's later addition of that file can be
    // recognised.
    m_needToHandleRenamedMovieAddition = true;
    m_lastRenamedMoviePath = placed;
    if (withoutSound)
        emit noticeOccurred(LocalizedString("The movie %1 has no sound").arg(QFileInfo(placed).fileName()));
}

void LiveViewMovieSettingsViewController::handleLibraryFileAdded(const QString &path)
{
    // Compared without case; the flag is cleared on the first match, so only one addition leads to
    // showLibraryFile.
    if (!m_needToHandleRenamedMovieAddition || path.compare(m_lastRenamedMoviePath, Qt::CaseInsensitive) != 0)
        return;
    m_needToHandleRenamedMovieAddition = false;
    emit showLibraryFile(path);
}
