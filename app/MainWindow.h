// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documents/DocumentCommands.h"
#include "online/DesktopShortcut.h"
#include "online/UpdateCheck.h"

#include <QMainWindow>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class CanvasEditor;
class Clipboard;
class ClipboardCommands;
class QActionGroup;
class DesignSurfaceView;
class Dialogs;
class ElementPanels;
class QAction;
class QLabel;
class QMenu;
class QMimeData;
class QStatusBar;
class QToolBar;
class SettingsFile;
class SharpResizing;
class UndoActions;
class WorkArea;
struct LabelSession;
struct ProgramServices;
struct WebAddresses;

// "Veltrane - Pinvaro": the toolbar, the three menus, the work area with the design surface and the
// status bar, all at fixed places of the client area; the element panels float above them.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    static inline const QString VersionText = QStringLiteral("Veltrane\r\n软件版本 V1.1");
    static inline const QString QuitQuestion = QStringLiteral("是否退出程序?");

    // Toolbar positions, separators counted.
    enum ToolbarButton {
        OpenButton = 0,
        SaveButton = 1,
        SaveAsButton = 2,
        PrintButton = 4,
        BatchPrintButton = 5,
        InsertTextButton = 7,
        InsertPictureButton = 8,
        InsertQrCodeButton = 9,
        InsertBarcodeButton = 10,
        SupportButton = 12,
        ShopButton = 13,
        HelpButton = 14,
        AboutButton = 15,
    };

    MainWindow(LabelSession& session, const ProgramServices& services, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start-up steps: selection marker, font calibration and rulers, the window shown, the empty
    // surface captured, the first new label through the gallery (or the document given, opened without
    // the gallery), then the settings read.
    void initialise(const QString& document = QString());

    // The background work at the end of initialise(): the update check, then the desktop-shortcut
    // offer. By default it fetches the configured update page and offers the launcher on the user's
    // desktop; tests point both at places of their own, or switch the work off.
    struct OnlineRun {
        UpdateCheckSetup update;
        DesktopShortcutSetup shortcut;
    };
    void setOnlineRun(OnlineRun run);
    void setBackgroundWorkEnabled(bool enabled);

    // Ends the process after "退出" was confirmed; tests put a recorder in its place.
    void setExitFunction(std::function<void(int)> exitProcess);

    void dispatchToolbarButton(int index);
    void hideAllPanels();
    // Status-bar section 3 and the ruler markers, in design pixels of the surface.
    void showPointer(int x, int y, int draggedId);
    // Section 1: a message, such as the update check's. The document path is not changed by it.
    void showStatusMessage(const QString& text);
    void drawRulers();

    // Option "多份打印模式": printing asks for a number of copies.
    bool multiCopyPrintMode() const;
    // Option "条形码放大": barcodes are drawn enlarged.
    bool barcodeEnlarged() const;

    QWidget& clientArea() const { return *clientArea_; }
    QToolBar& toolBar() const { return *toolBar_; }
    QStatusBar& statusBarOfClientArea() const { return *statusBar_; }
    QLabel& statusSection(int section) const;             // 1 to 3
    QLabel& zoomSection() const { return *zoomSection_; } // the view's magnification, "100%"
    WorkArea& workArea() const { return *workArea_; }
    DesignSurfaceView& surfaceView() const;
    DocumentCommands& documentCommands() { return commands_; }
    ElementPanels& elementPanels() const { return *panels_; }
    CanvasEditor& canvasEditor() const { return *editor_; }
    UndoActions& undoActions() const { return *undo_; }
    // "排列": the alignments and distributions of the selected elements, also on the buttons beside
    // the toolbar.
    QMenu& arrangeMenu() const { return *arrangeMenu_; }
    QWidget& arrangePad() const { return *arrangePad_; }
    // "编辑": cut, copy, paste, duplicate, delete, select all and the position and size box.
    QMenu& editMenu() const { return *editMenu_; }
    ClipboardCommands& clipboardCommands() const { return *clipboardCommands_; }
    // The clipboard that cut, copy and paste use, the desktop's unless a test sets one of its own.
    void setClipboard(Clipboard& clipboard);
    // "网格" in 选项: a grid every 1, 2 or 5 mm over the label (0: none), and "对齐网格", which makes
    // moves and resizes snap to it; both kept in boot.ini.
    int gridMillimetres() const;
    bool snapsToGrid() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The close button throws the label away like "退出": unsaved changes are asked about first.
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildToolBar();
    void buildMenus();
    void buildStatusBar();
    void buildZoomItems(QMenu& menu);
    void buildArrangeMenu();
    void buildArrangePad();
    void buildEditMenu();
    void buildGridItems(QMenu& menu);
    void applyGrid();
    void buildShapeItems(QMenu& menu);
    void buildTurnItems();
    void buildPreviewItems(QMenu& menu);
    void showPrintPreview();
    void showZoom(int percent);
    void connectSurfaceView();
    void layOutClientArea();

    void runGallery();
    void fillRecentMenu();
    // The local file a drag carries, empty when it carries none.
    static QString droppedDocument(const QMimeData* data);
    void confirmQuit();
    void showDocumentInTitle();
    void toggleMultiCopyMode();
    void showVersion();
    void openAddress(const QUrl& address);
    void readStartupSettings();
    void startBackgroundWork();

    LabelSession& session_;
    const ProgramServices& services_;
    Dialogs& dialogs_;
    const SettingsFile& settings_;
    const WebAddresses& addresses_;
    DocumentCommands commands_;
    std::function<void(int)> exitProcess_;

    QWidget* clientArea_;
    QToolBar* toolBar_ = nullptr;
    WorkArea* workArea_ = nullptr;
    std::unique_ptr<ElementPanels> panels_; // the panels' widgets belong to the client area
    CanvasEditor* editor_ = nullptr;
    UndoActions* undo_;
    QStatusBar* statusBar_ = nullptr;
    std::array<QLabel*, 3> statusSections_{};
    QLabel* zoomSection_ = nullptr;
    std::unique_ptr<SharpResizing> sharpResizing_;
    QAction* barcodeEnlargedAction_ = nullptr;
    QAction* multiCopyAction_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QMenu* arrangeMenu_ = nullptr;
    QWidget* arrangePad_ = nullptr;
    QMenu* editMenu_ = nullptr;
    std::unique_ptr<Clipboard> systemClipboard_;
    ClipboardCommands* clipboardCommands_ = nullptr;
    QActionGroup* gridGroup_ = nullptr;
    QAction* snapAction_ = nullptr;

    std::optional<OnlineRun> onlineRun_; // made from the settings when the work starts, unless set
    bool backgroundWorkEnabled_ = true;
    bool backgroundWorkStarted_ = false;
    // Last, so a check still waiting is stopped before anything it reports to goes.
    std::unique_ptr<UpdateCheck> updateCheck_;
};
