/*
 * Starts pelagrix-export from PELAGRIX_BUILD_DIR, or from the current directory when that is
 * unset, with --quiet before the given arguments. It runs the program in the given folder and
 * returns its exit status and all it wrote to standard error. The child exits with 126 when it
 * cannot enter the folder and with 127 when the program cannot start.
 */
#include "RunTool.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

ToolResult RunExportTool(const std::vector<std::string>& args, const std::string& folder,
                         long fileSizeLimitBytes)
{
    const char* build = std::getenv("PELAGRIX_BUILD_DIR");
    const std::string program = std::string(build ? build : ".") + "/pelagrix-export";
    std::vector<std::string> all{program, "--quiet"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of all, which must outlive execv.
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    ToolResult result;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return result;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], STDERR_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        if (::chdir(folder.c_str()) != 0)
            ::_exit(126);
        if (fileSizeLimitBytes >= 0) {
            const rlimit limit{static_cast<rlim_t>(fileSizeLimitBytes),
                               static_cast<rlim_t>(fileSizeLimitBytes)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            // A write past the limit then fails with EFBIG instead of a signal.
            ::signal(SIGXFSZ, SIG_IGN);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    char buf[4096];
    // Reads to end of file and retries on EINTR, so the whole of stderr is taken before waitpid.
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
        if (n > 0)
            result.err.append(buf, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(pipeFds[0]);
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    return result;
}
