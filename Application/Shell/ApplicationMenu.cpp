/*
 * Builds the main window's menu bar with four menus (Application, Camera, View, Help), each item's
 * text looked up by a localization key, and keeps every action in a public field of
 * ApplicationMenu for the application object to connect. Actions whose targets are not ready start
 * disabled: live view, the six focus steps, zoom, rotation and the three settings items.
 * Preferences, Quit and About carry menu roles so Qt can place them where the platform expects.
 */
#include "ApplicationMenu.h"

#include "Localization.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {
// Makes one localized item; in the shortcut list the first entry becomes the primary shortcut, and
// an empty list leaves the item without keys.
QAction *addItem(QMenu *menu, const char *key, const QList<QKeySequence> &shortcuts = {}, bool enabled = true)
{
    QAction *action = menu->addAction(LocalizedString(key));
    action->setShortcuts(shortcuts);
    action->setEnabled(enabled);
    return action;
}
} // namespace

ApplicationMenu::ApplicationMenu(QMainWindow *window)
    : QObject(window)
{
    QMenuBar *bar = window->menuBar();

    QMenu *app = bar->addMenu(LocalizedString("Application menu"));
    // The platform's standard Preferences binding is paired with Ctrl+Comma, so the item still has
    // a key where the platform defines no standard one.
    preferencesAction = addItem(app, "Preferences menu item", {QKeySequence::Preferences, QKeySequence(Qt::CTRL | Qt::Key_Comma)});
    preferencesAction->setMenuRole(QAction::PreferencesRole);
    app->addSeparator();
    quitAction = addItem(app, "Quit menu item", {QKeySequence(Qt::CTRL | Qt::Key_Q)});
    quitAction->setMenuRole(QAction::QuitRole);

    QMenu *camera = bar->addMenu(LocalizedString("Camera menu"));
    // Capture answers to both Ctrl+K and F12.
    captureAction = addItem(camera, "Capture menu item", {QKeySequence(Qt::CTRL | Qt::Key_K), QKeySequence(Qt::Key_F12)});
    toggleLiveViewAction = addItem(camera, "Toggle live view menu item", {QKeySequence(Qt::CTRL | Qt::Key_L)}, false);
    // Focus steps, near to far on Ctrl+Alt+1 to 6: no text field takes these keys.
    camera->addSeparator();
    // Pointers to the fields let the loop fill the members in place; both arrays must keep six
    // entries in the same order, since index step gets Ctrl+Alt+(1+step): step 0 is the large step
    // closer on Ctrl+Alt+1, step 5 the large step further on Ctrl+Alt+6. Key_1 + step relies on
    // the digit key codes being consecutive.
    QAction **focusSteps[] = {&focusLargeStepCloserAction, &focusMediumStepCloserAction, &focusSmallStepCloserAction,
                              &focusSmallStepFurtherAction, &focusMediumStepFurtherAction, &focusLargeStepFurtherAction};
    const char *focusStepKeys[] = {"Focus large step closer menu item", "Focus medium step closer menu item",
                                   "Focus small step closer menu item", "Focus small step further menu item",
                                   "Focus medium step further menu item", "Focus large step further menu item"};
    for (int step = 0; step < 6; ++step)
        *focusSteps[step] = addItem(camera, focusStepKeys[step], {QKeySequence(Qt::CTRL | Qt::ALT | (Qt::Key_1 + step))}, false);

    QMenu *view = bar->addMenu(LocalizedString("View menu"));
    // Ctrl+0 and Ctrl+1 zoom the picture; they do not clash with the focus steps, which also need
    // Alt.
    zoomImageToFitAction = addItem(view, "Zoom to fit menu item", {QKeySequence(Qt::CTRL | Qt::Key_0)}, false);
    zoomImageToActualSizeAction = addItem(view, "Actual size menu item", {QKeySequence(Qt::CTRL | Qt::Key_1)}, false);
    zoomImageInAction = addItem(view, "Zoom in menu item", {QKeySequence::ZoomIn}, false);
    zoomImageOutAction = addItem(view, "Zoom out menu item", {QKeySequence::ZoomOut}, false);
    view->addSeparator();
    rotateImageLeftAction = addItem(view, "Rotate left menu item", {QKeySequence(Qt::CTRL | Qt::Key_BracketLeft)}, false);
    rotateImageRightAction = addItem(view, "Rotate right menu item", {QKeySequence(Qt::CTRL | Qt::Key_BracketRight)}, false);
    view->addSeparator();
    showFocusPointsHUDAction = addItem(view, "Focus points settings menu item", {}, false);
    showBlownAreasHUDAction = addItem(view, "Clipping maps settings menu item", {}, false);
    showGridHUDAction = addItem(view, "Grid settings menu item", {}, false);
    view->addSeparator();
    // F11 everywhere, and the desktop's own key where it has another.
    QList<QKeySequence> fullScreenKeys = QKeySequence::keyBindings(QKeySequence::FullScreen);
    // F11 is prepended only when missing, so it becomes the primary key and is never listed twice;
    // an empty desktop binding leaves just F11.
    if (!fullScreenKeys.contains(QKeySequence(Qt::Key_F11)))
        fullScreenKeys.prepend(QKeySequence(Qt::Key_F11));
    toggleFullScreenAction = addItem(view, "Full screen menu item", fullScreenKeys);
    // Checkable so the item can show the full-screen state; nothing here sets that state.
    toggleFullScreenAction->setCheckable(true);

    QMenu *help = bar->addMenu(LocalizedString("Help menu"));
    visitWebSiteAction = addItem(help, "Visit website menu item");
    showLogFileAction = addItem(help, "Show log file menu item");
    aboutAction = addItem(help, "About menu item");
    aboutAction->setMenuRole(QAction::AboutRole);
}
