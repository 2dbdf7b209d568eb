/* Test-only library, preloaded into a program under test (LD_PRELOAD).
 * It counts the program's calls of rename, fsync and unlink of the
 * replacement journal REPLACE.JNL (the steps of a replacement of user
 * files) and, with KILL_AT_CALL=N in the environment, ends the process with
 * SIGKILL as soon as the N-th such call has returned, so that a test can
 * stop a run between any two of those steps. Without the setting every call
 * only goes through to the real function. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>

static long calls;

/* The real function that `name` stands for, from the libraries after this one. */
static void* next_of(const char* name) {
  void* f = dlsym(RTLD_NEXT, name);
  if (f == NULL) abort();
  return f;
}

/* One more call of those counted; the caller's errno is kept. */
static void counted(void) {
  static long kill_at = -1;
  if (kill_at < 0) {
    const int saved = errno;
    const char* v = getenv("KILL_AT_CALL");
    kill_at = v == NULL ? 0 : strtol(v, NULL, 10);
    errno = saved;
  }
  if (kill_at > 0 && ++calls == kill_at) raise(SIGKILL);
}

int rename(const char* from, const char* to) {
  static int (*real)(const char*, const char*);
  if (real == NULL) *(void**)&real = next_of("rename");
  const int r = real(from, to);
  counted();
  return r;
}

int fsync(int fd) {
  static int (*real)(int);
  if (real == NULL) *(void**)&real = next_of("fsync");
  const int r = real(fd);
  counted();
  return r;
}

int unlink(const char* path) {
  static int (*real)(const char*);
  if (real == NULL) *(void**)&real = next_of("unlink");
  const int r = real(path);
  const char* slash = strrchr(path, '/');
  if (strcmp(slash == NULL ? path : slash + 1, "REPLACE.JNL") == 0) counted();
  return r;
}
