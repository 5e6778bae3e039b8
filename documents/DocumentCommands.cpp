// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/DocumentCommands.h"

#include "designer/LabelSession.h"
#include "designer/SelectionMarker.h"
#include "designer/SurfaceState.h"
#include "documents/CheckedLabelFile.h"
#include "documents/LabelFileFormat.h"
#include "documents/LabelGeometryCheck.h"
#include "documents/PictureExport.h"
#include "documents/TemplateStore.h"
#include "platform/Dialogs.h"
#include "platform/ProgramDirectory.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include <algorithm>

namespace {

const QString DocumentFilter = QStringLiteral("存档(*.hdat)|*.hdat");
const QString PictureFilter = QStringLiteral("PNG图片|*.png|JPG图片|*.jpg");
const QString PictureAndPdfFilter = QStringLiteral("PNG图片|*.png|JPG图片|*.jpg|PDF文档|*.pdf");

const QString RecentMissingText = QStringLiteral("文件已不存在,已从最近打开中移除:\n%1");
const QString SaveFailedText = QStringLiteral("文件保存失败");
const QString PictureFormatFailedText = QStringLiteral("图片格式保存失败");
const QString PictureExtensionText = QStringLiteral("图片格式保存失败:文件名须以 .png、.jpg 或 .jpeg 结尾");
const QString TemplateTitle = QStringLiteral("保存模版");
const QString TemplateNamePrompt = QStringLiteral("请输入模版模板名称");
const QString TemplateNameTakenText = QStringLiteral("存档名称重复,请重新输入");
const QString TemplateNameInvalidText = QStringLiteral("模版名称无效,请重新输入");
const QString NoLabelText = QStringLiteral("还没有标签,请先新建或打开一个标签");

// Returns an empty array both for a null picture and for a failed write. saveTemplate takes empty
// to mean that there is no thumbnail and still saves the layout.
QByteArray encodeBmp(const QImage& picture) {
    if (picture.isNull())
        return {};
    QByteArray bytes;
    // The buffer writes straight into bytes, so the array holds the encoded picture once the
    // writer is done.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, QByteArrayLiteral("bmp"));
    if (!writer.write(picture))
        return {};
    return bytes;
}

} // namespace

// Session and dialogs are held by reference and must outlive this object. The callbacks and the
// recent lists start out empty, which is why they are tested before use.
DocumentCommands::DocumentCommands(LabelSession& session, Dialogs& dialogs, QObject* parent)
    : QObject(parent), session_(session), dialogs_(dialogs) {}

void DocumentCommands::setGalleryRunner(std::function<void()> runGallery) {
    runGallery_ = std::move(runGallery);
}

void DocumentCommands::setPanelCloser(std::function<void()> hideAllPanels) {
    hideAllPanels_ = std::move(hideAllPanels);
}

void DocumentCommands::setExportedPicture(std::function<QImage()> picture) {
    exportedPicture_ = std::move(picture);
}

void DocumentCommands::setRecentFolders(RecentFolders folders) {
    folders_ = folders;
}

void DocumentCommands::setRecentDocuments(RecentDocuments documents) {
    recentDocuments_ = documents;
}

QString DocumentCommands::startFolder(RecentFolders::Kind kind) const {
    return folders_ ? folders_->folderFor(kind) : QString();
}

void DocumentCommands::rememberFolder(RecentFolders::Kind kind, const QString& chosen) const {
    if (folders_)
        folders_->remember(kind, chosen);
}

