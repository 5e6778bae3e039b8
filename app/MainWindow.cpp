// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainWindow.h"

#include "app/ArrangeIcons.h"
#include "app/ToolbarIcons.h"
#include "app/WorkArea.h"
#include "app/WorkAreaLayout.h"
#include "designer/CanvasEditor.h"
#include "designer/ClipboardCommands.h"
#include "designer/DesignSurfaceView.h"
#include "designer/ElementGeometryBox.h"
#include "designer/LabelGeometry.h"
#include "designer/LabelSession.h"
#include "designer/ProgramServices.h"
#include "designer/QuarterTurn.h"
#include "designer/SelectionMarker.h"
#include "designer/UndoActions.h"
#include "documents/LabelGeometryCheck.h"
#include "documents/TemplateGallery.h"
#include "elements/ElementPanels.h"
#include "elements/ElementTypes.h"
#include "elements/SharpResizing.h"
#include "elements/text/TextPanel.h"
#include "online/OnlineSwitch.h"
#include "platform/CupsPrinters.h"
#include "platform/Dialogs.h"
#include "platform/ProgramDirectory.h"
#include "platform/RecentDocuments.h"
#include "platform/RecentFolders.h"
#include "platform/SettingsFile.h"
#include "platform/SystemClipboard.h"
#include "platform/UrlOpener.h"
#include "platform/WebAddresses.h"
#include "printing/BatchProgressDialog.h"
#include "printing/BatchWindow.h"
#include "printing/CalibrationDialog.h"
#include "printing/LabelFields.h"
#include "printing/LabelPdf.h"
#include "printing/LabelPrinting.h"
#include "printing/PreviewPrinters.h"
#include "printing/PrintPreview.h"
#include "printing/PrintPreviewDialog.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

const QString WindowTitle = QStringLiteral("Veltrane - Pinvaro");
const QString UntitledName = QStringLiteral("未命名");
constexpr QSize WindowSize(984, 723);
constexpr QRect ToolBarPlace(0, 0, 738, 60);
// The alignment buttons, two rows of five, in the free room right of the toolbar.
constexpr QRect ArrangePadPlace(744, 4, 149, 49);
constexpr int ArrangeButtonSide = 24;

const QString MultiCopyKey = QStringLiteral("多份打印模式");
const QString GridKey = QStringLiteral("Grid");
const QString SnapKey = QStringLiteral("SnapToGrid");
constexpr int GridChoices[] = {1, 2, 5}; // millimetres

struct ToolbarEntry {
    const char* caption; // nullptr for a separator
    ToolbarPicture picture;
};

const ToolbarEntry ToolbarEntries[] = {
    {"打开", ToolbarPicture::Open},
    {"保存", ToolbarPicture::Save},
    {"另存为", ToolbarPicture::SaveAs},
    {nullptr, {}},
    {"打印", ToolbarPicture::Print},
    {"批量打印", ToolbarPicture::BatchPrint},
    {nullptr, {}},
    {"插入文本", ToolbarPicture::InsertText},
    {"插入图片", ToolbarPicture::InsertPicture},
    {"插入二维码", ToolbarPicture::InsertQrCode},
    {"插入条形码", ToolbarPicture::InsertBarcode},
    {nullptr, {}},
    {"联系客服", ToolbarPicture::Support},
    {"购买产品", ToolbarPicture::Shop},
    {"帮助", ToolbarPicture::Help},
    {"关于", ToolbarPicture::About},
};

// The kind of element each insert button adds: the registry lists the kinds in the order of the
// toolbar's insert buttons, the first at InsertTextButton.
ElementKind insertedKind(MainWindow::ToolbarButton button) {
    const std::vector<const ElementType*>& types = elementTypes();
    const int index = button - MainWindow::InsertTextButton;
    if (button > MainWindow::InsertBarcodeButton || index < 0 || index >= static_cast<int>(types.size())) {
        return ElementKind::None;
    }
    return types[static_cast<std::size_t>(index)]->kind();
}

} // namespace

