#include "app/OffscreenApplication.h"

#include "app/Program.h"

int& OffscreenApplication::chooseOffscreenPlatform()
{
    // Chooses the offscreen platform in the environment, unless one is set:
    // before the application exists, since the platform is chosen then.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    return argc;
}

OffscreenApplication::OffscreenApplication(char* programName)
    : m_argv{programName, nullptr}
    , m_application(chooseOffscreenPlatform(), m_argv)
{
    prepareApplication();
}