void DocumentCommands::newLabel() {
    if (!settleUnsavedWork())
        return;
    // The gallery's choice defines the new label; closed without a choice, the label on screen stays
    // what it was, and Save still works on it: the work in front of the user must stay savable.
    const bool wasDefined = session_.document.labelDefined;
    // The flag doubles as the gallery's answer: cleared here, it counts as a choice if it is true
    // once the gallery has closed. pickTemplate sets it itself; startBlankLabel does not, so on
    // that path it has to be set elsewhere before the gallery returns.
    session_.document.labelDefined = false;
    if (runGallery_)
        runGallery_();
    // Also reached when no gallery runner was set; the old value is then put back and nothing is
    // emitted.
    if (!session_.document.labelDefined) {
        session_.document.labelDefined = wasDefined;
        return;
    }
    emit newLabelDefined();
    // Repeats what applyLabelFile did for a template, but startBlankLabel sets no size itself, so
    // a blank label depends on this call to fit the surface to the session's geometry.
    session_.surface.setSize(
        QSize(surfaceWidthPixels(session_.geometry), surfaceHeightPixels(session_.geometry)));
    session_.surface.setShown(true);
}

void DocumentCommands::openDocument() {
    if (!settleUnsavedWork())
        return;
    const std::optional<QString> path =
        dialogs_.openFileName(DocumentFilter, startFolder(RecentFolders::Kind::Documents));
    if (!path)
        return;
    openDocumentFile(*path);
}

// The question comes before the file is read, so a label saved at this point stays saved even if
// the new file is then refused.
void DocumentCommands::openDocumentAsked(const QString& path) {
    if (settleUnsavedWork())
        openDocumentFile(path);
}

void DocumentCommands::openRecentDocument(const QString& path) {
    // A document moved or deleted since is taken off the list, and the label on screen stays.
    if (!QFileInfo::exists(path)) {
        if (recentDocuments_)
            recentDocuments_->remove(path);
        dialogs_.error(RecentMissingText.arg(path));
        return;
    }
    openDocumentAsked(path);
}

bool DocumentCommands::openDocumentFile(const QString& path) {
    // Remembered before the file is checked, so the folder is kept even when the document is
    // refused.
    rememberFolder(RecentFolders::Kind::Documents, path);
    // Checked whole before anything changes, so a bad file leaves the label on screen as it was.
    LabelFileReading reading = readLabelFileChecked(path, session_.geometry);
    if (!reading.file) {
        dialogs_.error(labelFileRefusalText(reading.refusal));
        return false;
    }
    session_.document.labelDefined = true;
    applyLabelFile(std::move(*reading.file));
    // Comes after the content is loaded, so the new label starts unmodified and the steps of the
    // former one do not carry over to it.
    session_.history.clear();
    // Reached after a successful read, so a refused file neither becomes the Save target nor
    // enters the recent list.
    setDocumentPath(path);
    emit documentOpened();
    return true;
}

bool DocumentCommands::saveDocument() {
    if (!session_.document.labelDefined)
        return false;
    // An empty path means untitled, as after pickTemplate or startBlankLabel; such a label needs a
    // file name first.
    if (session_.document.documentPath.isEmpty())
        return saveDocumentAs();
    if (!writeLabelFile(session_.document.documentPath))
        return false;
    // Marked after the write succeeded; marking earlier would let settleUnsavedWork discard
    // changes that never reached the disk.
    session_.history.markSaved();
    return true;
}

bool DocumentCommands::saveDocumentAs() {
    if (!session_.document.labelDefined)
        return false;
    const std::optional<QString> path =
        dialogs_.saveFileName(DocumentFilter, startFolder(RecentFolders::Kind::Documents));
    if (!path)
        return false;
    rememberFolder(RecentFolders::Kind::Documents, *path);
    if (!writeLabelFile(*path))
        return false;
    session_.history.markSaved();
    // The path changes last. If the write to a new name fails, the next Save still goes to the
    // former document.
    setDocumentPath(*path);
    return true;
}

bool DocumentCommands::hasUnsavedChanges() const {
    return session_.document.labelDefined && session_.history.isModified();
}

bool DocumentCommands::settleUnsavedWork() {
    if (!hasUnsavedChanges())
        return true;
    switch (dialogs_.askToSave(UnsavedChangesQuestion)) {
    case Dialogs::SaveChoice::Save:
        // The result of the save decides: cancelling the Save As dialog of an untitled label, or a
        // failed write, also stops the caller from replacing the label.
        return saveDocument();
    case Dialogs::SaveChoice::Discard:
        return true;
    case Dialogs::SaveChoice::Cancel:
        break;
    }
    return false;
}

