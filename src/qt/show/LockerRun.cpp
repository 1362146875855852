/*
 * Runs the locker as a child process and turns its exit code into the value returned: 0 stays 0,
 * after the closing message if there is one, and anything else leads to an attempt to lock the
 * session and the result 3.
 */
#include "qt/show/LockerRun.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

#include "core/lock/LockerCommands.h"
#include "core/show/WebShow.h"
#include "platform/ProcessControl.h"
#include "platform/ProgramPath.h"
#include "platform/SessionLocker.h"
#include "qt/toolkit/QtText.h"

namespace websaver {

namespace {

constexpr int ExitLockLost = 3;

} // namespace

std::optional<int> RunShowUnderTheLocker(int& argc, char** argv, const LoadedSaver& saver) {
    const auto locker = LockerCommand(ProgramPath(argc > 0 ? argv[0] : nullptr), LockLayoutFor(saver.Screens));
    if (!locker)
        return std::nullopt;
    // Buffered output is written out first, so that it comes before whatever the locker prints.
    std::fflush(nullptr);
    const auto exitCode = RunProgramAndWait(locker->front(), { locker->begin() + 1, locker->end() });
    if (exitCode == 0) {
        if (!saver.SaverSettings.nagText.empty()) {
            QApplication application(argc, argv);
            ShowMessageAboveAll("Information", ClosingMessageText(saver.SaverSettings.nagText));
        }
        return 0;
    }
    std::string whyNot;
    if (LockTheSession(whyNot) != SessionLockOutcome::Locked)
        std::fprintf(stderr, "websaver: the lock ended without the password, and the session is not locked: %s\n",
                     whyNot.c_str());
    return ExitLockLost;
}

void ShowMessageAboveAll(const std::string& caption, const std::string& text) {
    QMessageBox box(QMessageBox::Information, ToQString(caption), ToQString(text), QMessageBox::Ok);
    // Set before show(), because changing the window flags of a visible widget hides it.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.show();
    box.raise();
    box.activateWindow();
    box.exec();
}

} // namespace websaver
