// tq-worker: reads sound files for tq and tq-calc out of their processes, so that a file on which
// libsndfile never returns (or crashes) costs that file and not the caller. It is started by
// WorkerProcess::Start (worker/WorkerProcess.cpp), never by hand:
//
//   tq-worker PARENT-PID CPU-SECONDS        its socket at descriptor 3, /dev/null on 0 and 1,
//                                           on 2 a pipe its caller reads if it cannot start
//
// Its first message says Ready: a worker that ends before that could not start.
// It ends when its socket closes, when its parent dies (the parent-death signal), or when one
// request has used its processor time (SIGXCPU from the CPU limit).
#include "worker/WorkerServe.h"
#include "worker/WorkerWire.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <csignal>
#include <malloc.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kSocket = 3;

bool ToNumber(const char* text, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0';
}

} // namespace

int main(int argc, char** argv) {
    long parent = 0;
    long cpuSeconds = 0;
    if (argc != 3 || !ToNumber(argv[1], parent) || !ToNumber(argv[2], cpuSeconds) || parent <= 1 ||
        cpuSeconds < 0 || cpuSeconds > 3600) {
        return 2;
    }
    // Killed with the parent; and a parent that died before this line is seen here, because this
    // process then belongs to another one.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != static_cast<pid_t>(parent)) {
        return 0;
    }
    struct stat socket {};
    if (::fstat(kSocket, &socket) != 0 || !S_ISSOCK(socket.st_mode)) {
        return 2;
    }
    // Only the socket: nothing the parent held open by mistake lives on here.
    ::close_range(kSocket + 1, ~0u, 0);
    // A request ended by its CPU limit leaves no core file behind.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    std::signal(SIGPIPE, SIG_IGN);
    // Each analysis allocates its buffers anew: kept in the heap when freed rather than handed
    // back to the system, the next file's are there already, without the page faults and the
    // unmapping that otherwise cost a short file's analysis a fifth of its time. Blocks up to
    // 8 MiB (a long file's spectra) come from the heap; up to 32 MiB of free heap is kept.
    ::mallopt(M_MMAP_THRESHOLD, 8 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 32 << 20);
    // Started: the caller now knows that a worker that ends is ended by a file, not by its start.
    std::vector<std::byte> ready;
    tq::worker::AppendMessage(ready, tq::worker::RequestKind::Ready, std::string_view{});
    if (!tq::worker::SendAll(kSocket, ready)) {
        return 0;
    }
    tq::worker::ServeRequests(kSocket, static_cast<int>(cpuSeconds));
    return 0;
}
