#pragma once

#include <QDialog>

class PreferenceStore;
class QFormLayout;

// A small floating panel over the preview that edits preferences directly: each row is tied
// to one key both ways, so the panel and the overlays always show the stored value.
class PreviewSettingsPanel : public QDialog
{
    Q_OBJECT
public:
    PreviewSettingsPanel(const QString &title, PreferenceStore &preferences, QWidget *parent = nullptr);

    void addCheckBox(const QString &key, const QString &text);
    void addNumber(const QString &key, const QString &label, int minimum, int maximum);
    void addColor(const QString &key, const QString &label);

    // Shows the panel and brings it to the front as the active window.
    void present();

private:
    PreferenceStore &m_preferences;
    QFormLayout *m_form;
};
