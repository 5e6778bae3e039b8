// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/RecentDocuments.h"
#include "platform/RecentFolders.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

struct CheckedLabelFile;

struct LabelSession;
class Dialogs;

// New, Open, Save, Save As, export and templates: the first menu's commands on the label.
// Nothing on screen changes until a file has been read and checked whole; a failed write is reported
// and leaves the old file and the document path as they were. New and Open ask first whether unsaved
// changes are to be saved; a label created, opened or saved starts a fresh unmodified history.
class DocumentCommands : public QObject {
    Q_OBJECT

public:
    static inline const QString UnsavedChangesQuestion = QStringLiteral("标签已修改,是否保存?");

    DocumentCommands(LabelSession& session, Dialogs& dialogs, QObject* parent = nullptr);

    // Shows the new-label gallery modally; set by the main window.
    void setGalleryRunner(std::function<void()> runGallery);
    // Hides the four element panels; set by the main window.
    void setPanelCloser(std::function<void()> hideAllPanels);
    // How 导出图片 writes a PDF (a name ending in .pdf): the label as vectors, by the element kinds.
    // Returns why the file could not be written, empty when it was. Without it a PDF is no format.
    using PdfExporter = std::function<QString(const QString& path)>;
    void setPdfExporter(PdfExporter exportPdf) { exportPdf_ = std::move(exportPdf); }
    // The label's picture as 导出图片 writes it, its date and time fields filled for the moment of the
    // export; set by the main window. Without it the surface is exported as it shows.
    void setExportedPicture(std::function<QImage()> picture);
    // Where the document and export dialogs start and what they remember; without it they start
    // wherever the toolkit does.
    void setRecentFolders(RecentFolders folders);
    // The list of 最近打开: every document opened or saved goes first on it.
    void setRecentDocuments(RecentDocuments documents);
    const std::optional<RecentDocuments>& recentDocuments() const { return recentDocuments_; }

    void newLabel();
    void openDocument();
    // A document named outside the open dialog (dropped on the window): asks about unsaved work first.
    void openDocumentAsked(const QString& path);
    // An entry of 最近打开: a document that no longer exists is removed from the list with a message.
    void openRecentDocument(const QString& path);
    // Reads, checks and shows the document, with the error box when it cannot be opened; asks nothing
    // about the label on screen (the caller has). True when it was opened.
    bool openDocumentFile(const QString& path);
    // True when the label was written.
    bool saveDocument();
    bool saveDocumentAs();
    void exportPicture();
    void saveTemplate();
    // Before the label on screen is thrown away: when it has unsaved changes, asks whether to save them.
    // True when the caller may go on: nothing was unsaved, the user chose not to save, or the save
    // worked. False after 取消 or a save that did not happen; then everything is as it was.
    bool settleUnsavedWork();
    // A label is defined and differs from what was last created, opened or saved.
    bool hasUnsavedChanges() const;

    // Sets the label up from template name (untitled); false (with an error box) when it cannot be read.
    bool pickTemplate(const QString& name);
    // The blank label chosen in the paper size dialog: an empty, untitled surface.
    void startBlankLabel();

    // Reads and checks the whole file, then sets geometry, surface size and content and shows the
    // marker. False when the file cannot be read or checked: nothing has changed then.
    bool readLabelFile(const QString& path);
    // Closes the panels, hides the marker and returns the file bytes of the label.
    QByteArray composeLabelFile();

signals:
    void documentPathChanged(const QString& path);
    // A label was picked in the gallery: scroll bars back to 0 with ranges from the geometry.
    void newLabelDefined();
    // A document was opened: its paper may differ, so the scroll ranges follow its geometry.
    void documentOpened();

private:
    void applyLabelFile(CheckedLabelFile&& checked);
    bool writeLabelFile(const QString& path);
    void setDocumentPath(const QString& path);
    // A label has been set up (new, opened or picked) with a paper that can become a picture.
    bool labelExists() const;
    QString startFolder(RecentFolders::Kind kind) const;
    void rememberFolder(RecentFolders::Kind kind, const QString& chosen) const;

    LabelSession& session_;
    Dialogs& dialogs_;
    std::function<void()> runGallery_;
    std::function<void()> hideAllPanels_;
    PdfExporter exportPdf_;
    std::function<QImage()> exportedPicture_;
    std::optional<RecentFolders> folders_;
    std::optional<RecentDocuments> recentDocuments_;
};
