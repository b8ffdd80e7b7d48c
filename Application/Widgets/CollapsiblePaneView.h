#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class PreferenceStore;
class QToolButton;
class QVBoxLayout;

// A vertical stack of panes, each a heading button that folds its body away. Panes are ordered
// by their priority (lower first). Whether a pane is collapsed is kept in the preference
// "<save-name prefix> <title> Pane" when the view has a store.
class CollapsiblePaneView : public QWidget
{
    Q_OBJECT
public:
    explicit CollapsiblePaneView(PreferenceStore *preferences = nullptr, QString saveNamePrefix = {},
                                 QWidget *parent = nullptr);

    // Adds `body` under a heading with `title`; the view takes the body over.
    void addPane(const QString &title, QWidget *body, int priority);
    QStringList paneTitles() const;
    bool isPaneCollapsed(const QString &title) const;
    void setPaneCollapsed(const QString &title, bool collapsed);
    QToolButton *paneHeading(const QString &title) const;

private:
    struct Pane
    {
        QString title;
        int priority;
        QToolButton *heading;
        QWidget *body;
    };
    const Pane *findPane(const QString &title) const;
    void applyCollapsed(const Pane &pane, bool collapsed);

    PreferenceStore *m_preferences;
    QString m_saveNamePrefix;
    QVBoxLayout *m_layout;
    QList<Pane> m_panes;
};
