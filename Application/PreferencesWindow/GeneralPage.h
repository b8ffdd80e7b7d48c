/*
 * Declares the General page widget: the constructor builds the controls, and the accessors let the
 * controller connect them, so the page holds no preference logic itself.
 */
#pragma once

#include "ToolbarPage.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The General page: the library folder (change, reset, reveal), the appearance, and the
// update check with its feed.
class GeneralPage : public ToolbarPage
{
    Q_OBJECT
public:
    explicit GeneralPage(QWidget *parent = nullptr);

    QLabel *libraryFolderLabel() const { return m_libraryFolderLabel; }
    QPushButton *changeLibraryFolderButton() const { return m_change; }
    QPushButton *resetLibraryFolderButton() const { return m_reset; }
    QPushButton *revealLibraryFolderButton() const { return m_reveal; }
    QComboBox *appearanceChoice() const { return m_appearance; }
    QLineEdit *updateFeedField() const { return m_feed; }
    QPushButton *checkForUpdatesButton() const { return m_checkForUpdates; }
    QLabel *updateStatusLabel() const { return m_updateStatus; }

private:
    // Each pointer is set in the constructor to a child created with the page as parent, so Qt
    // deletes them with the page.
    QLabel *m_libraryFolderLabel = nullptr;
    QPushButton *m_change = nullptr;
    QPushButton *m_reset = nullptr;
    QPushButton *m_reveal = nullptr;
    QComboBox *m_appearance = nullptr;
    QLineEdit *m_feed = nullptr;
    QPushButton *m_checkForUpdates = nullptr;
    QLabel *m_updateStatus = nullptr;
};
