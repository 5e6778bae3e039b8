#include "platform/QtDialogs.h"

#include <gtest/gtest.h>

namespace {

TEST(FileDialogFilter, WindowsFiltersBecomeQtNameFilters) {
    const struct {
        const char* filter;
        const char* qt;
    } cases[] = {
        {"存档(*.hdat)|*.hdat", "存档 (*.hdat)"},
        {"存档|*.hdat", "存档 (*.hdat)"},
        {"PNG|*.png|JPG|*.jpg", "PNG (*.png);;JPG (*.jpg)"},
        {"图片文件|*.jpg;*.bmp;*.png;*.gif", "图片文件 (*.jpg *.bmp *.png *.gif)"},
        {"所有文件(*.*)|*.*", "所有文件 (*.*)"},
        {"模版(*.mdat)|*.hdat", "模版(*.mdat) (*.hdat)"},
        {"|*.png", "*.png"},
        {"", ""},
        {"名|", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toQtFileFilter(QString::fromUtf8(c.filter)), QString::fromUtf8(c.qt)) << c.filter;
}

TEST(FileDialogFilter, NamesTypedWithoutExtensionGetTheSelectedFiltersOne) {
    const struct {
        const char* name;
        const char* filter;
        const char* result;
    } cases[] = {
        {"/home/u/标签", "存档 (*.hdat)", "/home/u/标签.hdat"},
        {"/home/u/标签.hdat", "存档 (*.hdat)", "/home/u/标签.hdat"},
        {"/home/u/标签.txt", "存档 (*.hdat)", "/home/u/标签.txt"},
        {"/home/u.d/label", "JPG (*.jpg *.jpeg)", "/home/u.d/label.jpg"},
        {"/home/u/label", "所有文件 (*.*)", "/home/u/label"},
        {"/home/u/label", "*", "/home/u/label"},
        {"/home/u/label", "*.png", "/home/u/label.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withFilterExtension(QString::fromUtf8(c.name), QString::fromUtf8(c.filter)),
                  QString::fromUtf8(c.result))
            << c.name;
}

} // namespace
