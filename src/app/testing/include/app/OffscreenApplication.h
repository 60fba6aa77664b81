#pragma once

// For tools and benchmarks only; the program does not link this.

#include <QApplication>

// For the tools and benchmarks that render or drive the windows without a
// user: an application on the offscreen platform (unless another is set),
// prepared as the program's, taking no command-line options.
class OffscreenApplication {
public:
    explicit OffscreenApplication(char* programName);

private:
    // Sets QT_QPA_PLATFORM=offscreen where none is set; returns the argc the
    // application is built with.
    static int& chooseOffscreenPlatform();
    char* m_argv[2];
    QApplication m_application;
};
