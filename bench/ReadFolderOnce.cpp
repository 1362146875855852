// What a program does at the least to take in a folder of shortcuts: list it, then open and read each
// file once. The load of a saver is measured against this.
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    DIR* folder = ::opendir(argv[1]);
    if (!folder)
        return 1;
    char chunk[4096];
    size_t total = 0;
    while (const dirent* entry = ::readdir(folder)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string path = std::string(argv[1]) + "/" + entry->d_name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        for (ssize_t count; (count = ::read(fd, chunk, sizeof chunk)) > 0;)
            total += static_cast<size_t>(count);
        ::close(fd);
    }
    ::closedir(folder);
    return total > 0 ? 0 : 1;
}
