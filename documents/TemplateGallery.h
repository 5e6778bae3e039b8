#pragma once

#include <QDialog>

class DocumentCommands;
class Dialogs;
class PaperFormsSource;
class UrlOpener;
struct LabelSession;
struct WebAddresses;

// The "新建" window: a blank-label box and the templates, five to a page, under three rotating banners.
// Closing it without a choice leaves labelDefined false.
class TemplateGallery : public QDialog {
    Q_OBJECT

public:
    TemplateGallery(LabelSession& session, DocumentCommands& commands, Dialogs& dialogs, PaperFormsSource& paperForms,
                    UrlOpener& urls, const WebAddresses& addresses, QWidget* parent = nullptr);
};
