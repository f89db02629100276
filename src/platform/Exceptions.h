#pragma once

#include <QString>
#include <exception>

// The error classes of the platform run-time that the program's rules are written against:
// a conversion error ends a catalogue read, a range error refuses a short frame text, a write
// error reports a settings file that cannot be written. They carry the text the user sees.
class PlatformError : public std::exception {
public:
    explicit PlatformError(QString message) : message_(std::move(message)), bytes_(message_.toUtf8()) {}
    const QString &message() const { return message_; }
    const char *what() const noexcept override { return bytes_.constData(); }

private:
    QString message_;
    QByteArray bytes_;
};

class EConvertError : public PlatformError {
public:
    using PlatformError::PlatformError;
};

class ERangeError : public PlatformError {
public:
    using PlatformError::PlatformError;
};

class EWriteError : public PlatformError {
public:
    using PlatformError::PlatformError;
};