MainWindow::MainWindow(LabelSession& session, const ProgramServices& services, QWidget* parent)
    : QMainWindow(parent), session_(session), services_(services), dialogs_(services.dialogs),
      settings_(services.settings), addresses_(services.addresses), commands_(session, services.dialogs),
      exitProcess_([](int code) { QCoreApplication::exit(code); }), clientArea_(new QWidget(this)),
      undo_(new UndoActions(session, this)) {
    setWindowTitle(WindowTitle);
    resize(WindowSize);
    clientArea_->setObjectName(QStringLiteral("clientArea"));
    setCentralWidget(clientArea_);
    clientArea_->installEventFilter(this);

    buildToolBar();
    buildMenus();
    workArea_ = new WorkArea(session_, *clientArea_);
    buildStatusBar();

    // The element panels and the canvas editor are created here, so that they float above the work
    // area and the editor's handlers are connected to the surface view before the pointer readout.
    panels_ = std::make_unique<ElementPanels>(session_, services_, *clientArea_);
    editor_ = new CanvasEditor(session_, surfaceView(), *panels_, dialogs_, *clientArea_);
    connect(editor_, &CanvasEditor::elementMovedByKey, this, &MainWindow::showPointer);
    sharpResizing_ = std::make_unique<SharpResizing>(session_, services_.qrGenerator);
    editor_->setResizedElementRenderer(sharpResizing_.get());
    connect(workArea_, &WorkArea::zoomChanged, this, &MainWindow::showZoom);
    showZoom(workArea_->zoom());
    editor_->popupMenu().addSeparator();
    editor_->popupMenu().addAction(&undo_->undoAction());
    editor_->popupMenu().addAction(&undo_->redoAction());
    buildArrangeMenu();
    buildArrangePad();
    buildTurnItems();
    buildEditMenu();
    for (QAction* menu : menuBar()->actions())
        if (menu->text() == QStringLiteral("选项") && menu->menu() != nullptr)
            buildGridItems(*menu->menu());

    connectSurfaceView();

    commands_.setGalleryRunner([this] { runGallery(); });
    commands_.setPanelCloser([this] { hideAllPanels(); });
    commands_.setPdfExporter([this](const QString& path) {
        LabelPdf pdf(path, QFileInfo(session_.document.documentPath).completeBaseName());
        {
            const FilledLabelFields fields(session_, services_.qrGenerator, fieldMoment(session_.fieldClock));
            pdf.addPage(session_, services_.qrGenerator, &fields.contents());
        }
        return pdf.finish();
    });
    commands_.setExportedPicture([this] { return filledLabelPicture(session_, services_.qrGenerator); });
    commands_.setRecentFolders(RecentFolders(settings_));
    commands_.setRecentDocuments(RecentDocuments(settings_));
    // Documents dragged from a file manager open like 打开's.
    setAcceptDrops(true);
    fillRecentMenu();
    connect(&commands_, &DocumentCommands::documentPathChanged, statusSections_[0], &QLabel::setText);
    connect(&commands_, &DocumentCommands::newLabelDefined, workArea_, &WorkArea::resetScrollBars);
    connect(&commands_, &DocumentCommands::documentOpened, workArea_, &WorkArea::adoptScrollRanges);
    connect(&commands_, &DocumentCommands::documentPathChanged, this, &MainWindow::showDocumentInTitle);
    connect(&session_.history, &EditHistory::changed, this, &MainWindow::showDocumentInTitle);
    layOutClientArea();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildToolBar() {
    toolBar_ = new QToolBar(clientArea_);
    toolBar_->setObjectName(QStringLiteral("toolBar"));
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar_->setIconSize(QSize(28, 28));
    // Thirteen captions share 738 pixels: the buttons sit side by side with narrow sides.
    toolBar_->layout()->setSpacing(0);
    toolBar_->layout()->setContentsMargins(0, 0, 0, 0);
    toolBar_->setStyleSheet(QStringLiteral("QToolButton { padding: 0px; margin: 0px; }"));
    toolBar_->setGeometry(ToolBarPlace);
    int index = 0;
    for (const ToolbarEntry& entry : ToolbarEntries) {
        if (entry.caption == nullptr) {
            toolBar_->addSeparator();
        } else {
            QAction* action =
                toolBar_->addAction(toolbarIcon(entry.picture), QString::fromUtf8(entry.caption));
            connect(action, &QAction::triggered, this, [this, index] { dispatchToolbarButton(index); });
        }
        ++index;
    }
}

void MainWindow::buildMenus() {
    QMenu* fileMenu = menuBar()->addMenu(QStringLiteral("菜单"));
    // A wheel resize still waiting for its pause ends before any item can act on the label, so that
    // export and templates get the element drawn anew at its size.
    connect(fileMenu, &QMenu::aboutToShow, this, [this] {
        if (editor_ != nullptr)
            editor_->finishResizing();
    });
    fileMenu->addAction(QStringLiteral("新建"), QKeySequence(Qt::CTRL | Qt::Key_N), &commands_,
                        &DocumentCommands::newLabel);
    fileMenu->addSeparator();
    fileMenu->addAction(QStringLiteral("打开"), QKeySequence(Qt::CTRL | Qt::Key_O), &commands_,
                        &DocumentCommands::openDocument);
    recentMenu_ = fileMenu->addMenu(QStringLiteral("最近打开"));
    // Filled anew each time it opens, so documents opened in the meantime and edits of the settings
    // file show.
    connect(recentMenu_, &QMenu::aboutToShow, this, &MainWindow::fillRecentMenu);
    fileMenu->addAction(QStringLiteral("保存"), QKeySequence(Qt::CTRL | Qt::Key_S), &commands_,
                        &DocumentCommands::saveDocument);
    fileMenu->addAction(QStringLiteral("另存为"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &commands_,
                        &DocumentCommands::saveDocumentAs);
    fileMenu->addSeparator();
    fileMenu->addAction(&undo_->undoAction());
    fileMenu->addAction(&undo_->redoAction());
    fileMenu->addSeparator();
    fileMenu->addAction(QStringLiteral("保存模版"), &commands_, &DocumentCommands::saveTemplate);
    fileMenu->addSeparator();
    fileMenu->addAction(QStringLiteral("导出图片"), &commands_, &DocumentCommands::exportPicture);
    fileMenu->addSeparator();
    buildShapeItems(*fileMenu);
    buildPreviewItems(*fileMenu);
    fileMenu->addAction(QStringLiteral("退出"), QKeySequence(Qt::CTRL | Qt::Key_Q), this,
                        &MainWindow::confirmQuit);

    QMenu* optionsMenu = menuBar()->addMenu(QStringLiteral("选项"));
    barcodeEnlargedAction_ = optionsMenu->addAction(QStringLiteral("条形码放大"));
    barcodeEnlargedAction_->setCheckable(true);
    barcodeEnlargedAction_->setChecked(session_.options.barcodeEnlarged);
    // Every barcode rendering reads the session's option, which follows the check mark.
    connect(barcodeEnlargedAction_, &QAction::toggled, this,
            [this](bool checked) { session_.options.barcodeEnlarged = checked; });
    optionsMenu->addSeparator();
    multiCopyAction_ = optionsMenu->addAction(QStringLiteral("多份打印模式"));
    multiCopyAction_->setCheckable(true);
    connect(multiCopyAction_, &QAction::triggered, this, &MainWindow::toggleMultiCopyMode);
    optionsMenu->addAction(CalibrationTitle, this, [this] {
        calibratePrinters(settings_, dialogs_, services_.printDevice, session_.surface.size(),
                          cupsPrinterNames(), cupsDefaultPrinter(), this);
    });
    optionsMenu->addSeparator();
    buildZoomItems(*optionsMenu);

    QMenu* aboutMenu = menuBar()->addMenu(QStringLiteral("关于"));
    aboutMenu->addAction(QStringLiteral("官网"), this, [this] { openAddress(addresses_.site); });
    aboutMenu->addAction(QStringLiteral("帮助"), this, [this] { openAddress(addresses_.help); });
    aboutMenu->addSeparator();
    aboutMenu->addAction(QStringLiteral("版本"), this, &MainWindow::showVersion);
}

// The items act on the selected elements. Delete is the surface's key, so that it still deletes text
// in a panel's boxes; the other shortcuts work wherever the focus is in the window, and text boxes
// keep their own Ctrl+X, C, V and A while they have the focus.
void MainWindow::buildEditMenu() {
    systemClipboard_ = std::make_unique<SystemClipboard>();
    clipboardCommands_ = new ClipboardCommands(session_, *editor_, *systemClipboard_, dialogs_, this);
    editMenu_ = new QMenu(QStringLiteral("编辑"), this);
    menuBar()->insertMenu(arrangeMenu_->menuAction(), editMenu_);
    connect(editMenu_, &QMenu::aboutToShow, this, [this] { editor_->finishResizing(); });
    const auto addItem = [this](const QString& caption, QList<QKeySequence> keys, auto slot) {
        QAction* action = editMenu_->addAction(caption, this, slot);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        return action;
    };
    addItem(QStringLiteral("剪切"), {QKeySequence(Qt::CTRL | Qt::Key_X)},
            [this] { clipboardCommands_->cut(); });
    addItem(QStringLiteral("复制"), {QKeySequence(Qt::CTRL | Qt::Key_C)},
            [this] { clipboardCommands_->copy(); });
    addItem(QStringLiteral("粘贴"), {QKeySequence(Qt::CTRL | Qt::Key_V)},
            [this] { clipboardCommands_->paste(); });
    addItem(QStringLiteral("创建副本"), {QKeySequence(Qt::CTRL | Qt::Key_D)},
            [this] { clipboardCommands_->duplicate(); });
    editMenu_->addSeparator();
    QAction* remove =
        editMenu_->addAction(QStringLiteral("删除"), this, [this] { editor_->deleteCurrent(); });
    remove->setShortcut(QKeySequence(Qt::Key_Delete));
    remove->setShortcutContext(Qt::WidgetShortcut);
    surfaceView().addAction(remove);
    addItem(QStringLiteral("全选"), {QKeySequence(Qt::CTRL | Qt::Key_A)}, [this] { editor_->selectAll(); });
    editMenu_->addSeparator();
    QAction* geometry =
        addItem(ElementGeometryBox::Title, {QKeySequence(Qt::Key_F4), QKeySequence(Qt::ALT | Qt::Key_Return)},
                [this] { editor_->editGeometry(); });
    // The element's own menu reaches the box too.
    editor_->popupMenu().insertAction(editor_->popupMenu().actions().value(4), geometry);
}

void MainWindow::setClipboard(Clipboard& clipboard) {
    clipboardCommands_->setClipboard(clipboard);
}

void MainWindow::buildGridItems(QMenu& menu) {
    menu.addSeparator();
    QMenu* grid = menu.addMenu(QStringLiteral("网格"));
    gridGroup_ = new QActionGroup(this);
    QAction* none = grid->addAction(QStringLiteral("无"));
    none->setData(0);
    none->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_0));
    gridGroup_->addAction(none);
    for (const int millimetres : GridChoices) {
        QAction* choice = grid->addAction(QStringLiteral("%1 mm").arg(millimetres));
        choice->setData(millimetres);
        choice->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | (Qt::Key_0 + millimetres)));
        gridGroup_->addAction(choice);
    }
    for (QAction* choice : gridGroup_->actions()) {
        choice->setCheckable(true);
        choice->setShortcutContext(Qt::WindowShortcut);
        addAction(choice);
    }
    none->setChecked(true);
    snapAction_ = menu.addAction(QStringLiteral("对齐网格"));
    snapAction_->setCheckable(true);
    snapAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
    snapAction_->setShortcutContext(Qt::WindowShortcut);
    addAction(snapAction_);
    // Each choice is written at once, like 多份打印模式.
    connect(gridGroup_, &QActionGroup::triggered, this, [this] {
        settings_.writeSetting(GridKey, QString::number(gridMillimetres()));
        applyGrid();
    });
    connect(snapAction_, &QAction::triggered, this, [this] {
        settings_.writeSetting(SnapKey, snapAction_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        applyGrid();
    });
}