void DocumentCommands::exportPicture() {
    // Stricter than the test in saveDocument: besides being defined, the label needs a printable
    // area within the picture bound.
    if (!labelExists()) {
        dialogs_.error(NoLabelText);
        return;
    }
    const std::optional<QString> path = dialogs_.saveFileName(
        exportPdf_ ? PictureAndPdfFilter : PictureFilter, startFolder(RecentFolders::Kind::Exports));
    if (!path)
        return;
    rememberFolder(RecentFolders::Kind::Exports, *path);
    // Handled before the picture formats, and whatever the case of the ending, so "Label.PDF" goes
    // to the exporter too. Without an exporter such a name falls through to
    // exportFormatOfFileName.
    if (exportPdf_ && path->endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        hideSelectionMarker(session_.surface);
        // The exporter returns a reason when it fails and an empty string when the file was
        // written, so a non-empty answer is the error case.
        if (!exportPdf_(*path).isEmpty())
            dialogs_.error(SaveFailedText);
        return;
    }
    const std::optional<ExportFormat> format = exportFormatOfFileName(*path);
    // Has to come before the picture is taken, or the marker could be drawn into it.
    hideSelectionMarker(session_.surface);
    if (!format) {
        dialogs_.error(PictureExtensionText);
        return;
    }
    const QSize size = session_.surface.size();
    const QImage picture = exportedPicture_
                               ? exportedPicture_()
                               : session_.surface.captureRegion(0, 0, size.width(), size.height());
    // Encoded in memory first, so a picture that cannot be encoded leaves an existing file at the
    // path untouched.
    const QByteArray bytes = encodeLabelPicture(picture, *format);
    if (bytes.isEmpty()) {
        dialogs_.error(PictureFormatFailedText);
        return;
    }
    if (!writeFileAtomically(*path, bytes))
        dialogs_.error(SaveFailedText);
}

void DocumentCommands::saveTemplate() {
    // Before any label was set up the paper is all zero: such a template could never be opened.
    if (!labelExists()) {
        dialogs_.error(NoLabelText);
        return;
    }
    QString name;
    for (;;) {
        const std::optional<QString> answer = dialogs_.inputText(TemplateTitle, TemplateNamePrompt);
        if (!answer)
            return;
        // Trimmed once here, so the validity check, the duplicate check and both file paths use
        // the same name: "  Box " is treated as "Box".
        name = answer->trimmed();
        // The name becomes a file name in the template folder; anything that could leave the folder
        // or name no file is asked again.
        if (!TemplateStore::isValidTemplateName(name)) {
            dialogs_.error(TemplateNameInvalidText);
            continue;
        }
        // A taken name is asked again instead of overwritten; cancelling the prompt is the way out
        // of the loop.
        if (QFile::exists(TemplateStore::layoutPath(name))) {
            dialogs_.error(TemplateNameTakenText);
            continue;
        }
        break;
    }
    // Both files below go into this folder, so it has to exist before the first write.
    if (!ProgramDirectory::ensureTemplateFolder()) {
        dialogs_.error(SaveFailedText);
        return;
    }
    // Handles pending events, repaints among them, before the surface is captured.
    QCoreApplication::processEvents();

    // Must stay ahead of the capture below: composing also closes the panels and hides the marker,
    // which would otherwise show in the thumbnail.
    const QByteArray layout = composeLabelFile();
    const QSize size = session_.surface.size();
    const QByteArray thumbnail = encodeBmp(session_.surface.captureRegion(0, 0, size.width(), size.height()));

    // The thumbnail goes first and is taken back if the layout cannot be written, so a failed save
    // leaves no half template behind. A label without a picture (no surface yet) gets no thumbnail.
    const QString thumbnailPath = TemplateStore::thumbnailPath(name);
    // Recorded before the write, because afterwards the file exists either way. It keeps the
    // clean-up below from removing a thumbnail that was already there.
    const bool hadThumbnail = QFile::exists(thumbnailPath);
    if (!thumbnail.isEmpty() && !writeFileAtomically(thumbnailPath, thumbnail)) {
        dialogs_.error(SaveFailedText);
        return;
    }
    if (!writeFileAtomically(TemplateStore::layoutPath(name), layout)) {
        if (!thumbnail.isEmpty() && !hadThumbnail)
            QFile::remove(thumbnailPath);
        dialogs_.error(SaveFailedText);
    }
}

