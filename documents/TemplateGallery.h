// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QStringList>

#include <array>

class DocumentCommands;
class Dialogs;
class PaperFormsSource;
class QFrame;
class QLabel;
class QTimer;
class UrlOpener;
struct LabelSession;
struct WebAddresses;

// The "新建" window: a blank-label box and the templates, five to a page, under three rotating banners.
// Closing it without a choice leaves labelDefined false.
class TemplateGallery : public QDialog {
    Q_OBJECT

public:
    static constexpr int SlotsPerPage = 5;
    static constexpr int BannerPeriodMs = 3000;
    static constexpr int BoxCount = SlotsPerPage + 1;
    static constexpr int BoxesPerRow = 3;

    TemplateGallery(LabelSession& session, DocumentCommands& commands, Dialogs& dialogs,
                    PaperFormsSource& paperForms, UrlOpener& urls, const WebAddresses& addresses,
                    QWidget* parent = nullptr);

    // The banner shown, 1 to 3.
    int bannerIndex() const { return bannerIndex_; }
    // The banner timer's tick: the next banner in turn.
    void showNextBanner();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildBanner();
    void buildBoxes();
    void buildPaging();
    void showBanner(int index);
    void showPage(int page);
    void showNextPage();
    void showPreviousPage();
    void chooseBlankLabel();
    void chooseSlot(int slot);
    void openBannerAddress();
    // The keyboard's way through the boxes: box 1 first, then the slots in reading order.
    QLabel* box(int index) const;
    int boxIndexOf(const QWidget* widget) const; // -1 for anything but a box
    void chooseBox(int index);
    void moveFocusFrom(int index, int key);
    void followFocus(QWidget* focused);

    LabelSession& session_;
    DocumentCommands& commands_;
    Dialogs& dialogs_;
    PaperFormsSource& paperForms_;
    UrlOpener& urls_;
    const WebAddresses& addresses_;

    QStringList templateNames_;
    int galleryPage_ = 0;
    int galleryLastPage_ = 0;

    QLabel* banner_ = nullptr;
    std::array<QLabel*, 3> dots_{};
    QTimer* bannerTimer_ = nullptr;
    int bannerIndex_ = 1;

    QLabel* blankLabelBox_ = nullptr;
    std::array<QLabel*, SlotsPerPage> slots_{};
    std::array<QLabel*, SlotsPerPage> captions_{};
    std::array<QString, SlotsPerPage> slotNames_{}; // the template in each slot, empty for none
    QLabel* pageNumberLabel_ = nullptr;
    QFrame* focusFrame_ = nullptr; // drawn over the box that has the keyboard focus
};

// Index of the last gallery page for n templates: 0 up to five, else ceil(n / 5) - 1.
int galleryLastPage(int templateCount);