int MainWindow::gridMillimetres() const {
    const QAction* checked = gridGroup_->checkedAction();
    return checked == nullptr ? 0 : checked->data().toInt();
}

bool MainWindow::snapsToGrid() const {
    return snapAction_->isChecked() && gridMillimetres() > 0;
}

// Snapping needs a grid to snap to: without one it is greyed and nothing snaps.
void MainWindow::applyGrid() {
    const int pitch = gridMillimetres() * PixelsPerMm;
    surfaceView().setGridPitch(pitch);
    snapAction_->setEnabled(pitch > 0);
    editor_->setSnapPitch(snapsToGrid() ? pitch : 0);
}

// Each item acts on the selected elements as one undo step. The shortcuts work wherever the focus is
// in the window, as the menu's are.
void MainWindow::buildArrangeMenu() {
    arrangeMenu_ = new QMenu(QStringLiteral("排列"), this);
    menuBar()->insertMenu(menuBar()->actions().value(1), arrangeMenu_);
    connect(arrangeMenu_, &QMenu::aboutToShow, this, [this] { editor_->finishResizing(); });
    struct Item {
        const char* caption;
        Alignment alignment;
        QKeySequence keys;
    };
    const Item alignments[] = {
        {"左对齐", Alignment::Left, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)},
        {"水平居中对齐", Alignment::Centre, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)},
        {"右对齐", Alignment::Right, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)},
        {"顶端对齐", Alignment::Top, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T)},
        {"垂直居中对齐", Alignment::Middle, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M)},
        {"底端对齐", Alignment::Bottom, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B)},
        {"在标签上水平居中", Alignment::LabelCentreHorizontal,
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H)},
        {"在标签上垂直居中", Alignment::LabelCentreVertical, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_J)},
    };
    for (const Item& item : alignments) {
        if (item.alignment == Alignment::Top || item.alignment == Alignment::LabelCentreHorizontal)
            arrangeMenu_->addSeparator();
        QAction* action =
            arrangeMenu_->addAction(arrangeIcon(item.alignment), QString::fromUtf8(item.caption));
        action->setShortcut(item.keys);
        const Alignment alignment = item.alignment;
        connect(action, &QAction::triggered, this, [this, alignment] { editor_->align(alignment); });
    }
    arrangeMenu_->addSeparator();
    QAction* spreadAcross =
        arrangeMenu_->addAction(arrangeIcon(Distribution::Horizontal), QStringLiteral("水平等距分布"));
    spreadAcross->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_H));
    connect(spreadAcross, &QAction::triggered, this,
            [this] { editor_->distribute(Distribution::Horizontal); });
    QAction* spreadDown =
        arrangeMenu_->addAction(arrangeIcon(Distribution::Vertical), QStringLiteral("垂直等距分布"));
    spreadDown->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_J));
    connect(spreadDown, &QAction::triggered, this, [this] { editor_->distribute(Distribution::Vertical); });
    for (QAction* action : arrangeMenu_->actions()) {
        if (!action->isSeparator()) {
            action->setShortcutContext(Qt::WindowShortcut);
            action->setToolTip(action->text() + QStringLiteral(" (") +
                               action->shortcut().toString(QKeySequence::NativeText) + QStringLiteral(")"));
            addAction(action);
        }
    }
}

