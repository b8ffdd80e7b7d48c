#pragma once

#include "Notification.h"

#include <QWidget>

class CameraCollection;
class CameraModel;
class PreferenceStore;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

// The exposure-bracketing pane: the number of shots (kept in the preferences), which quantity is
// varied and by how much (the active camera's choices), the planned exposures as text, Start and
// Stop, and the series' progress. Frames that failed and pictures that did not come out as
// planned are said in the panel's status line. The settings cannot be changed while a series
// is in progress.
class ExposureBracketingViewController : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool isExposureBracketingAvailable READ isExposureBracketingAvailable NOTIFY possibilityChanged)
    Q_PROPERTY(bool isAvBracketingPossible READ isAvBracketingPossible NOTIFY possibilityChanged)
    Q_PROPERTY(bool isTvBracketingPossible READ isTvBracketingPossible NOTIFY possibilityChanged)
    Q_PROPERTY(QString exposureDescription READ exposureDescription NOTIFY exposureDescriptionChanged)
public:
    static constexpr int MinimumNumOfShots = 2;
    static constexpr int MaximumNumOfShots = 99;

    ExposureBracketingViewController(CameraCollection *collection, PreferenceStore &preferences,
                                     QWidget *parent = nullptr);
    ~ExposureBracketingViewController() override;

    void handleStartExposureBracketingButtonPress();
    void handleStopExposureBracketingButtonPress();
    void refreshPossibilityValues();
    void refreshExposureDescription();

    bool isExposureBracketingAvailable() const { return m_available; }
    bool isAvBracketingPossible() const { return m_avPossible; }
    bool isTvBracketingPossible() const { return m_tvPossible; }
    QString exposureDescription() const { return m_description; }

    QSpinBox *numOfShotsBox() const { return m_numOfShots; }
    QComboBox *modeBox() const { return m_mode; }
    QComboBox *incrementBox() const { return m_increment; }
    QPushButton *startButton() const { return m_startButton; }
    QPushButton *stopButton() const { return m_stopButton; }

signals:
    void possibilityChanged();
    void exposureDescriptionChanged();
    void noticeRequested(const QString &message);
    void errorRequested(const QString &message);

private:
    CameraModel *activeCamera() const;
    int storedNumOfShots() const;
    void refreshChoices();
    void refreshState();
    void refreshProgress();
    void handleNotice(const Notification &notification);
    void handleShotDidEnd(const Notification &notification);

    CameraCollection *m_collection;
    PreferenceStore &m_preferences;
    bool m_available = false;
    bool m_avPossible = false;
    bool m_tvPossible = false;
    QString m_description;

    QSpinBox *m_numOfShots = nullptr;
    QComboBox *m_mode = nullptr;
    QComboBox *m_increment = nullptr;
    QLabel *m_descriptionLabel = nullptr;
    QPushButton *m_startButton = nullptr;
    QPushButton *m_stopButton = nullptr;
    QLabel *m_taken = nullptr;
    QLabel *m_failed = nullptr;
    QLabel *m_left = nullptr;
    QLabel *m_offPlan = nullptr;
};
