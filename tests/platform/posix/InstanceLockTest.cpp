#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/InstanceLock.h"
#include "support/LockHolder.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

using websaver::InstanceLock;

namespace {

// The outcome that a fresh process gets for the lock, as its exit code.
int OutcomeInChildProcess(const std::string& name) {
    pid_t child = ::fork();
    if (child == 0) {
        InstanceLock lock(name);
        ::_exit(static_cast<int>(lock.Result()));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WEXITSTATUS(status);
}

} // namespace

TEST(InstanceLock, OneProcessHoldsItUntilItEnds) {
    websaver::support::TempFolder runtime;
    const websaver::support::ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", runtime.Path());
    const std::string name = "websaver-lock-test";
    {
        InstanceLock first(name);
        ASSERT_EQ(first.Result(), InstanceLock::Outcome::Acquired);
        EXPECT_EQ(OutcomeInChildProcess(name), static_cast<int>(InstanceLock::Outcome::HeldByAnother));
    }
    EXPECT_EQ(OutcomeInChildProcess(name), static_cast<int>(InstanceLock::Outcome::Acquired));

    // A process that ends without giving the lock back still frees it.
    websaver::support::LockHolder holder(name);
    EXPECT_EQ(OutcomeInChildProcess(name), static_cast<int>(InstanceLock::Outcome::HeldByAnother));
    holder.Kill();
    EXPECT_EQ(OutcomeInChildProcess(name), static_cast<int>(InstanceLock::Outcome::Acquired));
}

TEST(InstanceLock, RefusesALinkPlantedInPlaceOfTheLockFile) {
    websaver::support::TempFolder runtime;
    const websaver::support::ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", runtime.Path());
    ASSERT_EQ(::symlink((runtime / "elsewhere").c_str(), (runtime / "planted.lock").c_str()), 0);
    InstanceLock lock("planted");
    EXPECT_EQ(lock.Result(), InstanceLock::Outcome::Unavailable);
    EXPECT_FALSE(std::filesystem::exists(runtime / "elsewhere"));
}

// An editor's lock takes its file away as it ends; one taken meanwhile still keeps the others out, and a
// process that still holds the old file open does not count as holding the lock.
TEST(InstanceLock, ALockThatRemovesItsFileLeavesNothingBehind) {
    websaver::support::TempFolder runtime;
    const websaver::support::ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", runtime.Path());
    const std::string name = "websaver-removed-test";
    const std::string file = runtime / (name + ".lock");
    int stale = -1;
    {
        InstanceLock lock(name, InstanceLock::Waiting::No, InstanceLock::LockFile::Removed);
        ASSERT_EQ(lock.Result(), InstanceLock::Outcome::Acquired);
        EXPECT_EQ(OutcomeInChildProcess(name), static_cast<int>(InstanceLock::Outcome::HeldByAnother));
        stale = ::open(file.c_str(), O_RDWR);
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    // The old file, locked now by whoever held it open, is no lock any more.
    ASSERT_GE(stale, 0);
    EXPECT_EQ(::flock(stale, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(OutcomeInChildProcess(name), static_cast<int>(InstanceLock::Outcome::Acquired));
    ::close(stale);
}