// The menu's items as small buttons: the alignments of the selection in the first row, those on the
// label and the distributions in the second.
void MainWindow::buildArrangePad() {
    arrangePad_ = new QWidget(clientArea_);
    arrangePad_->setObjectName(QStringLiteral("arrangePad"));
    auto* grid = new QGridLayout(arrangePad_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(1);
    int index = 0;
    for (QAction* action : arrangeMenu_->actions()) {
        if (action->isSeparator())
            continue;
        auto* button = new QToolButton(arrangePad_);
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        button->setIconSize(QSize(20, 20));
        button->setFixedSize(ArrangeButtonSide, ArrangeButtonSide);
        button->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(button, index < 6 ? 0 : 1, index < 6 ? index : index - 6);
        ++index;
    }
    arrangePad_->setGeometry(ArrangePadPlace);
}

void MainWindow::buildStatusBar() {
    statusBar_ = new QStatusBar(clientArea_);
    statusBar_->setObjectName(QStringLiteral("statusBar"));
    statusBar_->setSizeGripEnabled(false);
    // Opaque, so that the vertical ruler reaching below it does not show through.
    statusBar_->setAutoFillBackground(true);
    const int stretches[] = {4, 1, 1};
    for (int i = 0; i < 3; ++i) {
        auto* section = new QLabel(statusBar_);
        section->setObjectName(QStringLiteral("statusSection%1").arg(i + 1));
        statusBar_->addWidget(section, stretches[i]);
        statusSections_[static_cast<std::size_t>(i)] = section;
    }
    zoomSection_ = new QLabel(statusBar_);
    zoomSection_->setObjectName(QStringLiteral("zoomSection"));
    statusBar_->addPermanentWidget(zoomSection_);
}

// Lines, boxes and ellipses have no toolbar button of their own: the toolbar's captions already fill
// its width.
void MainWindow::buildShapeItems(QMenu& menu) {
    QAction* insertShape = menu.addAction(QStringLiteral("插入图形"), this, [this] {
        hideAllPanels();
        if (session_.surface.isShown())
            panels_->openForNewElement(ElementKind::Shape);
    });
    insertShape->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    menu.addSeparator();
}

// Quarter turns of the selected elements, at the end of 排列 and in the element's right-click menu.
void MainWindow::buildTurnItems() {
    struct Turn {
        const char* caption;
        int degrees;
        QKeySequence keys;
    };
    const Turn turns[] = {
        {"顺时针旋转90°", 90, QKeySequence(Qt::CTRL | Qt::Key_R)},
        {"旋转180°", 180, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R)},
        {"逆时针旋转90°", 270, QKeySequence(Qt::CTRL | Qt::Key_L)},
    };
    arrangeMenu_->addSeparator();
    editor_->popupMenu().addSeparator();
    for (const Turn& turn : turns) {
        QAction* action = arrangeMenu_->addAction(QString::fromUtf8(turn.caption));
        action->setShortcut(turn.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        const int degrees = turn.degrees;
        connect(action, &QAction::triggered, this, [this, degrees] {
            editor_->finishResizing();
            turnElements(session_.surface, session_.history, editor_->selectedElements(),
                         session_.editing.currentElement, degrees);
        });
        editor_->popupMenu().addAction(action);
    }
}

// 打印预览 in 菜单 and in the menu of the toolbar's 打印, whose click still prints at once.
void MainWindow::buildPreviewItems(QMenu& menu) {
    QAction* preview = menu.addAction(PrintPreviewDialog::Title, this, &MainWindow::showPrintPreview);
    preview->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    menu.addSeparator();
    QAction* print = toolBar_->actions().value(PrintButton);
    if (print == nullptr)
        return;
    auto* printMenu = new QMenu(this);
    printMenu->addAction(QStringLiteral("打印"), this, [this] { dispatchToolbarButton(PrintButton); });
    printMenu->addAction(preview);
    print->setMenu(printMenu);
    if (auto* button = qobject_cast<QToolButton*>(toolBar_->widgetForAction(print)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
}

void MainWindow::showPrintPreview() {
    hideAllPanels();
    if (!session_.surface.isShown())
        return;
    const PreviewPrinters printers = cupsPreviewPrinters(settings_);
    PrintPreviewDialog preview(
        [this](const PrinterRaster& raster) {
            DesignSurface& surface = session_.surface;
            const bool markerShown = surface.isVisible(SelectionMarkerId);
            hideSelectionMarker(surface);
            const LabelPage page{surface, session_.geometry, services_.qrGenerator};
            std::vector<QImage> pages{previewPageDots(page, 0, raster)};
            surface.setVisible(SelectionMarkerId, markerShown);
            return pages;
        },
        printers.rasterOf, printers.names, printers.chosen, this);
    preview.exec();
}

// The work area exists only after the menus, so the items reach it when they are chosen.
void MainWindow::buildZoomItems(QMenu& menu) {
    QAction* zoomIn = menu.addAction(QStringLiteral("放大"), this, [this] { workArea_->zoomIn(); });
    // Ctrl++ needs Shift on most keyboards; Ctrl+= is the same key without it.
    zoomIn->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    QAction* zoomOut = menu.addAction(QStringLiteral("缩小"), this, [this] { workArea_->zoomOut(); });
    zoomOut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    QAction* actualSize =
        menu.addAction(QStringLiteral("实际大小"), this, [this] { workArea_->zoomToActualSize(); });
    actualSize->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    // The shortcuts work while the menu bar's menus are closed, wherever the focus is in the window.
    for (QAction* action : {zoomIn, zoomOut, actualSize}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
}

void MainWindow::showZoom(int percent) {
    zoomSection_->setText(QStringLiteral("%1%").arg(percent));
}

void MainWindow::connectSurfaceView() {
    // Connected last, after the canvas editor's own handlers, so that a drag shows where the element
    // has just been moved to.
    connect(&surfaceView(), &DesignSurfaceView::pointerMoved, this, &MainWindow::showPointer);
}

void MainWindow::layOutClientArea() {
    workArea_->layOut(clientArea_->size());
    statusBar_->setGeometry(workAreaLayout(clientArea_->size()).statusBar);
}

DesignSurfaceView& MainWindow::surfaceView() const {
    return workArea_->surfaceView();
}

QLabel& MainWindow::statusSection(int section) const {
    return *statusSections_.at(static_cast<std::size_t>(section - 1));
}

void MainWindow::fillRecentMenu() {
    recentMenu_->clear();
    const QStringList paths =
        commands_.recentDocuments() ? commands_.recentDocuments()->paths() : QStringList();
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString& path = paths.at(i);
        // "&1 name" for the first nine, so the keyboard reaches them; the full path as the tip.
        const QString number = i < 9 ? QStringLiteral("&%1 ").arg(i + 1) : QStringLiteral("1&0 ");
        QString name = QFileInfo(path).fileName();
        name.replace(u'&', QStringLiteral("&&"));
        QAction* action = recentMenu_->addAction(number + name);
        action->setToolTip(path);
        action->setStatusTip(path);
        action->setData(path);
        connect(action, &QAction::triggered, this, [this, path] { commands_.openRecentDocument(path); });
    }
    if (paths.isEmpty())
        recentMenu_->addAction(QStringLiteral("(无)"))->setEnabled(false);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppedDocument(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (!droppedDocument(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QString path = droppedDocument(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    // Opened once the drop has ended, so the file manager is not kept waiting by the questions.
    QMetaObject::invokeMethod(
        this, [this, path] { commands_.openDocumentAsked(path); }, Qt::QueuedConnection);
}

QString MainWindow::droppedDocument(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls())
        return {};
    // One label is shown at a time: the first local file is opened, whatever its name, and checked
    // like any other document.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            return url.toLocalFile();
    return {};
}

void MainWindow::initialise(const QString& document) {
    // The text panel's font list and size list are filled when it is made.
    panels_->text().resetStyles();

    ProgramDirectory::ensureTemplateFolder();

    // The first object of the surface, so it has id 1, outside the visible area until an element is
    // chosen.
    session_.surface.createObject(selectionMarkerPicture(), -20, -20, true, SelectionMarkerTag);

    session_.geometry.fontCalibration = measureFontCalibration(session_.canvas);
    drawRulers();

    panels_->text().setAlignment(1);
    panels_->raise();

    show();

    session_.emptySurfaceState = session_.surface.saveState();
    // A document named on the command line is the label to work on; the gallery would only be in the
    // way. When it cannot be opened the error box says so and the designer starts without a label.
    if (document.isEmpty())
        commands_.newLabel();
    else
        commands_.openDocumentFile(document);

    readStartupSettings();

    startBackgroundWork();
}

void MainWindow::setOnlineRun(OnlineRun run) {
    onlineRun_ = std::move(run);
}

void MainWindow::setBackgroundWorkEnabled(bool enabled) {
    backgroundWorkEnabled_ = enabled;
}

void MainWindow::startBackgroundWork() {
    if (!backgroundWorkEnabled_ || backgroundWorkStarted_ || !onlineWorkWanted(settings_))
        return;
    backgroundWorkStarted_ = true;
    if (!onlineRun_) {
        onlineRun_ = OnlineRun{{addresses_.updatePage, addresses_.updateVerification,
                                ProgramDirectory::cacheFolder() + QStringLiteral("/ostrelin.ini")},
                               installedShortcutSetup()};
    }
    // No update page configured: nothing is fetched, and the offer comes once the window is up.
    if (onlineRun_->update.pageAddress.isEmpty()) {
        QTimer::singleShot(0, this, [this] {
            offerDesktopShortcut(settings_, dialogs_, onlineRun_->shortcut, statementBoxText(addresses_));
        });
        return;
    }
    updateCheck_ = std::make_unique<UpdateCheck>(onlineRun_->update, dialogs_, services_.urls,
                                                 [this](const QString& text) { showStatusMessage(text); });
    // The offer follows the check's result, on this thread, like every other box.
    connect(updateCheck_.get(), &UpdateCheck::finished, this, [this] {
        offerDesktopShortcut(settings_, dialogs_, onlineRun_->shortcut, statementBoxText(addresses_));
    });
    updateCheck_->checkForUpdate();
}

void MainWindow::readStartupSettings() {
    multiCopyAction_->setChecked(settings_.readSetting(MultiCopyKey) == QStringLiteral("1"));
    // Any other value than the choices offered is no grid.
    const QString grid = settings_.readSetting(GridKey);
    for (QAction* choice : gridGroup_->actions())
        if (choice->data().toString() == grid)
            choice->setChecked(true);
    snapAction_->setChecked(settings_.readSetting(SnapKey) == QStringLiteral("1"));
    applyGrid();
    session_.geometry.paperSpacing = paperSpacingSetting(settings_);
}

void MainWindow::setExitFunction(std::function<void(int)> exitProcess) {
    exitProcess_ = std::move(exitProcess);
}

void MainWindow::runGallery() {
    TemplateGallery gallery(session_, commands_, dialogs_, services_.paperForms, services_.urls, addresses_,
                            this);
    // Centred on the main window every time, the first time too, when the window has only just been
    // placed on the screen.
    QCoreApplication::processEvents();
    gallery.adjustSize();
    gallery.move(frameGeometry().center() - QRect(QPoint(0, 0), gallery.frameGeometry().size()).center());
    gallery.exec();
}

void MainWindow::dispatchToolbarButton(int index) {
    hideAllPanels();
    const bool labelShown = session_.surface.isShown();
    switch (index) {
    case OpenButton:
        commands_.openDocument();
        break;
    case SaveButton:
        if (labelShown)
            commands_.saveDocument();
        break;
    case SaveAsButton:
        if (labelShown)
            commands_.saveDocumentAs();
        break;
    case SupportButton:
        openAddress(addresses_.support);
        break;
    case ShopButton:
        openAddress(addresses_.product);
        break;
    case HelpButton:
        dialogs_.information(addresses_.supportContactText);
        break;
    case AboutButton:
        showVersion();
        break;
    case PrintButton:
        if (labelShown) {
            // Copies on a roll can be many jobs: they show their progress and can be stopped.
            BatchProgressDialog progress(this, BatchProgressDialog::DefaultDelayMs, CopiesProgressTitle);
            printLabel(session_, dialogs_, services_.printDevice, services_.qrGenerator, multiCopyPrintMode(),
                       &progress, &services_.settings);
            progress.finish();
        }
        break;
    case InsertTextButton:
    case InsertPictureButton:
    case InsertQrCodeButton:
    case InsertBarcodeButton:
        if (labelShown)
            panels_->openForNewElement(insertedKind(static_cast<ToolbarButton>(index)));
        break;
    case BatchPrintButton:
        if (labelShown) {
            BatchWindow batch(session_, services_, panels_.get(), this);
            batch.exec();
        }
        break;
    default:
        break;
    }
}

void MainWindow::hideAllPanels() {
    // Every command closes the panels first: a resize by the wheel still waiting for its pause ends
    // here too, so that saving or printing gets the element drawn at its new size.
    editor_->finishResizing();
    panels_->hideAll();
}

void MainWindow::showPointer(int x, int y, int draggedId) {
    // Millimetres of the label beside the rulers' millimetres, at every zoom.
    statusSections_[2]->setText(
        QStringLiteral("%1, %2 mm").arg(pixelsAsMillimetreText(x), pixelsAsMillimetreText(y)));
    workArea_->showPointerMarkers(x, y, draggedId);
}

void MainWindow::showStatusMessage(const QString& text) {
    statusSections_[0]->setText(text);
}

void MainWindow::drawRulers() {
    workArea_->drawRulers();
}

bool MainWindow::multiCopyPrintMode() const {
    return multiCopyAction_->isChecked();
}

bool MainWindow::barcodeEnlarged() const {
    return barcodeEnlargedAction_->isChecked();
}

void MainWindow::confirmQuit() {
    // With unsaved changes the save question is the confirmation: 保存 (when it works) and 不保存 quit,
    // 取消 stays. Asking whether to quit as well would ask the same thing twice.
    if (commands_.hasUnsavedChanges()) {
        if (commands_.settleUnsavedWork())
            exitProcess_(0);
        return;
    }
    if (dialogs_.question(QuitQuestion))
        exitProcess_(0);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (commands_.settleUnsavedWork())
        event->accept();
    else
        event->ignore();
}

// "name* - Veltrane - Pinvaro": the document's file name, untitled before the first save, and a star
// while it has unsaved changes; the bare program title until a label exists.
void MainWindow::showDocumentInTitle() {
    if (!session_.document.labelDefined) {
        setWindowTitle(WindowTitle);
        return;
    }
    const QString& path = session_.document.documentPath;
    const QString name = path.isEmpty() ? UntitledName : QFileInfo(path).fileName();
    const QString mark = session_.history.isModified() ? QStringLiteral("*") : QString();
    setWindowTitle(name + mark + QStringLiteral(" - ") + WindowTitle);
}

void MainWindow::toggleMultiCopyMode() {
    // The action has already turned its check mark; the file follows it at once.
    settings_.writeSetting(MultiCopyKey,
                           multiCopyAction_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void MainWindow::showVersion() {
    dialogs_.information(VersionText);
}

void MainWindow::openAddress(const QUrl& address) {
    openAddressOrTell(services_.urls, dialogs_, address);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == clientArea_) {
        if (event->type() == QEvent::Resize) {
            // Narrower than its buttons, the toolbar shows its extension button, which lists the rest.
            toolBar_->setGeometry(ToolBarPlace.intersected(QRect(QPoint(0, 0), clientArea_->size())));
            layOutClientArea();
        } else if (event->type() == QEvent::MouseButtonPress) {
            const auto* press = static_cast<QMouseEvent*>(event);
            // Only the bare background: a press on a ruler or the corner piece reaches here too.
            if (press->button() == Qt::LeftButton &&
                clientArea_->childAt(press->position().toPoint()) == nullptr) {
                hideAllPanels();
                surfaceView().setFocus(Qt::MouseFocusReason);
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
