// Preloaded into the hearthside executable by the no-network test: every way into the network
// the C library offers is refused and written down, one line per call, in $HS_NET_RECORD. The
// first line says the shim was loaded at all, so an empty record cannot pass by accident.

#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

void record(const char* what) {
  const char* file = std::getenv("HS_NET_RECORD");
  if (!file) return;
  const int fd = open(file, O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (fd < 0) return;
  const size_t length = std::strlen(what);
  if (write(fd, what, length) != static_cast<ssize_t>(length) || write(fd, "\n", 1) != 1) {
    // Nothing more to do: the record is only evidence.
  }
  close(fd);
}

__attribute__((constructor)) void loaded() {
  record("loaded");
}

}  // namespace

extern "C" {

int socket(int, int, int) {
  record("socket");
  errno = EACCES;
  return -1;
}

int socketpair(int, int, int, int*) {
  record("socketpair");
  errno = EACCES;
  return -1;
}

int connect(int, const struct sockaddr*, socklen_t) {
  record("connect");
  errno = EACCES;
  return -1;
}

ssize_t sendto(int, const void*, size_t, int, const struct sockaddr*, socklen_t) {
  record("sendto");
  errno = EACCES;
  return -1;
}

int getaddrinfo(const char*, const char*, const struct addrinfo*, struct addrinfo**) {
  record("getaddrinfo");
  return EAI_FAIL;
}

struct hostent* gethostbyname(const char*) {
  record("gethostbyname");
  h_errno = NO_RECOVERY;
  return nullptr;
}

}  // extern "C"