// The name is validated before a path is built from it. An invalid one is turned into an ordinary
// Unreadable refusal, so both cases share the error box and leave the label on screen unchanged.
bool DocumentCommands::pickTemplate(const QString& name) {
    LabelFileReading reading =
        TemplateStore::isValidTemplateName(name)
            ? readLabelFileChecked(TemplateStore::locateLayout(name), session_.geometry)
            : LabelFileReading{std::nullopt, LabelFileRefusal::Unreadable};
    if (!reading.file) {
        dialogs_.error(labelFileRefusalText(reading.refusal));
        return false;
    }
    session_.document.labelDefined = true;
    applyLabelFile(std::move(*reading.file));
    session_.history.clear();
    // A template is a starting point: saving it asks for a new file instead of writing over one.
    setDocumentPath(QString());
    return true;
}

// Replaces content, history and path but leaves the geometry and labelDefined alone; whoever
// offers the blank label has to set those.
void DocumentCommands::startBlankLabel() {
    session_.surface.loadState(session_.emptySurfaceState);
    session_.history.clear();
    QCoreApplication::processEvents();
    setDocumentPath(QString());
}

// Unlike openDocumentFile this shows no error box and leaves history, document path and
// labelDefined as they are, so a caller that needs them changed must do so itself.
bool DocumentCommands::readLabelFile(const QString& path) {
    std::optional<CheckedLabelFile> checked = readCheckedLabelFile(path, session_.geometry);
    if (!checked)
        return false;
    applyLabelFile(std::move(*checked));
    return true;
}

QByteArray DocumentCommands::composeLabelFile() {
    if (hideAllPanels_)
        hideAllPanels_();
    // Stored hidden, so it never appears in a picture of the label; it stays hidden until the label
    // is opened again or printed.
    hideSelectionMarker(session_.surface);
    return formatLabelFile(session_.geometry, session_.surface.saveState());
}

// Expects a result of readLabelFileChecked and tests nothing again. The surface is sized before
// the content is loaded, and the content is moved out, so checked.surface must not be used
// afterwards.
void DocumentCommands::applyLabelFile(CheckedLabelFile&& checked) {
    session_.geometry = checked.geometry;
    DesignSurface& surface = session_.surface;
    surface.setSize(QSize(surfaceWidthPixels(checked.geometry), surfaceHeightPixels(checked.geometry)));
    surface.loadContent(std::move(checked.surface));
    surface.setShown(true);
    // composeLabelFile stores the marker hidden, so it has to be shown again after loading.
    showSelectionMarker(surface);
}

// Shared by Save and Save As. The label is composed before the write, so the panels are closed and
// the marker is hidden even if the write then fails.
bool DocumentCommands::writeLabelFile(const QString& path) {
    if (writeFileAtomically(path, composeLabelFile()))
        return true;
    dialogs_.error(SaveFailedText);
    return false;
}

void DocumentCommands::setDocumentPath(const QString& path) {
    session_.document.documentPath = path;
    // An empty path marks an untitled label: it is stored and signalled like any other but kept
    // off the recent list.
    if (recentDocuments_ && !path.isEmpty())
        recentDocuments_->add(path);
    emit documentPathChanged(path);
}

bool DocumentCommands::labelExists() const {
    return session_.document.labelDefined && printableAreaFitsPictureBound(session_.geometry);
}
