// Runs a piece of work in a forked child that then dies by SIGKILL, with no
// destructors and no exit handlers: what a player sees when the phone kills
// the game. Returns true when the child got that far and was killed. A store
// the work opens must not be a local of `work`: its destructor would run (and
// flush) before the kill; make it with new and leave it.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace gapfill::test {

// `meanwhile` runs in the parent while the child works (a server the child
// talks to, for instance).
template <class Work, class Meanwhile>
bool RunInKilledChild(Work work, Meanwhile meanwhile) {
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    work();
    raise(SIGKILL);
    _exit(99);  // not reached
  }
  meanwhile();
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

template <class Work>
bool RunInKilledChild(Work work) {
  return RunInKilledChild(work, [] {});
}

}  // namespace gapfill::test
