// The key-code reader library: reads one card or fob code from a serial reader named by
// KEYDLL_DEVICE (see KeyDLL.h).

#include "KeyDLL.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>

#define KEYDLL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int CodeBytes = 6;
constexpr int CodeDigits = 2 * CodeBytes;
constexpr auto LineWait = std::chrono::seconds(5);
// A line this long without its end is no code, however it ends.
constexpr std::size_t MaxLineLength = 64;

// The last code read, as DLL_Key_Data hands it out.
std::string lastData;

struct Setting {
    std::string path;
    speed_t speed = B9600;
};

bool speedOf(long baud, speed_t &speed)
{
    static constexpr struct {
        long baud;
        speed_t speed;
    } Speeds[] = {{1200, B1200},   {2400, B2400},   {4800, B4800},     {9600, B9600},    {19200, B19200},
                  {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400}};
    for (const auto &entry : Speeds)
        if (entry.baud == baud) {
            speed = entry.speed;
            return true;
        }
    return false;
}

// "path[,baud]"; false when there is no path or the baud rate is not one a reader runs at.
bool parseSetting(const char *text, Setting &setting)
{
    const std::string whole(text);
    const std::size_t comma = whole.rfind(',');
    setting.path = whole.substr(0, comma);
    if (setting.path.empty())
        return false;
    if (comma == std::string::npos)
        return true;
    const std::string baud = whole.substr(comma + 1);
    char *end = nullptr;
    const long value = std::strtol(baud.c_str(), &end, 10);
    return !baud.empty() && *end == '\0' && speedOf(value, setting.speed);
}

// Raw, 8N1 at the setting's speed, reads that never block; what the reader sent before is
// discarded, so only a card held from now on counts.
bool setUpTerminal(int fd, speed_t speed)
{
    termios mode{};
    if (tcgetattr(fd, &mode) != 0)
        return false;
    cfmakeraw(&mode);
    mode.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS);
    mode.c_cflag |= CS8 | CLOCAL | CREAD;
    mode.c_cc[VMIN] = 0;
    mode.c_cc[VTIME] = 0;
    if (cfsetispeed(&mode, speed) != 0 || cfsetospeed(&mode, speed) != 0 || tcsetattr(fd, TCSANOW, &mode) != 0)
        return false;
    tcflush(fd, TCIFLUSH);
    return true;
}

class Device {
public:
    explicit Device(int fd) : fd_(fd) {}
    ~Device()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    Device(const Device &) = delete;
    Device &operator=(const Device &) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

enum class LineResult { Read, Timeout, Failed };

// The next non-empty line, without its end. Readers end their lines with CR, LF or CR LF; the
// empty line between CR and LF is skipped like any other. A reader that hung up (end of file:
// a pipe whose writer closed, a terminal whose other side went away) sends nothing more, so
// the wait ends at once.
LineResult readLine(int fd, std::string &line)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + LineWait;
    line.clear();
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return LineResult::Timeout;
        pollfd waiting{fd, POLLIN, 0};
        const int ready = poll(&waiting, 1, int(left));
        if (ready < 0 && errno != EINTR)
            return LineResult::Failed;
        if (ready <= 0)
            continue;
        char buffer[64];
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return LineResult::Failed;
        }
        if (count == 0)
            return LineResult::Failed;
        for (ssize_t i = 0; i < count; ++i) {
            const char c = buffer[i];
            if (c == '\r' || c == '\n') {
                if (!line.empty())
                    return LineResult::Read;
            } else if (line.size() < MaxLineLength) {
                line += c;
            }
        }
    }
}

bool isCode(const std::string &line)
{
    if (line.size() != CodeDigits)
        return false;
    for (const char c : line)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// "06", the bytes least significant first, their exclusive or.
std::string dataText(const std::string &code)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text = "06";
    unsigned checksum = 0;
    for (int pair = CodeBytes - 1; pair >= 0; --pair) {
        const unsigned byte = unsigned(std::stoul(code.substr(std::size_t(2 * pair), 2), nullptr, 16));
        checksum ^= byte;
        text += Digits[byte >> 4];
        text += Digits[byte & 0xF];
    }
    text += Digits[checksum >> 4];
    text += Digits[checksum & 0xF];
    return text;
}

} // namespace

KEYDLL_EXPORT int32_t DLL_Key_Init(int32_t codes, int32_t bytes)
{
    lastData.clear();
    if (codes != 1 || bytes != CodeBytes)
        return KEYDLL_BAD_REQUEST;
    const char *name = std::getenv("KEYDLL_DEVICE");
    if (!name || !*name)
        return KEYDLL_NO_DEVICE;
    Setting setting;
    if (!parseSetting(name, setting))
        return KEYDLL_BAD_SETTING;

    const Device device(open(setting.path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (device.fd() < 0)
        return KEYDLL_CANNOT_OPEN;
    if (isatty(device.fd()) && !setUpTerminal(device.fd(), setting.speed))
        return KEYDLL_CANNOT_OPEN;

    std::string line;
    switch (readLine(device.fd(), line)) {
    case LineResult::Timeout:
        return KEYDLL_TIMEOUT;
    case LineResult::Failed:
        return KEYDLL_CANNOT_OPEN;
    case LineResult::Read:
        break;
    }
    if (!isCode(line))
        return KEYDLL_MALFORMED_LINE;
    lastData = dataText(line);
    return KEYDLL_READ;
}

KEYDLL_EXPORT const char *DLL_Key_Data(void)
{
    return lastData.c_str();
}
