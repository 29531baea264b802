// Line settings to termios: speed codes, character size, parity, stop bits, flow.
#include "serial/termiosSettings.h"

#include <cerrno>
#include <cstring>

namespace korval {

namespace {

struct baudCode {
    uint32_t rate;
    speed_t code;
};

constexpr baudCode baudCodes[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

// Linear search for an exact rate: 115200 finds B115200, while 12345 matches no entry, so it
// returns false, code is left untouched and applyLineSettings refuses the rate.
bool speedCode(uint32_t rate, speed_t& code) {
    for (const baudCode& entry : baudCodes) {
        if (entry.rate == rate) {
            code = entry.code;
            return true;
        }
    }
    return false;
}

// Only 5 to 8 data bits have a CSn value; any other count, such as 9 or 0, returns false and
// leaves size alone.
bool characterSize(int32_t dataBits, tcflag_t& size) {
    switch (dataBits) {
        case 5: size = CS5; return true;
        case 6: size = CS6; return true;
        case 7: size = CS7; return true;
        case 8: size = CS8; return true;
        default: return false;
    }
}

// Converts the flag set to tcflag_t first, so that the ~ in the callers complements a value of the
// flag type's width.
constexpr tcflag_t bits(tcflag_t flags) { return flags; }

// No echo, no line editing, no translation, no signals, no parity checking, no
// software flow; the receiver is on and modem status lines do not gate it.
void makeRaw(termios& line) {
    // Clearing INPCK turns off input parity checking even when setFrame later sets PARENB.
    line.c_iflag &= ~bits(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK);
    line.c_oflag &= ~bits(OPOST);
    line.c_lflag &= ~bits(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // CRTSCTS and the software flow bits are cleared here, so setFlowControl only has to set the
    // one kind asked for.
    line.c_cflag &= ~bits(CRTSCTS);
    line.c_cflag |= CLOCAL | CREAD;
    // With VMIN 1 and VTIME 0, a read waits for at least one byte and has no timer between bytes.
    line.c_cc[VMIN] = 1;
    line.c_cc[VTIME] = 0;
}

void setFrame(const glineSettings& settings, tcflag_t size, termios& line) {
    // CS5 to CS8 share the CSIZE bits, so the field is cleared before OR-ing; CS7 OR-ed onto a CS8
    // field would still read as CS8.
    line.c_cflag = (line.c_cflag & ~bits(CSIZE)) | size;
    switch (settings.parity) {
        case gparity::none: line.c_cflag &= ~bits(PARENB | PARODD); break;
        // PARODD is cleared because the device's earlier setting may have had odd parity.
        case gparity::even: line.c_cflag = (line.c_cflag | PARENB) & ~bits(PARODD); break;
        case gparity::odd: line.c_cflag |= PARENB | PARODD; break;
    }
    // Other stop-bit counts leave the device's own setting.
    if (settings.stopBits == 1) line.c_cflag &= ~bits(CSTOPB);
    if (settings.stopBits == 2) line.c_cflag |= CSTOPB;
}

// DTR/DSR has no termios switch: it is the modem lines alone (the port holds DTR on).
void setFlowControl(gflowControl flowControl, termios& line) {
    if (flowControl == gflowControl::rtsCts) line.c_cflag |= CRTSCTS;
    if (flowControl == gflowControl::xonXoff) line.c_iflag |= IXON | IXOFF;
}

bool refuse(const std::string& setting, std::string& error) {
    // The message is the setting's name and value, then the system's text for EINVAL.
    error = setting + ": " + std::strerror(EINVAL);
    return false;
}

}  // namespace

bool applyLineSettings(const glineSettings& settings, termios& line, std::string& error) {
    speed_t speed = 0;
    // Both checks run before anything is built, so an unsupported rate or size changes nothing.
    if (!speedCode(settings.baudRate, speed)) return refuse("baud rate " + std::to_string(settings.baudRate), error);
    tcflag_t size = 0;
    if (!characterSize(settings.dataBits, size)) return refuse("data bits " + std::to_string(settings.dataBits), error);
    // The work is done on a copy, so a failing speed call also leaves line as it was read.
    termios changed = line;
    makeRaw(changed);
    setFrame(settings, size, changed);
    setFlowControl(settings.flowControl, changed);
    // Input and output get the same speed; the error text takes errno from whichever call failed.
    if (cfsetispeed(&changed, speed) != 0 || cfsetospeed(&changed, speed) != 0) {
        error = std::string("cfsetspeed: ") + std::strerror(errno);
        return false;
    }
    line = changed;
    return true;
}

}  // namespace korval
