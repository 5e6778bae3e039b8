#pragma once

#include <QWidget>

// "正在启动": the small window shown while the program checks its components and builds the main window.
class StartupWindow : public QWidget {
    Q_OBJECT

public:
    static inline const QString Caption = QStringLiteral("正在启动");
    static inline const QString Message = QStringLiteral("正在检测组件,请稍等...\r\n");

    explicit StartupWindow(QWidget* parent = nullptr);
};
